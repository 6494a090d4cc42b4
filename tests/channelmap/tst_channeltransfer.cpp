// Read, Write and Learn of the channel map, and File > Write.
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/frmMain.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"

#include <QAction>
#include <QFrame>
#include <QProgressBar>
#include <QTest>
#include <QTreeWidget>

using namespace qzv;

namespace {

const QString LearnQuestion = QStringLiteral(
    "This operation will update the QZV device with the TV's mapped channels and Installer Menu settings.\r\n"
    "\t\t\tThis may take a couple of minutes to complete.\r\n\r\n"
    "Logical channels numbers, starting at 0 (zero), will be assigned to the TV's channels as they are retrieved!\r\n"
    "\t     Only this newly created QZV Channel Map will be retrieved into the application.\r\n\r\n"
    "\t\t\t\t   Continue operation?");

void addChannels(int count)
{
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i)
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, "
                                 "logo_text, Attrib) VALUES (?, 5, 6, 7, 'CH', 255, '', 'O')"),
                  {i});
    work.exec(QStringLiteral("COMMIT"));
}

int rawRows() { return Database(Program.WorkDBPath).rowCount(QStringLiteral("raw")); }

} // namespace

class tst_ChannelTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void writeRefusesMoreRowsThanTheCardHolds()
    {
        test::TestEnvironment env;
        addChannels(142);
        Database(Program.WorkDBPath).exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 99)"));
        Program.PageImage.fill(std::uint8_t(0xEE));
        Program.CommError = false;
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Invalid Channel Map"), MsgAnswer::Ok, DefaultTitle);
        window.cmdSend_Channel_Map_Click();
        QVERIFY(dialogs.verify());
        QVERIFY(Program.CommError);   // so File > Write stops too
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(rawRows(), 1);
        QVERIFY(std::all_of(Program.PageImage.begin(), Program.PageImage.end(),
                            [](const auto& e) { return e == std::uint8_t(0xEE); }));
    }

    void fileWriteStopsAtRefusedChannelMap()
    {
        test::TestEnvironment env;
        addChannels(150);
        Program.CommError = false;
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Invalid Channel Map"), MsgAnswer::Ok, DefaultTitle);
        window.MnuWrite_Click();
        QVERIFY(dialogs.verify());
        QVERIFY(!Program.WriteAll);
        QVERIFY(window.CmdFrame->isEnabled());
        QCOMPARE(window.panel(QStringLiteral("Status")), QString());
    }

    void writeOfEmptyMapCancelled()
    {
        test::TestEnvironment env;
        Database(Program.WorkDBPath).exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 99)"));
        Program.ChannelCount = 3;
        frmMain window;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("There are No Entries in the Channel Map. Continue?"), MsgAnswer::Cancel,
                       QStringLiteral("No Mapped Channels"));
        window.cmdSend_Channel_Map_Click();
        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().at(0).buttons, MsgButtons::OkCancel);
        QCOMPARE(Program.ChannelCount, 0);
        QVERIFY(!Program.MapPresent);
        QCOMPARE(rawRows(), 0);
        QVERIFY(window.CmdFrame->isEnabled());
    }

    void learnAnsweredNoTouchesNothing()
    {
        test::TestEnvironment env;
        addChannels(2);
        Program.MapPresent = true;
        Program.ChannelCount = 2;
        Program.Learning = true;
        Program.CommError = false;
        frmMain window;
        window.Progressbar1->setRange(0, 77);
        test::DialogScript dialogs;
        dialogs.expect(LearnQuestion, MsgAnswer::No, QStringLiteral("Learn & Retieve TV Mapped Channels"));
        window.CmdLearn_Click();
        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().at(0).buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs.shown().at(0).icon, MsgIcon::None);
        QVERIFY(!Program.Learning);
        QVERIFY(!Program.CommError);   // no request was made
        QVERIFY(Program.MapPresent);
        QCOMPARE(Program.ChannelCount, 2);
        QCOMPARE(Program.Operation, QString());
        QCOMPARE(window.Progressbar1->maximum(), 30);
        QVERIFY(window.CmdFrame->isEnabled());
    }
};

QTEST_MAIN(tst_ChannelTransfer)
#include "tst_channeltransfer.moc"
