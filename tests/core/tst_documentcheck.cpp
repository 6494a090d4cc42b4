// The installer rows of a document: its values are copied by position, so a
// document that holds them must have exactly one row per item 1 to 127.
#include "core/Database.h"
#include "core/Documents.h"
#include "core/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

const QString DocumentTitle = QStringLiteral("QZV Configuration File");

// A newest-generation document of chassis 44, version 20, whose item n holds
// the value n (items above 100: n - 100), then `change` run on it.
void makeDocument(const QString& path, const QString& change)
{
    test::makeModelDocument(path, 44, 20);
    Database doc(path);
    doc.exec(QStringLiteral("UPDATE Install SET InsVal = CASE WHEN MenuNum > 100 THEN MenuNum - 100 ELSE MenuNum END"));
    for (const QString& statement : change.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        doc.exec(statement);
}

// The current document: installer values 200 of chassis 42.
void makeCurrentDocument()
{
    Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 200"));
    Program.InstallPresent = true;
    Program.ChassisID = 42;
    Program.HVMNVRAMVer = 11;
    Program.Saved = false;
    Program.RMLPath = QStringLiteral("/nowhere/earlier.rml");
}

QVariantList installValues()
{
    return test::column(Program.WorkDBPath, QStringLiteral("SELECT InsVal FROM Install ORDER BY MenuNum"));
}

} // namespace

class tst_DocumentCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void installerRowsNotItemsOneTo127AreRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        QTest::newRow("item 27 missing") << "DELETE FROM Install WHERE MenuNum = 27" << "no row for item 27";
        QTest::newRow("item 127 missing") << "DELETE FROM Install WHERE MenuNum = 127" << "no row for item 127";
        QTest::newRow("item 1 missing") << "DELETE FROM Install WHERE MenuNum = 1" << "no row for item 1";
        QTest::newRow("item 1 missing, item 2 without a value")
            << "DELETE FROM Install WHERE MenuNum = 1; UPDATE Install SET InsVal = NULL WHERE MenuNum = 2"
            << "no row for item 1";
        QTest::newRow("item renumbered 0") << "UPDATE Install SET MenuNum = 0 WHERE MenuNum = 27" << "holds 0,";
        // The first row in item order has no value: without the check every value is lost.
        QTest::newRow("item without a value renumbered 0")
            << "UPDATE Install SET MenuNum = 0, InsVal = NULL WHERE MenuNum = 27" << "holds 0,";
        QTest::newRow("item renumbered 128") << "UPDATE Install SET MenuNum = 128 WHERE MenuNum = 27" << "holds 128,";
        QTest::newRow("negative item") << "UPDATE Install SET MenuNum = -27 WHERE MenuNum = 27" << "holds -27,";
        QTest::newRow("item number as text") << "UPDATE Install SET MenuNum = 'x' WHERE MenuNum = 27" << "holds 'x',";
        QTest::newRow("item number 26.5") << "UPDATE Install SET MenuNum = 26.5 WHERE MenuNum = 27" << "holds 26.5,";
        QTest::newRow("item renumbered as another") << "UPDATE Install SET MenuNum = 26 WHERE MenuNum = 27"
                                                    << "item 26 appears more than once";
        QTest::newRow("an item twice, 128 rows") << "INSERT INTO Install (MenuNum, InsVal, Iactive) VALUES (5, 9, -1)"
                                                 << "item 5 appears more than once";
    }
    void installerRowsNotItemsOneTo127AreRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString path = env.path(QStringLiteral("rows.rml"));
        makeDocument(path, change);
        const QByteArray work = test::fileHash(Program.WorkDBPath);
        const ProgramState before = Program;
        {
            test::DialogScript dialogs;
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle).withIcon(MsgIcon::Exclamation);
            QVERIFY(!openDocument(path));
            const QString text = dialogs.shown().value(0).text;
            QVERIFY2(text.contains(reason) && text.contains(QStringLiteral("Nothing was changed.")), qPrintable(text));
        }
        QCOMPARE(test::fileHash(Program.WorkDBPath), work);
        QCOMPARE(Program.RMLPath, before.RMLPath);
        QCOMPARE(Program.ChassisID, before.ChassisID);
        QCOMPARE(Program.HVMNVRAMVer, before.HVMNVRAMVer);
        QCOMPARE(Program.Saved, before.Saved);
    }

    // Without installer values the rows are not copied, so their numbers do not matter.
    void documentWithoutInstallerValuesOpensAsBefore_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("empty installer table") << "DELETE FROM Install";
        QTest::newRow("no values, item 27 missing") << "UPDATE Install SET InsVal = NULL; DELETE FROM Install WHERE MenuNum = 27";
        QTest::newRow("no values, item renumbered 0")
            << "UPDATE Install SET InsVal = NULL; UPDATE Install SET MenuNum = 0 WHERE MenuNum = 27";
    }
    void documentWithoutInstallerValuesOpensAsBefore()
    {
        QFETCH(QString, change);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString path = env.path(QStringLiteral("bare.rml"));
        makeDocument(path, change);
        test::DialogScript dialogs;
        QVERIFY(openDocument(path));
        QCOMPARE(Program.ChassisID, 42);
        QCOMPARE(installValues(), QVariantList(127, QVariant(200)));
    }

    // Rows stored in any order, one per item: each value reaches its own item.
    void soundRowsReachTheirItems()
    {
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString path = env.path(QStringLiteral("sound.rml"));
        makeDocument(path, QStringLiteral("CREATE TABLE shuffled AS SELECT * FROM Install ORDER BY MenuNum % 7, MenuNum; "
                                          "DELETE FROM Install; INSERT INTO Install SELECT * FROM shuffled; "
                                          "DROP TABLE shuffled"));
        test::DialogScript dialogs;
        QVERIFY(openDocument(path));
        QCOMPARE(Program.ChassisID, 44);
        const QVariantList values = installValues();
        QCOMPARE(values.size(), 127);
        QCOMPARE(values.at(26), QVariant(27));
        QCOMPARE(values.at(100), QVariant(1));
        QCOMPARE(values.at(126), QVariant(27));
    }
};

QZV_TEST_GUILESS_MAIN(tst_DocumentCheck);
#include "tst_documentcheck.moc"
