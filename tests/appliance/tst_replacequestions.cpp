// New and Open never replace unsaved work without the question that closing
// the program asks: the changed document in each of the three main windows,
// the unsaved appliance list in the appliance window.
#include "app/Startup.h"
#include "app/frmMain.h"
#include "appliance/RXQFile.h"
#include "appliance/RXQTable.h"
#include "appliance/frmRXQ.h"
#include "core/ProgramState.h"
#include "installer/frmInstall.h"
#include "tests/appliance/MainWindows.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/DocumentFiles.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace qzv;

namespace {

// Which of the three main windows a data row drives.
enum class Window { Main, Installer, Appliance };

using Windows = test::MainWindows;

// Shows the chosen window and returns it, so that its New or Open entry can be found among its
// children. The main window runs Check_RML_Status before it is shown. The other two windows come
// from their own show functions. The nullptr after the switch is reached only for a value outside
// the enum.
QWidget* show(Windows& w, Window kind)
{
    switch (kind) {
    case Window::Main:
        w.main->Check_RML_Status();
        w.main->show();
        return w.main.get();
    case Window::Installer: return installer::showInstallerWindow();
    case Window::Appliance: return showApplianceWindow();
    }
    return nullptr;
}

// The answers to the question and to what it leads to.
enum class Answer { Yes, YesThenCancel, YesOnAFullDisk, YesWithoutMap, No, Cancel };

// Only a plain Yes or No lets New or Open go on. Every other answer stops it and keeps the work:
// Cancel, and a Yes whose Save is cancelled, fails on the disk or meets a list without a map.
bool goesOn(Answer answer) { return answer == Answer::Yes || answer == Answer::No; }

// The question with its answer, and the Save dialog that Yes brings.
void expectQuestion(test::DialogScript& dialogs, const QString& text, const QString& title, Answer answer,
                    const QString& saved)
{
    // YesThenCancel, YesOnAFullDisk and YesWithoutMap all click Yes on the question; they differ
    // only in what follows it.
    const MsgAnswer given = answer == Answer::No       ? MsgAnswer::No
                            : answer == Answer::Cancel ? MsgAnswer::Cancel
                                                       : MsgAnswer::Yes;
    // The question must offer exactly Yes, No and Cancel, with no icon.
    dialogs.expect(text, given, title).withButtons(MsgButtons::YesNoCancel).withIcon(MsgIcon::None);
    // Yes and YesOnAFullDisk both pick the file in the Save dialog. On the full disk the write is
    // then refused, so the file does not exist afterwards.
    if (answer == Answer::Yes || answer == Answer::YesOnAFullDisk)
        dialogs.expectFile(saved);
    // The Save dialog is cancelled, so nothing is written and the work stays.
    if (answer == Answer::YesThenCancel)
        dialogs.expectFile(std::nullopt);
}

} // namespace

// Registering both enums lets QTest::addColumn and QFETCH carry them in the data rows.
Q_DECLARE_METATYPE(Window)
Q_DECLARE_METATYPE(Answer)

class tst_ReplaceQuestions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initTestApplication();
        // No splash pause, so showing a window in each of the many rows does not wait.
        startupTimings().splashPauseSecs = 0;
    }

    void changedDocumentIsAskedFirst_data()
    {
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Answer>("answer");
        const std::pair<const char*, Window> windows[] = {
            {"main", Window::Main}, {"installer", Window::Installer}, {"appliance", Window::Appliance}};
        const std::pair<const char*, Answer> answers[] = {{"Yes", Answer::Yes},
                                                          {"Yes, Save cancelled", Answer::YesThenCancel},
                                                          {"Yes, Save failed", Answer::YesOnAFullDisk},
                                                          {"No", Answer::No},
                                                          {"Cancel", Answer::Cancel}};
        // Three windows, two entries and five answers give 30 rows, named like "main MnuOpen Yes".
        for (const auto& [windowName, window] : windows)
            for (const char* entry : {"MnuNew", "MnuOpen"})
                for (const auto& [answerName, answer] : answers)
                    QTest::addRow("%s %s %s", windowName, entry, answerName) << window << QString::fromLatin1(entry)
                                                                             << answer;
    }
    void changedDocumentIsAskedFirst()
    {
        QFETCH(Window, window);
        QFETCH(QString, entry);
        QFETCH(Answer, answer);
        Windows w;
        // The current document has one channel, as the ChannelCount check of 1 below shows, and it
        // counts as unsaved, so New and Open must ask.
        test::makeCurrentDocument();
        const QString channels = test::channelsOf(Program.WorkDBPath);
        const QString saved = w.env.path(QStringLiteral("first.rml"));
        QWidget* shown = show(w, window);
        QAction* action = shown->findChild<QAction*>(entry);
        // The entry must exist and be enabled. Otherwise trigger would do nothing and every row
        // that keeps the document would pass without the question.
        QVERIFY(action && action->isEnabled());
        {
            // The full disk and the script live only in this block, so writes are refused only
            // while the action runs, and the checks below read the disk normally.
            std::unique_ptr<test::FullDisk> disk;
            test::DialogScript dialogs;
            expectQuestion(dialogs, test::DocumentQuestion, test::DocumentTitle, answer, saved);
            if (answer == Answer::YesOnAFullDisk) {
                disk = std::make_unique<test::FullDisk>();
                // The message of the failed save; its text is not fixed here, only its title.
                dialogs.expect(QString(), MsgAnswer::Ok, test::DocumentTitle);
            }
            if (goesOn(answer) && entry == QLatin1String("MnuOpen"))
                dialogs.expectFile(std::nullopt);   // the Open dialog, cancelled
            // The whole chain runs inside trigger against the script: the question, the Save
            // dialog, then the Open dialog.
            action->trigger();
        }
        // Only a plain Yes leaves the file. YesOnAFullDisk chose the same name, but its write was
        // refused.
        QCOMPARE(QFile::exists(saved), answer == Answer::Yes);
        // New after No starts an empty document that counts as saved. Open after No had its dialog
        // cancelled, so the changed document stays unsaved. For example, No with MnuNew gives
        // true, and No with MnuOpen gives false.
        QCOMPARE(Program.Saved, answer == Answer::Yes || (answer == Answer::No && entry == QLatin1String("MnuNew")));
        // Only New empties the document. Open's dialog is cancelled in every row, so the channels
        // read before stay.
        const bool emptied = goesOn(answer) && entry == QLatin1String("MnuNew");
        QCOMPARE(test::channelsOf(Program.WorkDBPath), emptied ? QString() : channels);
        QCOMPARE(Program.ChannelCount, emptied ? 0 : 1);
        QCOMPARE(Program.InstallPresent, !emptied);
        // With Yes and Open, the document was saved as first.rml and then kept, so it carries that
        // name.
        if (answer == Answer::Yes && !emptied)
            QCOMPARE(Program.RMLFileTitle, QStringLiteral("first.rml"));
    }

    void unsavedListIsAskedFirst_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<Answer>("answer");
        const std::pair<const char*, Answer> answers[] = {{"Yes", Answer::Yes},
                                                          {"Yes, Save cancelled", Answer::YesThenCancel},
                                                          {"Yes, no channel map", Answer::YesWithoutMap},
                                                          {"No", Answer::No},
                                                          {"Cancel", Answer::Cancel}};
        for (const char* entry : {"cmdNew_RXQ", "cmdOpen_RXQ"})
            for (const auto& [answerName, answer] : answers)
                QTest::addRow("%s %s", entry, answerName) << QString::fromLatin1(entry) << answer;
    }
    void unsavedListIsAskedFirst()
    {
        QFETCH(QString, entry);
        QFETCH(Answer, answer);
        Windows w;
        // This script expects nothing, so verify fails if showing the window or setting up the
        // list asks anything.
        test::DialogScript setUp;
        // Without the summary row the list has no channel map. That is what turns Yes into the
        // Missing Channel Map message instead of a file.
        if (answer != Answer::YesWithoutMap)
            insertRXQRows({test::rxqSummary(0)});
        insertRXQRows(test::rxqInstallerProfile(42, 11));
        frmRXQ* window = showApplianceWindow();
        // The list is marked unsaved after the window is shown, so New and Open must ask.
        Program.RXQListSaved = false;
        QVERIFY(setUp.verify());
        // The rows as they stand, to compare with after the button when the list is not emptied.
        const QList<RXQRow> rows = readRXQRows();
        const QString saved = w.env.path(QStringLiteral("RXQ/first.rxq"));
        auto* button = window->findChild<QPushButton*>(entry);
        QVERIFY(button && button->isEnabled());
        {
            test::DialogScript dialogs;
            expectQuestion(dialogs, test::ListQuestion, test::ListQuestionTitle, answer, saved);
            // For YesWithoutMap, Yes ends in this message and writes no file, so the list stays as
            // it was and unsaved.
            if (answer == Answer::YesWithoutMap)
                dialogs.expect(test::MissingMap,
                               MsgAnswer::Ok, QStringLiteral("Missing Channel Map"));
            if (goesOn(answer) && entry == QLatin1String("cmdOpen_RXQ"))
                dialogs.expectFile(std::nullopt);   // the Open dialog, cancelled
            button->click();
        }
        QCOMPARE(QFile::exists(saved), answer == Answer::Yes);
        const bool emptied = goesOn(answer) && entry == QLatin1String("cmdNew_RXQ");
        QCOMPARE(readRXQRows(), emptied ? QList<RXQRow>() : rows);
        // Yes wrote the file. New after No emptied the list, which counts as saved. Every other
        // row keeps the list unsaved.
        QCOMPARE(Program.RXQListSaved, answer == Answer::Yes || emptied);
    }
};

QZV_TEST_MAIN(tst_ReplaceQuestions);
#include "tst_replacequestions.moc"
