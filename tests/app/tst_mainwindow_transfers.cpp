// The main window during a transfer: closing it waits until the transfer has
// ended, and a second request while one waits changes nothing.
#include "app/frmMain.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QFrame>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace qzv;

namespace {

using test::LearnQuestion;
using test::loadCard;

// Window title that each scripted document question is expected under.
const QString DocumentTitle = QStringLiteral("QZV Configuration File");
using test::plainChannels;

// Inserts rows straight into the working database's Cannel_Map, so a Write has channels to send
// without a Read first; logo_text is always empty and Attrib a single space.
void storeRows(const QList<ChannelRow>& rows)
{
    Database work(Program.WorkDBPath);
    for (const ChannelRow& row : rows)
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, "
                                 "logo_text, Attrib) VALUES (?, ?, ?, ?, ?, ?, '', ' ')"),
                  {row.Logical, row.Physical, row.Major, row.Minor, row.label, row.logo_num});
}

// Counts the Cannel_Map rows in the working database; after a Read it must equal the five channels
// loaded on the card.
int tableRows() { return Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")); }

// Runs `act` at the first turn of the wait after the card has received `frames` frames.
void whenCardHas(const cardsim::CardSimulator& card, qsizetype frames, std::function<void()> act)
{
    // The timer has no parent and frees itself through deleteLater once enough frames have
    // arrived. Interval 0 makes it fire at every turn of an event loop, including the nested wait
    // of a blocking transfer. The card is captured by reference, so it must outlive the timer.
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, &card, frames, act] {
        if (card.frames().size() < frames)
            return;
        // The timer is stopped before act runs, so act runs once even if it turns the event loop
        // itself. If the frame count is never reached, act never runs, and callers check a flag
        // that act sets.
        poll->stop();
        poll->deleteLater();
        act();
    });
    poll->start();
}

} // namespace

class tst_MainWindowTransfers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // One row for each transfer that waits inside the main window: the channel Read, the channel
    // Write, and File > Write.
    void closeWaitsForTheTransfer_data()
    {
        QTest::addColumn<QString>("transfer");
        QTest::newRow("Read") << QStringLiteral("Read");
        QTest::newRow("Write") << QStringLiteral("Write");
        QTest::newRow("File > Write") << QStringLiteral("File > Write");
    }
    void closeWaitsForTheTransfer()
    {
        QFETCH(QString, transfer);
        LinkTimings timings = test::shortTimings();
        // The reply timeout is raised above the short timings' value, so the transfer's waits run
        // until their replies arrive.
        timings.replyTimeoutMs = 5000;
        test::CardFixture fixture(timings);
        QVERIFY(fixture.started);
        const bool read = transfer == QLatin1String("Read");
        // A Read needs the five channels on the card, and both Writes need them in the working
        // database to send.
        if (read)
            loadCard(fixture.card, plainChannels(5), 64, 0);   // pages 0 to 2
        else
            storeRows(plainChannels(5));
        // An unsaved document makes the close ask the document question. It is answered No below,
        // so the close then proceeds and the window, deleted on close, goes away.
        Program.Saved = false;
        // The QPointer turns null when the window is deleted, which the checks after the transfer
        // rely on.
        QPointer<frmMain> main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        test::DialogScript dialogs;
        // File > Write's installer half refuses a document without installer values.
        if (transfer == QLatin1String("File > Write"))
            dialogs.expect(QStringLiteral("Please retrieve Installer Menu values from QZV device or Open an existing "
                                          "file."),
                           MsgAnswer::Ok, QStringLiteral("Error: Installer Menu Configuration"));
        dialogs.expect(test::DocumentQuestion, MsgAnswer::No, DocumentTitle);
        bool heldDuringWait = false;
        // Each handler below blocks in its wait, so this zero-delay shot fires inside that wait.
        // The window must still be visible right after close() returns there.
        QTimer::singleShot(0, [&] {
            main->close();
            heldDuringWait = main && main->isVisible();
        });

        if (read)
            main->cmdGet_Channel_Map_Click();
        else if (transfer == QLatin1String("Write"))
            main->cmdSend_Channel_Map_Click();
        else
            main->MnuWrite_Click();

        QVERIFY(heldDuringWait);
        QVERIFY(main);   // not deleted under the handler
        QVERIFY(!Program.CommError);
        if (read) {
            QCOMPARE(fixture.card.frames().size(), 1 + 3);   // status, pages 0 to 2
            QCOMPARE(tableRows(), 5);
            QCOMPARE(main->lvwChannelMap->topLevelItemCount(), 5);
        } else {
            QCOMPARE(fixture.card.frames().size(), 1 + 3 + 1);   // status read, pages 0 to 2, status page
            QCOMPARE(int(std::uint8_t(fixture.card.page(64)[29])), 5);
        }
        // Then the close goes on, with its shutdown question.
        QTRY_VERIFY(!main);
        QVERIFY(dialogs.verify());
    }

    // Cancel on the close's document question: the close waits for the Write to end, then sets
    // Program.CancelExit and leaves the window visible. CancelExit is still false right after the
    // Write returns and becomes true only when the waiting close runs.
    void closeKeptOpenByItsQuestionStaysOpen()
    {
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        storeRows(plainChannels(2));
        Program.Saved = false;
        frmMain main;
        main.show();
        test::DialogScript dialogs;
        dialogs.expect(test::DocumentQuestion, MsgAnswer::Cancel, DocumentTitle);
        // With main as the context object, the queued lambda is dropped if the window is destroyed
        // first.
        QTimer::singleShot(0, &main, [&] { main.close(); });

        main.cmdSend_Channel_Map_Click();

        QVERIFY(!Program.CancelExit);
        QTRY_VERIFY(Program.CancelExit);
        QVERIFY(dialogs.verify());
        QVERIFY(main.isVisible());
    }

    void secondRequestDuringLearnChangesNothing()
    {
        LinkTimings timings = test::shortTimings();
        // The learn timeout is raised so the learn reply, delayed by 300 ms below, is still
        // awaited.
        timings.learnTimeoutMs = 5000;
        test::CardFixture fixture(timings);
        QVERIFY(fixture.started);
        loadCard(fixture.card, plainChannels(3), 64, 0);
        cardsim::Behaviour slow;
        slow.delayMs = 300;
        // The status frame is answered at once and the learn command 300 ms later. This keeps the
        // learn in its wait while the card holds exactly two frames, which is the moment
        // whenCardHas acts on.
        fixture.card.enqueue(cardsim::Behaviour{});   // status
        fixture.card.enqueue(slow);                   // the learn command
        frmMain main;
        main.show();
        test::DialogScript dialogs;   // the learn question, and nothing from the refused requests
        dialogs.expect(LearnQuestion, MsgAnswer::Yes, QStringLiteral("Learn & Retieve TV Mapped Channels"));

        bool tried = false;
        bool unchanged = false;
        QStringList enabledEntries;
        whenCardHas(fixture.card, 2, [&] {
            tried = true;
            // Every listed menu entry must be disabled during the learn; any enabled one is
            // recorded and makes the comparison with the empty list fail.
            for (QAction* entry : {main.MnuNew, main.MnuOpen, main.MnuWrite, main.MnuDate, main.MnuInstall, main.MnuRXQ})
                if (entry->isEnabled())
                    enabledEntries << entry->objectName();
            // These are snapshots to compare after the four refused requests. The card must also
            // still hold only its two frames, which shows that no refused request sent anything.
            const auto image = Program.PageImage;
            const int count = Program.ChannelCount;
            Program.Edits.edited(DocumentHalf::ChannelMap);   // a refused Read does not ask to save them either
            main.cmdGet_Channel_Map_Click();
            main.cmdSend_Channel_Map_Click();
            main.MnuWrite_Click();
            main.MnuDate_Click();
            // A new scope opened while the learn holds the guard reports refused, showing that the
            // learn still owns the guard after the other requests returned.
            TransferScope scope;
            unchanged = scope.refused() && Program.Operation == QLatin1String("Learn") && Program.Learning &&
                        Program.PageImage == image && Program.ChannelCount == count && !Program.CommError &&
                        !main.CmdFrame->isEnabled() && fixture.card.frames().size() == 2;
        });

        // This call blocks until the learn ends, and the polling timer's act runs inside its wait.
        main.CmdLearn_Click();

        QVERIFY(tried);
        QVERIFY(unchanged);
        QCOMPARE(enabledEntries, QStringList());
        QVERIFY(dialogs.verify());
        // The learn itself went on as if nothing had happened.
        QVERIFY(!Program.CommError);
        // Three channels, the count loaded on the card, are expected in the list.
        QCOMPARE(main.lvwChannelMap->topLevelItemCount(), 3);
        QVERIFY(main.CmdFrame->isEnabled());
        QVERIFY(main.MnuOpen->isEnabled());
        QVERIFY(main.MnuDate->isEnabled());
        QVERIFY(main.MnuNew->isEnabled());   // a map is present now
    }
};

QZV_TEST_MAIN(tst_MainWindowTransfers);
#include "tst_mainwindow_transfers.moc"
