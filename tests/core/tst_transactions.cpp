// The two transaction kinds of an operation: Batch keeps what was done before
// a failure, AllOrNone keeps nothing unless it was committed.
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

enum class Kind { Batch, AllOrNone };

// Adds a channel, then fails on a second one of the same logical number
// (unique index), unless `fail` is false; commits an AllOrNone at the end.
void addChannels(Database& work, Kind kind, bool fail)
{
    const auto add = [&work](int logical) {
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical) VALUES (?)"), {logical});
    };
    if (kind == Kind::Batch) {
        const Batch batch(work);
        add(1);
        add(fail ? 1 : 2);
    } else {
        AllOrNone transaction(work);
        add(1);
        add(fail ? 1 : 2);
        transaction.commit();
    }
}

} // namespace

Q_DECLARE_METATYPE(Kind)

class tst_Transactions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void whatAFailureLeaves_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<int>("rows");
        QTest::newRow("batch through") << Kind::Batch << false << 2;
        QTest::newRow("batch failing") << Kind::Batch << true << 1;
        QTest::newRow("all or none through") << Kind::AllOrNone << false << 2;
        QTest::newRow("all or none failing") << Kind::AllOrNone << true << 0;
    }
    void whatAFailureLeaves()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, fail);
        QFETCH(int, rows);
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);
            if (fail)
                QVERIFY_THROWS_EXCEPTION(DbError, addChannels(work, kind, fail));
            else
                addChannels(work, kind, fail);
            // The same connection goes on: the transaction is over either way.
            QCOMPARE(work.rowCount(QStringLiteral("Cannel_Map")), rows);
            work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical) VALUES (9)"));
        }
        Database again(Program.WorkDBPath, Database::Access::ReadOnly);
        QCOMPARE(again.rowCount(QStringLiteral("Cannel_Map")), rows + 1);
    }
};

QZV_TEST_GUILESS_MAIN(tst_Transactions);
#include "tst_transactions.moc"
