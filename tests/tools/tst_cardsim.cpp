// The simulated card's memory image, which its program loads and saves.
#include "tests/support/TestEnvironment.h"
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
};

QTEST_GUILESS_MAIN(tst_CardSim)
#include "tst_cardsim.moc"
