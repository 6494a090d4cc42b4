// The model tables of the reference database: the template maker's writes,
// without the installer window.
#include "core/Database.h"
#include "core/ModelTables.h"
#include "core/ProgramState.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

// Returns one text line per row of the named table in the defaults database, in rowid order, so
// the order matches how the rows are stored. quote() prints Null as NULL and puts quotes round
// strings. The last three columns are joined with no spaces, so a row where all three are Null
// ends in NULLNULLNULL.
QVariantList templateTable(const QString& table)
{
    return test::column(Program.DefaultsDBPath,
                        QStringLiteral("SELECT quote(MenuNum)||' '||quote(InsDefault)||' '||quote(Iactive)||' '||"
                                       "quote(Caption)||quote(OptDisable)||quote(OptCaption) FROM %1 ORDER BY rowid")
                            .arg(quoteName(table)));
}

} // namespace

// Tests the template maker, storeInstallAsTemplate, on its own. It reads the working Install table
// and rewrites the template table named by Program.IMTemplate in the defaults database.
class tst_ModelTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Values and flags as they are (Null, any non-zero), in MenuNum order, the
    // template's own texts gone.
    void templateMakerStoresTheWorkingItems()
    {
        test::TestEnvironment env;
        {
            // The inner block closes both database handles before the maker runs, so it sees the
            // finished edits.
            Database work(Program.WorkDBPath);
            // Every item first gets InsVal = MenuNum + 100 and an active flag of -1, so item 3
            // should read 103. The next lines then set one Null value and the flags Null, 1 and 0,
            // each on its own item.
            work.exec(QStringLiteral("UPDATE Install SET InsVal = MenuNum + 100, Iactive = -1"));
            work.exec(QStringLiteral("UPDATE Install SET InsVal = NULL WHERE MenuNum = 2"));
            work.exec(QStringLiteral("UPDATE Install SET Iactive = NULL WHERE MenuNum = 3"));
            work.exec(QStringLiteral("UPDATE Install SET Iactive = 1 WHERE MenuNum = 4"));
            work.exec(QStringLiteral("UPDATE Install SET Iactive = 0 WHERE MenuNum = 5"));
            // The first stored row becomes the last item.
            work.exec(QStringLiteral("UPDATE Install SET MenuNum = 200, Caption = 'Band' WHERE MenuNum = 1"));
            // Puts non-Null values into the template's own text columns, so the NULLNULLNULL
            // expected below shows that the maker cleared them.
            Database(Program.DefaultsDBPath)
                .exec(QStringLiteral("UPDATE Template_LM SET Caption = 'Old', OptDisable = '1', OptCaption = 'A|B'"));
        }
        Program.IMTemplate = QStringLiteral("Template_LM");

        storeInstallAsTemplate();

        const QVariantList rows = templateTable(QStringLiteral("Template_LM"));
        // The rows run from 2 to 127 and then 200, which was item 1. That item was renumbered
        // after its value was set, so it keeps 1 + 100 = 101. Row 125 is item 127, with 127 + 100
        // = 227.
        QCOMPARE(rows.size(), 127);
        QCOMPARE(rows.first().toString(), QStringLiteral("2 NULL -1 NULLNULLNULL"));
        QCOMPARE(rows.at(1).toString(), QStringLiteral("3 103 NULL NULLNULLNULL"));
        QCOMPARE(rows.at(2).toString(), QStringLiteral("4 104 1 NULLNULLNULL"));
        QCOMPARE(rows.at(3).toString(), QStringLiteral("5 105 0 NULLNULLNULL"));
        QCOMPARE(rows.at(125).toString(), QStringLiteral("127 227 -1 NULLNULLNULL"));
        QCOMPARE(rows.last().toString(), QStringLiteral("200 101 -1 NULLNULLNULL"));
    }

    void templateMakerWithoutItsTableChangesNothing()
    {
        test::TestEnvironment env;
        const QVariantList before = templateTable(QStringLiteral("Template_LM"));
        // The name carries a quote and a second statement. The maker must refuse it, no table by
        // that name may appear, Logo must survive and the real template must keep its rows.
        Program.IMTemplate = QStringLiteral("Template_LM\"; DROP TABLE Logo; --");
        QVERIFY(!storeInstallAsTemplate());
        // Opened read-only, so the checks cannot change the file they inspect.
        Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
        QVERIFY(!defaults.hasTable(Program.IMTemplate));
        QVERIFY(defaults.hasTable(QStringLiteral("Logo")));
        QCOMPARE(templateTable(QStringLiteral("Template_LM")), before);
    }
};

QZV_TEST_GUILESS_MAIN(tst_ModelTables);
#include "tst_modeltables.moc"
