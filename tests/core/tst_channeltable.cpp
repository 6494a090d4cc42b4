// Table Cannel_Map through its module: order, changes, Null kept, and a row
// that cannot be read reported as an error.
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

// Fills every column, so none of these rows holds a Null; Physical is derived as logical % 137 +
// 1, so logical 900 gives 900 % 137 = 78, plus 1 = 79.
ChannelRow channel(int logical, const QString& label)
{
    ChannelRow row;
    row.Logical = logical;
    row.Physical = logical % 137 + 1;
    row.Major = 7;
    row.Minor = 1;
    row.label = label;
    row.logo_num = 12;
    row.logo_text = QStringLiteral("12 - Vutol");
    row.Attrib = QStringLiteral("EO");
    return row;
}

// Keeps the labels in the order the rows come back, so a comparison checks order as well as
// content.
QStringList labels(const QList<ChannelRow>& rows)
{
    QStringList out;
    for (const ChannelRow& row : rows)
        out << row.label;
    return out;
}

} // namespace

class tst_ChannelTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Rows go in out of logical order, so rows() must sort by Logical (4, 77, 900, 4095 give A, B,
    // C, D) while storedRows() keeps the order of insertion, C, A, D, B.
    void rowsInLogicalOrderCopiesInStoredOrder()
    {
        test::TestEnvironment env;
        Database work(Program.WorkDBPath);
        ChannelTable table(work);
        for (const auto& [logical, label] : {std::pair{900, "C"}, {4, "A"}, {4095, "D"}, {77, "B"}})
            table.insert(channel(logical, QLatin1String(label)));
        QCOMPARE(labels(table.rows()), (QStringList{"A", "B", "C", "D"}));
        QCOMPARE(labels(table.storedRows()), (QStringList{"C", "A", "D", "B"}));
        QCOMPARE(table.count(), 4);
    }

    void insertUpdateRemoveClear()
    {
        test::TestEnvironment env;
        Database work(Program.WorkDBPath);
        ChannelTable table(work);
        table.insert(channel(5, QStringLiteral("NEWS")));
        // A logical number already present makes insertUnlessTaken return false and leave the row
        // alone, while a plain insert of a taken number throws DbError.
        QVERIFY(!table.insertUnlessTaken(channel(5, QStringLiteral("OTHER"))));
        QVERIFY(table.insertUnlessTaken(channel(6, QStringLiteral("SPORT"))));
        QVERIFY_THROWS_EXCEPTION(DbError, table.insert(channel(6, QStringLiteral("TWICE"))));

        // The changed row keeps Logical 5, so update finds it by that number; Physical 254,
        // logo_num 255 and a one-space Attrib must come back unchanged.
        ChannelRow changed = channel(5, QStringLiteral("EDITED"));
        changed.Physical = 254;
        changed.logo_num = 255;
        changed.Attrib = QStringLiteral(" ");
        table.update(changed);
        const std::optional<ChannelRow> read = table.row(5);
        QVERIFY(read);
        QCOMPARE(read->label, QStringLiteral("EDITED"));
        QCOMPARE(read->Physical, 254);
        QCOMPARE(read->logo_num, 255);
        QCOMPARE(read->Attrib, QStringLiteral(" "));
        QCOMPARE(table.row(6)->label, QStringLiteral("SPORT"));

        // Removing 5 must leave row 6 in place, so the count drops from 2 to 1.
        table.remove(5);
        QVERIFY(!table.contains(5));
        QVERIFY(!table.row(5));
        QVERIFY(table.contains(6));
        QCOMPARE(table.count(), 1);
        table.clear();
        QCOMPARE(table.count(), 0);
    }

    void nullStaysNull()
    {
        test::TestEnvironment env;
        Database work(Program.WorkDBPath);
        // Only Logical, Major and label are given, so Physical, Minor, logo_num, logo_text and
        // Attrib are stored as Null, while label is an empty string and not Null.
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Major, label) VALUES (3, 9, '')"));
        ChannelTable table(work);
        const ChannelRow row = table.rows().value(0);
        // The null flags record which columns were Null; Physical still reads as 0, and numberText
        // turns a flagged number into empty text.
        QVERIFY(row.nullPhysical && !row.nullMajor && row.nullMinor && row.nullLogo);
        QCOMPARE(row.Physical, 0);   // as the card takes it
        QCOMPARE(numberText(row.Physical, row.nullPhysical), QString());
        // Removing and then inserting the read row must write the Nulls back; quote() shows Null
        // as NULL and the empty label as '', so the joined text tells the two apart.
        table.remove(3);
        table.insert(row);
        QSqlQuery q = work.exec(QStringLiteral(
            "SELECT quote(Physical)||quote(Major)||quote(Minor)||quote(label)||quote(logo_num)||quote(logo_text)||"
            "quote(Attrib) FROM Cannel_Map"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("NULL9NULL''NULLNULLNULL"));
    }

    void unreadableRowIsAnErrorNotTheEnd()
    {
        test::TestEnvironment env;
        Database work(Program.WorkDBPath);
        // abs() of the smallest integer fails while the row is read.
        work.exec(QStringLiteral("ALTER TABLE Cannel_Map RENAME TO stored"));
        // With the stored Logical of 1, 1 - 9223372036854775807 - 2 gives -9223372036854775808, so
        // reading this one row through the view fails.
        work.exec(QStringLiteral("CREATE VIEW Cannel_Map AS SELECT abs(Logical - 9223372036854775807 - 2) AS Logical, "
                                 "Physical, Major, Minor, label, logo_num, logo_text, Attrib FROM stored"));
        work.exec(QStringLiteral("INSERT INTO stored (Logical) VALUES (1)"));
        ChannelTable table(work);
        // Each of the three reads must throw, and must not return an empty or partial result.
        QVERIFY_THROWS_EXCEPTION(DbError, table.rows());
        QVERIFY_THROWS_EXCEPTION(DbError, table.storedRows());
        QVERIFY_THROWS_EXCEPTION(DbError, table.row(1));
    }
};

QZV_TEST_GUILESS_MAIN(tst_ChannelTable);
#include "tst_channeltable.moc"
