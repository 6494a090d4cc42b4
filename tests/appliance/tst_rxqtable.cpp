// The staging table: emptied with the list's flags; its reads on a damaged
// file, where a row that cannot be read is an error, never the end of the list
// or of a profile.
#include "appliance/RXQList.h"
#include "appliance/RXQTable.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

class tst_RXQTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void clearRxqTableSetsApplianceFlags()
    {
        test::TestEnvironment env;
        insertRXQRows({test::rxqRow(MapChassis, MapVersion, SummaryPage, 255)});
        for (int pass = 0; pass < 2; ++pass) {   // with rows, then on the empty table
            Program.RXQListSaved = false;
            Program.RXQListHasMap = true;
            Clear_RXQ_Table();
            QVERIFY(Program.RXQListSaved);
            QVERIFY(!Program.RXQListHasMap);
            QCOMPARE(Database(Program.RXQDBPath).rowCount(QStringLiteral("RXQ")), 0);
        }
    }

    void unreadableRowIsAnErrorNotTheEnd()
    {
        test::TestEnvironment env;
        constexpr int Profiles = 40;   // rows on several pages of the file
        QList<RXQRow> rows;
        for (int chassis = 1; chassis <= Profiles; ++chassis)
            for (int page = InstallerFirstPage; page <= InstallerLastPositionalPage; ++page)
                rows << test::rxqRow(chassis, 1, page, 200);
        insertRXQRows(rows);
        test::damageLeafPage(Program.RXQDBPath, QStringLiteral("RXQ"), 1);

        QVERIFY_THROWS_EXCEPTION(DbError, readRXQRows());
        QVERIFY_THROWS_EXCEPTION(DbError, buildRXQList());
        QVERIFY_THROWS_EXCEPTION(DbError, RXQ_Checksum_Calc());
        // A profile is read whole or not at all.
        int unreadable = 0;
        for (int chassis = 1; chassis <= Profiles; ++chassis) {
            try {
                QCOMPARE(readProfileRows({chassis, 1, InstallerFirstPage}).size(), 4);
            } catch (const DbError&) {
                ++unreadable;
                QVERIFY_THROWS_EXCEPTION(DbError, Delete_RXQ_Item(ProfileKey{chassis, 1, InstallerFirstPage}.text()));
            }
        }
        QVERIFY(unreadable > 0 && unreadable < Profiles);
    }
};

QZV_TEST_GUILESS_MAIN(tst_RXQTable);
#include "tst_rxqtable.moc"
