// The model tables and the page queue on a damaged file: a row that cannot be
// read is an error, never the end of the table.
#include "core/Database.h"
#include "core/Initial.h"
#include "core/ModelTables.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTest>

using namespace qzv;

namespace {

// Long texts spread the table's rows over several pages, so the rows before the damaged page read well.
const QString LongText = QStringLiteral("replace(hex(zeroblob(150)), '00', 'T')");

} // namespace

class tst_DamagedTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void unreadableTemplateRowAppliesNothing()
    {
        test::TestEnvironment env;
        // replace() turns the 300 zeros from hex(zeroblob(150)) into 150 letters T, so each
        // template row is long and the table spans more than one page before that page is damaged.
        Database(Program.DefaultsDBPath).exec(QStringLiteral("UPDATE Template_HX SET OptCaption = %1").arg(LongText));
        test::damageLeafPage(Program.DefaultsDBPath, QStringLiteral("Template_HX"), 1);
        {
            // The read-only handle lives only in this inner scope and is gone before
            // Load_IM_Template uses the file.
            Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
            QVERIFY_THROWS_EXCEPTION(DbError, ModelTables(defaults).templateRows(QStringLiteral("Template_HX")));
        }
        // Comparing the work file's hash before and after shows that the failed template load
        // wrote nothing to it.
        const QByteArray work = test::fileHash(Program.WorkDBPath);
        Program.IMTemplate = QStringLiteral("Template_HX");
        try {
            Load_IM_Template();
            QFAIL("a damaged template was applied");
        } catch (const TemplateError& error) {
            QVERIFY2(error.description().contains(QStringLiteral("cannot be applied: it is damaged")),
                     qPrintable(error.description()));
        }
        QCOMPARE(test::fileHash(Program.WorkDBPath), work);
        QVERIFY(!Program.TemplateLoaded);
    }

    // A damaged model list is an error, neither the models read before the
    // damage nor an unknown model with the generic template.
    void unreadableChassisRowIsNoUnknownModel()
    {
        test::TestEnvironment env;
        // The recursive query counts from 1 to 100, adding 100 rows for chassis 42 with
        // VerHVMNVRAM from 101 to 200, each with a long ModelText.
        Database(Program.DefaultsDBPath)
            .exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 100) "
                                 "INSERT INTO Chassis_List (ChassisNum, VerHVMNVRAM, ModelText, IMTemplate) "
                                 "SELECT 42, x + 100, %1, 'Template_HX' FROM n")
                      .arg(LongText));
        test::damageLeafPage(Program.DefaultsDBPath, QStringLiteral("Chassis_List"), 1);
        {
            Database defaults(Program.DefaultsDBPath, Database::Access::ReadOnly);
            ModelTables models(defaults);
            QVERIFY_THROWS_EXCEPTION(DbError, models.chassisRows(42));
            QVERIFY_THROWS_EXCEPTION(DbError, models.newestModelsFirst());
        }
        int chassis = 42;
        // The version lookup must throw and must not settle on a version taken from the rows read
        // before the damage.
        QVERIFY_THROWS_EXCEPTION(ModelLookupError, Get_NVRAM_Version(chassis));
        // The current model is set beforehand, so a failed lookup can be seen to leave the
        // template and description unchanged.
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        Program.ModelDesc = QStringLiteral("42-11: HX-3200 Series v11");
        Program.IMTemplate = QStringLiteral("Template_HX");
        test::DialogScript dialogs;
        try {
            Lookup_Model();
            QFAIL("a damaged model list passed for an unknown model");
        } catch (const ModelLookupError& error) {
            QVERIFY2(error.description().contains(QStringLiteral("cannot be looked up in the data file %1: it is damaged")
                                                      .arg(QDir::toNativeSeparators(Program.DefaultsDBPath))),
                     qPrintable(error.description()));
        }
        QVERIFY(dialogs.verify());
        QCOMPARE(Program.IMTemplate, QStringLiteral("Template_HX"));
        QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("42-11: HX-3200 Series v11"));
    }

    void unreadableQueueRowIsAnError()
    {
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);
            // One page of empty optional bytes serves for all 200 rows, and page % 64 repeats the
            // page numbers 0 to 63; the Batch commits all the appends together.
            const std::array<std::optional<std::uint8_t>, PageBytes> data{};
            Batch batch(work);
            for (int page = 0; page < 200; ++page)
                appendRawPage(work, page % 64, data);
            batch.commit();
            // Already the sums: rewriting the readable rows needs no other page.
            work.exec(QStringLiteral("UPDATE raw SET checksum = (Command + page) & 255"));
        }
        test::damageLeafPage(Program.WorkDBPath, QStringLiteral("raw"), 1);
        // Computing the checksums must throw on the damaged page rather than stop early.
        QVERIFY_THROWS_EXCEPTION(DbError, Raw_Checksum_Calc());
    }
};

QZV_TEST_GUILESS_MAIN(tst_DamagedTables);
#include "tst_damagedtables.moc"
