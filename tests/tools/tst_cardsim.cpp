// The simulated card's memory image, which its program loads and saves, and its fault rules.
#include "core/CardLink.h"
#include "core/ProgramState.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"
#include "tools/cardsim/CardSimulator.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

class tst_CardSim : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qzv::test::initTestApplication(); }

    void memoryImageRoundTrip()
    {
        qzv::test::TestEnvironment env;
        const QString path = env.path(QStringLiteral("card.bin"));
        cardsim::CardSimulator written;
        written.makeOlderCard();
        written.setByte(185, 22, 0x12);
        QVERIFY(written.save(path));
        QCOMPARE(QFileInfo(path).size(), qint64(cardsim::PageCount * cardsim::PageSize));

        cardsim::CardSimulator read;
        QVERIFY(read.load(path));
        for (int page : {63, 64, 185})
            QCOMPARE(read.page(page), written.page(page));
        QCOMPARE(std::uint8_t(read.page(63).at(26)), std::uint8_t(255));
        QVERIFY(std::uint8_t(read.page(64).at(24)) != 0xAA);
    }

    void imageOfTheWrongSizeIsRefused()
    {
        qzv::test::TestEnvironment env;
        const QString path = env.path(QStringLiteral("short.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100, 'x'));
        file.close();
        cardsim::CardSimulator card;
        QString error;
        QVERIFY(!card.load(path, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(std::uint8_t(card.page(64).at(24)), std::uint8_t(0xAA));   // unchanged
    }

    void learnCopiesTheTelevisionsMenuAndChannels()
    {
        qzv::test::CardFixture fx;
        QVERIFY(fx.started);
        fx.card.makeOlderCard();
        cardsim::CardSimulator television;
        television.setPage(0, QByteArray(32, char(1)));
        television.setChannelCount(2);
        television.setChassis(44);
        television.setNvramVersion(20);
        television.setInstallerBytes(QByteArray::fromHex("0301ffff"));
        fx.card.setTelevision(television.image());

        qzv::Comm_Send(qzv::CardLearn, 0x10, 2);
        QVERIFY(!qzv::Program.CommError);
        QCOMPARE(fx.card.page(0), QByteArray(32, char(1)));
        QCOMPARE(fx.card.installerBytes(4), QByteArray::fromHex("0301ffff"));
        QCOMPARE(std::uint8_t(fx.card.page(57).at(9)), std::uint8_t(20));
        // The card keeps its own status page, now with the television's identity and count.
        QCOMPARE(fx.card.statusPage(), 63);
        QCOMPARE(std::uint8_t(fx.card.page(63).at(26)), std::uint8_t(44));
        QCOMPARE(std::uint8_t(fx.card.page(63).at(29)), std::uint8_t(2));
    }

    void remoteAccessFollowsTheCommandsItHears()
    {
        qzv::test::CardFixture fx;
        qzv::test::DialogScript script;
        QVERIFY(fx.started);
        qzv::Comm_Send(qzv::CardRemoteAccessOn, 0, 1);
        QVERIFY(!qzv::Program.CommError);
        QVERIFY(fx.card.remoteAccess());
        // A command the card never answers has not reached it.
        fx.card.enqueue(qzv::test::replyWith(cardsim::Reply::Silent), 4);
        script.expect(qzv::test::TimeoutText);
        qzv::Comm_Send(qzv::CardRemoteAccessOff, 0, 1);
        QVERIFY(qzv::Program.CommError);
        QVERIFY(fx.card.remoteAccess());
        qzv::Comm_Send(qzv::CardRemoteAccessOff, 0, 1);
        QVERIFY(!fx.card.remoteAccess());
        QCOMPARE(fx.wire(), QStringList({"A0 A0", "B0 B0", "B0 B0", "B0 B0", "B0 B0", "B0 B0"}));
    }

    // A page's rules go before the queue and leave it to the other frames.
    void pageRulesGoBeforeTheQueue()
    {
        using namespace qzv;
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        f.card.setPage(6, test::countingPage(60));
        f.card.enqueue(test::replyWith(cardsim::Reply::Nack));
        cardsim::Behaviour otherPage;
        otherPage.replyBytes = test::pageReply(5, test::countingPage(50));
        f.card.enqueueForPage(5, test::replyWith(cardsim::Reply::Normal));
        f.card.enqueueForPage(6, otherPage);

        Comm_Send(CardReadPage, 5, 2);   // its own rule: the normal reply
        QVERIFY(!Program.CommError);
        Comm_Send(CardReadPage, 6, 2);   // its rule (page 5's reply), then the queue's Nack, then the page

        QVERIFY(!Program.CommError);
        QCOMPARE(f.wire(), (QStringList{QStringLiteral("F2 5 F7"), QStringLiteral("F2 6 F8"), QStringLiteral("F2 6 F8"),
                                        QStringLiteral("F2 6 F8")}));
        QCOMPARE(f.view.history.value(QStringLiteral("Data")).mid(1, 2),
                 (QStringList{QStringLiteral("Receive Error"), QStringLiteral("Receive Error")}));
    }

    // A held reply goes out once the next frame is in, before that frame's own.
    void heldReplyCrossesTheRepeat()
    {
        using namespace qzv;
        test::CardFixture f;
        QVERIFY(f.started);
        test::DialogScript dialogs;
        cardsim::Behaviour held;
        held.replyBytes = QByteArray(1, char(0x42));
        held.holdUntilNextFrame = true;
        f.card.enqueue(held);
        f.card.setPage(64, test::countingPage(64));

        Comm_Send(CardReadPage, 64, 2);

        // The first wait times out; the second takes the held byte, a bad reply,
        // and the page behind it is dropped before the third transmission.
        QCOMPARE(f.card.frames().size(), 3);
        QVERIFY(!Program.CommError);
        QCOMPARE(f.view.history.value(QStringLiteral("Data")).value(0), QStringLiteral("Receive Error"));
    }
};

QZV_TEST_GUILESS_MAIN(tst_CardSim);
#include "tst_cardsim.moc"
