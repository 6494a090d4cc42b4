// The file dialog seam: a name typed without an extension in a Save dialog
// gets the chosen filter's, so the saved file keeps its kind; in an Open
// dialog it finds the file that Save wrote.
#include "core/Dialogs.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Filters shared by the Open-dialog rows; the pattern in parentheses names the extension that a
// typed name gains or is looked up with.
const QString RmlFilter = QStringLiteral("QZV Configuration File (*.rml)");
const QString RxqFilter = QStringLiteral("RXQ Configuration File (*.rxq)");

// Files (a trailing "/" makes a folder) in a new temporary folder.
bool makeFiles(const QTemporaryDir& dir, const QStringList& names)
{
    // Names are relative to the temporary folder. A folder is made with mkpath, so any nested
    // parts are created too; any other name becomes an empty file. The first failure returns
    // false, so the caller's QVERIFY stops before a dialog is scripted.
    for (const QString& name : names) {
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir(dir.path()).mkpath(name))
                return false;
        } else if (QFile file(dir.filePath(name)); !file.open(QIODevice::WriteOnly)) {
            return false;
        }
    }
    // An empty list makes nothing and still succeeds.
    return true;
}

} // namespace

using namespace qzv;

// Most cases script fileDialog's answer through test::DialogScript; qtOpenDialogTakesTheSavedFile
// and dialogGoesWithItsWindow drive real Qt windows instead.
class tst_FileDialog : public QObject {
    Q_OBJECT
private slots:
    // Columns: Save or Open, the filters offered, the index of the filter picked, the path typed
    // and the path fileDialog must return. The extension is added only in Save, only when the
    // picked filter names one, and only when the file name itself has no dot: "/f.d/room101" gains
    // ".rml" because its dot is in the folder, while "/f/room.101" stays as typed.
    void typedNameKeepsItsKind_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        const QStringList rml{QStringLiteral("QZV Configuration File (*.rml)"), QStringLiteral("All Files (*)")};
        const QStringList rxq{QStringLiteral("RXQ Configuration File (*.rxq)"), QStringLiteral("All Files (*)")};
        const QStringList pdf{QStringLiteral("PDF Files (*.pdf)")};
        QTest::newRow("rml") << true << rml << 0 << "/f/room101" << "/f/room101.rml";
        QTest::newRow("rxq") << true << rxq << 0 << "/f/lobby" << "/f/lobby.rxq";
        QTest::newRow("pdf") << true << pdf << 0 << "/f/Channel Map" << "/f/Channel Map.pdf";
        QTest::newRow("has its extension") << true << rml << 0 << "/f/room101.rml" << "/f/room101.rml";
        QTest::newRow("has another") << true << rml << 0 << "/f/room.101" << "/f/room.101";
        QTest::newRow("folder with a dot") << true << rml << 0 << "/f.d/room101" << "/f.d/room101.rml";
        // Index 1 is "All Files (*)", which names no extension, so nothing is added.
        QTest::newRow("All Files picked") << true << rml << 1 << "/f/room101" << "/f/room101";
        // In Open nothing is added here: /f does not exist, so, as in the "neither exists" row
        // below, there is no file to find.
        QTest::newRow("Open dialog") << false << rml << 0 << "/f/room101" << "/f/room101";
    }
    void typedNameKeepsItsKind()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, filters);
        QFETCH(int, picked);
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        // The script is set up before fileDialog runs: expectFile is the path the user types, and
        // withFilter is the index of the filter picked.
        test::DialogScript dialogs;
        dialogs.expectFile(typed).withFilter(picked);
        FileDialogRequest request;
        request.save = save;
        request.filters = filters;

        // A value means a file was chosen; nullopt, as in cancelChoosesNothing, means none.
        QCOMPARE(fileDialog(request), std::optional<QString>(chosen));
    }

    // In Open the typed name is swapped for the name plus the picked filter's extension only when
    // nothing of the typed name exists and a file with the extension does. A file or folder of the
    // typed name wins, a folder named room101.rml is not taken, and a name with a dot of its own
    // is left alone.
    void openFindsWhatSaveWrote_data()
    {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        const QStringList rml{RmlFilter};
        QTest::newRow("rml") << rml << 0 << QStringList{"room101.rml"} << "room101" << "room101.rml";
        QTest::newRow("rxq") << QStringList{RxqFilter} << 0 << QStringList{"lobby.rxq"} << "lobby" << "lobby.rxq";
        QTest::newRow("the name as typed exists") << rml << 0 << QStringList{"room101", "room101.rml"} << "room101"
                                                  << "room101";
        QTest::newRow("a folder of that name") << rml << 0 << QStringList{"room101/", "room101.rml"} << "room101"
                                               << "room101";
        QTest::newRow("neither exists") << rml << 0 << QStringList{"room102.rml"} << "room101" << "room101";
        QTest::newRow("a folder with the extension") << rml << 0 << QStringList{"room101.rml/"} << "room101"
                                                     << "room101";
        QTest::newRow("typed with another extension") << rml << 0 << QStringList{"room.101.rml"} << "room.101"
                                                      << "room.101";
        // With "All Files (*)" picked there is no extension to look for, so room101.rml is not
        // found.
        QTest::newRow("All Files picked") << QStringList{RmlFilter, "All Files (*)"} << 1
                                          << QStringList{"room101.rml"} << "room101" << "room101";
    }
    void openFindsWhatSaveWrote()
    {
        QFETCH(QStringList, filters);
        QFETCH(int, picked);
        QFETCH(QStringList, existing);
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        // QTemporaryDir removes the folder, with everything makeFiles put in it, when the function
        // returns.
        QTemporaryDir dir;
        QVERIFY(makeFiles(dir, existing));
        test::DialogScript dialogs;
        // The path is absolute and inside the temporary folder, so the lookup sees the files just
        // made.
        dialogs.expectFile(dir.filePath(typed)).withFilter(picked);
        FileDialogRequest request;
        request.filters = filters;

        QCOMPARE(fileDialog(request), std::optional<QString>(dir.filePath(opened)));
    }

    // Qt's own Open dialog refuses a name that does not exist before it returns;
    // it takes the saved file instead. Driven without exec: a refusal would be
    // Qt's modal box, which is closed at once and fails the test.
    void qtOpenDialogTakesTheSavedFile_data()
    {
        // Columns: the only filter offered, the file already in the folder, and whether the dialog
        // is accepted by Return in the name field or by clicking Open.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("rml, Open clicked") << RmlFilter << "room101.rml" << false;
        QTest::newRow("rml, Return") << RmlFilter << "room101.rml" << true;
        QTest::newRow("rxq, Return") << RxqFilter << "room101.rxq" << true;
    }
    void qtOpenDialogTakesTheSavedFile()
    {
        QFETCH(QString, filter);
        QFETCH(QString, saved);
        QFETCH(bool, byReturn);
        QTemporaryDir dir;
        QVERIFY(makeFiles(dir, {saved}));
        FileDialogRequest request;
        request.filters = {filter};
        request.initialFolder = dir.path();
        // makeFileDialog hands back the dialog without running it; show() instead of exec() keeps
        // control here, so keys can be typed and the result read after acceptance.
        const std::unique_ptr<QFileDialog> dialog = makeFileDialog(request);
        dialog->show();
        // fileNameEdit and buttonBox are child names inside Qt's widget-based dialog; when either
        // is not found, the test stops at its QVERIFY.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Typing only reaches the line edit once the dialog is the active window.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get(), 20000));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("room101"));
        QString refused;
        // Every 50 ms, any modal widget that appears, such as Qt's box refusing a missing file,
        // has its text or title recorded and is closed. A refusal then fails at the QVERIFY2 below
        // with that text instead of blocking the run.
        QTimer watchdog;
        connect(&watchdog, &QTimer::timeout, &watchdog, [&refused] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                const auto* message = qobject_cast<QMessageBox*>(box);
                refused = message ? message->text() : box->windowTitle();
                box->close();
            }
        });
        watchdog.start(50);
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        // Open becomes enabled once a name is in the field.
        QTRY_VERIFY_WITH_TIMEOUT(open->isEnabled(), 20000);
        // The folder's listing comes in the background; the button stays as it was set.
        auto* model = dialog->findChild<QFileSystemModel*>();
        QVERIFY(model);
        // The folder must be listed before accepting; processEvents then delivers what the
        // finished listing queued, so the isEnabled check below sees the state after it.
        QTRY_VERIFY_WITH_TIMEOUT(model->rowCount(model->index(dir.path())) > 0, 20000);
        QCoreApplication::processEvents();
        QVERIFY(open->isEnabled());

        if (byReturn)
            QTest::keyClick(name, Qt::Key_Return);
        else
            open->click();

        // Empty means the watchdog met no modal box; otherwise its text is printed.
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        // The dialog returns the saved file with its extension, not the typed "room101".
        QCOMPARE(dialog->selectedFiles(), QStringList{dir.filePath(saved)});
    }

    // The window a box or dialog stands over is closed, or deleted, while it
    // runs: the answer is the one Escape gives, and nothing is deleted twice. A
    // window closed meanwhile is still there when the caller resumes on it, and
    // goes once the caller is through.
    void dialogGoesWithItsWindow_data()
    {
        // Columns: file dialog or message box, the button set, the answer expected, whether the
        // window is deleted or closed. The expected answer is the one Escape gives: No for Yes/No,
        // Cancel where it is offered, Ok for OK alone. The file-dialog rows leave buttons and
        // answer at 0.
        QTest::addColumn<bool>("fileDialog");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        for (const bool deleted : {false, true}) {
            const char* how = deleted ? "deleted" : "closed";
            QTest::addRow("Yes/No, %s", how) << false << int(MsgButtons::YesNo) << int(MsgAnswer::No) << deleted;
            QTest::addRow("Yes/No/Cancel, %s", how)
                << false << int(MsgButtons::YesNoCancel) << int(MsgAnswer::Cancel) << deleted;
            QTest::addRow("OK/Cancel, %s", how) << false << int(MsgButtons::OkCancel) << int(MsgAnswer::Cancel) << deleted;
            QTest::addRow("OK, %s", how) << false << int(MsgButtons::Ok) << int(MsgAnswer::Ok) << deleted;
            QTest::addRow("file dialog, %s", how) << true << 0 << 0 << deleted;
        }
    }
    void dialogGoesWithItsWindow()
    {
        QFETCH(bool, fileDialog);
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        // QPointer turns null once the widget is deleted, which is how the checks below see
        // whether the window is gone; WA_DeleteOnClose makes closing it schedule its deletion.
        const QPointer<QWidget> window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window, 20000));
        // Set when the shown dialog's parentWidget is the window, proving the dialog stood over
        // the active window.
        bool stoodOverIt = false;
        QTimer closer;
        // Every 20 ms, if a modal is shown and the window is still visible, record the modal's
        // parent and delete or close the window. A modal still shown after that is closed, so the
        // call under test returns.
        connect(&closer, &QTimer::timeout, &closer, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown)
                return;
            if (window && window->isVisible()) {
                stoodOverIt = shown->parentWidget() == window;
                if (deleted)
                    delete window.data();
                else
                    window->close();
            } else {
                shown->close();   // the dialog outlived its window: end the test's wait
            }
        });
        closer.start(20);
        if (fileDialog) {
            FileDialogRequest request;
            request.filters = {RmlFilter};
            // Qualified because the bool column fileDialog shadows the function name here.
            QCOMPARE(qzv::fileDialog(request), std::nullopt);
        } else {
            // msgBox's answer is cast to int to compare with the data column.
            QCOMPARE(int(msgBox(QStringLiteral("Permanently delete this entry?"), MsgButtons(buttons))), answer);
        }
        QVERIFY(stoodOverIt);
        if (!deleted) {
            QVERIFY(window && window->isHidden());
            // QTRY_VERIFY spins the event loop, which lets the deletion scheduled by
            // WA_DeleteOnClose run.
            QTRY_VERIFY(!window);
        }
        // Either way the window is gone before the next row begins.
        QVERIFY(!window);
    }

    void cancelChoosesNothing()
    {
        // A cancelled dialog gives no path, so there is nothing to append .pdf to.
        test::DialogScript dialogs;
        dialogs.expectFile(std::nullopt);
        FileDialogRequest request;
        request.save = true;
        request.filters = {QStringLiteral("PDF Files (*.pdf)")};
        QCOMPARE(fileDialog(request), std::nullopt);
    }
};

QZV_TEST_MAIN(tst_FileDialog);
#include "tst_filedialog.moc"
