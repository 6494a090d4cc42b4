// The two transaction kinds of an operation: Batch keeps what was done before
// a failure, AllOrNone keeps nothing unless it was committed; a commit that
// another program's reader holds off fails the operation with either.
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/support/OtherReader.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

#include <optional>

using namespace qzv;

namespace {

enum class Kind { Batch, AllOrNone };
// How the operation ends: it goes through; its second statement fails; its
// commit is held off by another program reading the file; it leaves the
// batch's scope without a failure and without reaching the commit.
enum class Ending { Through, FailingStatement, CommitHeldOff, NoCommit };

// Adds a channel, then fails on a second one of the same logical number
// (unique index) when the ending says so; commits at the end.
template <typename Transaction>
void addChannels(Database& work, Ending ending)
{
    const auto add = [&work](int logical) {
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical) VALUES (?)"), {logical});
    };
    Transaction transaction(work);
    add(1);
    add(ending == Ending::FailingStatement ? 1 : 2);
    if (ending == Ending::NoCommit)
        return;
    std::optional<test::OtherReader> reader;
    if (ending == Ending::CommitHeldOff) {
        reader.emplace(work.path());
        QVERIFY(reader->reading());
    }
    transaction.commit();
}

void addChannels(Database& work, Kind kind, Ending ending)
{
    if (kind == Kind::Batch)
        addChannels<Batch>(work, ending);
    else
        addChannels<AllOrNone>(work, ending);
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Ending)

class tst_Transactions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initTestApplication();
        Database::setBusyTimeout(test::OtherReader::BusyWaitMs);
    }

    void whatAFailureLeaves_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<int>("rows");
        QTest::newRow("batch through") << Kind::Batch << Ending::Through << 2;
        QTest::newRow("batch failing") << Kind::Batch << Ending::FailingStatement << 1;
        QTest::newRow("batch, commit held off") << Kind::Batch << Ending::CommitHeldOff << 0;
        QTest::newRow("batch left without its commit") << Kind::Batch << Ending::NoCommit << 0;
        QTest::newRow("all or none through") << Kind::AllOrNone << Ending::Through << 2;
        QTest::newRow("all or none failing") << Kind::AllOrNone << Ending::FailingStatement << 0;
        QTest::newRow("all or none, commit held off") << Kind::AllOrNone << Ending::CommitHeldOff << 0;
    }
    void whatAFailureLeaves()
    {
        QFETCH(Kind, kind);
        QFETCH(Ending, ending);
        QFETCH(int, rows);
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);
            if (ending == Ending::FailingStatement || ending == Ending::CommitHeldOff) {
                try {
                    addChannels(work, kind, ending);
                    QFAIL("the operation passed for done");
                } catch (const DbError& error) {
                    if (ending == Ending::CommitHeldOff)
                        QCOMPARE(error.reason(), QStringLiteral("it is in use by another program"));
                }
            } else {
                addChannels(work, kind, ending);
            }
            QVERIFY(!QTest::currentTestFailed());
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
