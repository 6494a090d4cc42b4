// What the check of a document refuses and what it lets through. The
// installer rows: their values are copied by position, so a document that
// holds them must have exactly one row per item 1 to 127. Labels that the card
// cannot show: the document opens, and a box names their channels.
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

QVariantList labels(const QString& dbPath)
{
    return test::column(dbPath, QStringLiteral("SELECT Logical || ' ' || label FROM Cannel_Map ORDER BY Logical"));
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

    // Hotels name their channels in their own letters; the card gets '?' for
    // what its code page lacks, but such a document is no broken one.
    void labelsTheCardCannotShowOpen_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        QTest::newRow("one channel")
            << "INSERT INTO Cannel_Map (Logical, label, Attrib) VALUES (100, 'ΩMEGA', 'O')"
            << "The label of channel 100 holds characters that the card cannot show: they go to the card as ?.";
        QTest::newRow("two of three, stored out of order")
            << "INSERT INTO Cannel_Map (Logical, label, Attrib) VALUES (102, 'Łódź', ''), (101, 'CAFÉ €', ''), "
               "(100, 'ΩMEGA', '')"
            << "The labels of channels 100 and 102 hold characters that the card cannot show: they go to the card as ?.";
        QTest::newRow("three channels")
            << "INSERT INTO Cannel_Map (Logical, label, Attrib) VALUES (5, 'Дом', ''), (7, 'Αθήνα', ''), "
               "(9, 'Dvořák', '')"
            << "The labels of channels 5, 7 and 9 hold characters that the card cannot show: they go to the card as ?.";
        QTest::newRow("outside the first 65536") << "INSERT INTO Cannel_Map (Logical, label, Attrib) VALUES (3, 'TV 📺', '')"
                                                 << "The label of channel 3 holds characters";
        QTest::newRow("25 channels")
            << "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 25) "
               "INSERT INTO Cannel_Map (Logical, label, Attrib) SELECT x, 'Канал', '' FROM n"
            << "The labels of channels 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 and 5 "
               "more hold characters that the card cannot show: they go to the card as ?.";
    }
    void labelsTheCardCannotShowOpen()
    {
        QFETCH(QString, change);
        QFETCH(QString, told);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString path = env.path(QStringLiteral("hotel.rml"));
        makeDocument(path, change);
        {
            test::DialogScript dialogs;
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle).withIcon(MsgIcon::Exclamation);
            const bool opened = openDocument(path);
            const QString text = dialogs.shown().value(0).text;
            QVERIFY2(opened, qPrintable(text));
            QVERIFY2(text.startsWith(told), qPrintable(text));
        }
        QCOMPARE(Program.RMLPath, path);
        QVERIFY(Program.Saved);
        QCOMPARE(Program.ChassisID, 44);
        // Kept as the document holds them: a Save writes them back unchanged.
        QCOMPARE(labels(Program.WorkDBPath), labels(path));
        QCOMPARE(Program.ChannelCount, labels(path).size());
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
