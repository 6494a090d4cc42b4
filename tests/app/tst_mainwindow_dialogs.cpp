// The port settings and serial-number windows the main window opens: one of
// each, not modal, and not owned by the main window.
#include "app/frmMain.h"
#include "core/MSComm1.h"
#include "core/SerialPort.h"
#include "core/frmProperties.h"
#include "core/frmSerialize.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>
#include <QWindow>

using namespace qzv;

namespace {

// Reads a key from the Properties group of the default QSettings. The QVariant is invalid when the
// key has never been written.
QVariant stored(const char* key) { return QSettings().value(QStringLiteral("Properties/") + QLatin1String(key)); }

} // namespace

class tst_MainWindowDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Opens the port settings window from the menu, changes the port, and checks that the port
    // changes at once but is stored only when OK is clicked.
    void okStoresThePortAndShowsIt()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        // Port number 2 is mapped to the simulated card's device path, so choosing it refers to a
        // device that exists.
        test::mapPort(2, f.card.devicePath());
        test::DialogScript dialogs;
        frmMain main;
        main.MnuPort->trigger();
        main.MnuPort->trigger();   // the one dialog comes to the front
        // Collects the open frmProperties windows. A second trigger must not have made a second
        // one.
        const QList<frmProperties*> shown = test::openWindows<frmProperties>();
        QCOMPARE(shown.size(), 1);
        QPointer<frmProperties> dialog = shown.first();
        QVERIFY(dialog->isVisible());
        QVERIFY(!dialog->isModal());

        // The port changes as soon as the choice changes: index 1 makes CommPort() 2. The port is
        // left closed.
        dialog->cboPort->setCurrentIndex(1);

        QCOMPARE(commPort().CommPort(), 2);
        QVERIFY(!commPort().PortOpen());
        QCOMPARE(dialog->cboPort->currentIndex(), 1);
        QVERIFY(!stored("CommPort").isValid());   // only OK stores it
        dialog->optEcho[1]->setChecked(true);

        dialog->cmdOK->click();

        // After OK, every setting is stored as text under Properties, and the Settings panel of
        // the status bar shows the new port.
        QCOMPARE(stored("CommPort"), QVariant(QStringLiteral("2")));
        QCOMPARE(stored("Settings"), QVariant(QStringLiteral("9600,n,8,1")));
        QCOMPARE(stored("Handshaking"), QVariant(QStringLiteral("0")));
        QCOMPARE(stored("Echo"), QVariant(QStringLiteral("0")));
        QCOMPARE(main.panel(QStringLiteral("Settings")), QStringLiteral("Settings: COM2 9600,n,8,1"));
        // OK closes the dialog and deletes it through the event loop, so the QPointer is polled
        // until it is null.
        QTRY_VERIFY(dialog.isNull());

        // What the next start takes up.
        commPort().setCommPort(1);
        // Setting port 1 first proves that Load_Port_Setting reads the stored 2 back, rather than
        // the value simply being left in place.
        Load_Port_Setting();
        QCOMPARE(commPort().CommPort(), 2);
    }

    // The second click must bring the existing window forward and not open another, so exactly one
    // frmSerialize is expected.
    void serializeButtonOpensTheWindow()
    {
        test::TestEnvironment env;
        frmMain main;
        main.CmdSerialize_Click();
        main.CmdSerialize_Click();   // the one window comes to the front
        const QList<frmSerialize*> shown = test::openWindows<frmSerialize>();
        QCOMPARE(shown.size(), 1);
        frmSerialize* w = shown.first();
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QCOMPARE(w->windowTitle(), QStringLiteral("Dravon Serialize"));
        QCOMPARE(w->TxtWriteValue->maxLength(), 8);
        QCOMPARE(w->TxtWriteValue->toolTip(), QStringLiteral("Enter the serial number information here"));
        // The main window does not own this window, so the test deletes it itself.
        delete w;
    }

    // Both windows are opened, then the main window closes. Both must stay open and be deleted
    // only when they themselves close.
    void openDialogsOutliveTheMainWindow()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        auto* main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        main->MnuPort->trigger();
        main->CmdSerialize_Click();
        // value(0) yields null when no window of that type is open, and the loop's QVERIFY catches
        // that.
        const QList<QWidget*> open{test::openWindows<frmProperties>().value(0),
                                   test::openWindows<frmSerialize>().value(0)};
        for (QWidget* window : open) {
            QVERIFY(window);
            // Not a secondary window of the main window: it counts as one of the program's own.
            QVERIFY(window->isWindow());
            QVERIFY(!window->parentWidget());
            QVERIFY(!window->windowHandle()->transientParent());
            // WA_QuitOnClose means the window counts toward the application staying alive, like
            // any top-level window of its own.
            QVERIFY(window->testAttribute(Qt::WA_QuitOnClose));
        }
        QPointer<QWidget> port = open.at(0);
        QPointer<QWidget> serial = open.at(1);

        QVERIFY(main->close());
        // WA_DeleteOnClose deletes the main window through the event loop. frmMain::instance()
        // must then report none.
        QTRY_VERIFY(!frmMain::instance());

        QVERIFY(port && port->isVisible());
        QVERIFY(serial && serial->isVisible());
        port->close();
        serial->close();
        // Both windows close and are deleted, and the QPointers show it once the event loop has
        // run.
        QTRY_VERIFY(!port && !serial);
    }
};

QZV_TEST_MAIN(tst_MainWindowDialogs);
#include "tst_mainwindow_dialogs.moc"
