// Table Install through its module: the fields an older document holds, the
// one rule of a value that differs from its default, and a row that cannot be
// read reported as an error.
#include "core/Database.h"
#include "core/InstallTable.h"
#include "core/ProgramState.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QFile>
#include <QTest>

using namespace qzv;

class tst_InstallTable : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void olderDocumentHoldsOnlyItsValues()
    {
        test::TestEnvironment env;
        // A copy of the empty document whose Install is rebuilt with the older three-column
        // layout, with rows inserted in reverse MenuNum order.
        const QString path = env.path(QStringLiteral("older.rml"));
        QVERIFY(QFile::copy(Program.EmptyDBPath, path));
        Database doc(path);
        doc.exec(QStringLiteral("DROP TABLE Install"));
        doc.exec(QStringLiteral("CREATE TABLE Install (MenuNum INTEGER, InsVal INTEGER, Iactive INTEGER)"));
        doc.exec(QStringLiteral("INSERT INTO Install VALUES (2, NULL, 0), (1, 7, 5)"));
        InstallTable install(doc);
        // documentRows reads only the columns an older document has and orders by MenuNum, so (1,
        // 7, 5) comes first; Iactive 5 counts as active and 0 as inactive.
        const QList<InstallRow> rows = install.documentRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).MenuNum, 1);
        QCOMPARE(rows.at(0).InsVal, QVariant(7));
        QVERIFY(rows.at(0).active());
        QVERIFY(rows.at(1).InsVal.isNull());
        QVERIFY(rows.at(1).inactive());
        // The first row by MenuNum has InsVal 7.
        QVERIFY(install.firstHasValue());
        // rows() needs the full set of columns, which this table lacks.
        QVERIFY_THROWS_EXCEPTION(DbError, install.rows());
    }

    void differsFromDefault_data()
    {
        // A difference counts only when value and default are both present and unequal. They are
        // compared as 16-bit integers, and 65539 = 65536 + 3 has the same low 16 bits as 3.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<bool>("differs");
        QTest::newRow("equal") << QVariant(3) << QVariant(3) << false;
        QTest::newRow("unequal") << QVariant(3) << QVariant(4) << true;
        QTest::newRow("no value") << QVariant() << QVariant(4) << false;
        QTest::newRow("no default") << QVariant(3) << QVariant() << false;
        QTest::newRow("neither") << QVariant() << QVariant() << false;
        QTest::newRow("equal as 16-bit integers") << QVariant(65539) << QVariant(3) << false;
    }
    void differsFromDefault()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, defaultValue);
        QFETCH(bool, differs);
        // The free function and InstallRow's member must agree.
        QCOMPARE(qzv::differsFromDefault(value, defaultValue), differs);
        InstallRow row;
        row.InsVal = value;
        row.InsDefault = defaultValue;
        QCOMPARE(row.differsFromDefault(), differs);
    }

    void unreadableRowIsAnErrorNotTheEnd()
    {
        test::TestEnvironment env;
        Database work(Program.WorkDBPath);
        // abs() of the smallest integer fails while the row is read.
        work.exec(QStringLiteral("ALTER TABLE Install RENAME TO stored"));
        // The view keeps the name Install and every column InstallTable reads. For MenuNum 1 the
        // expression is 1 − 9223372036854775807 − 2 = −9223372036854775808, and SQLite's abs()
        // raises an integer overflow on it.
        work.exec(QStringLiteral("CREATE VIEW Install AS SELECT rowid AS rowid, abs(MenuNum - 9223372036854775807 - 2) AS MenuNum, "
                                 "InsVal, InsDefault, Iactive, Caption, BoxName, OptCaption, OptDisable FROM stored"));
        InstallTable install(work);
        // Each read must throw, rather than take the failing row as the end of the table.
        QVERIFY_THROWS_EXCEPTION(DbError, install.rows());
        QVERIFY_THROWS_EXCEPTION(DbError, install.documentRows());
        QVERIFY_THROWS_EXCEPTION(DbError, install.row(1));
    }
};

QZV_TEST_GUILESS_MAIN(tst_InstallTable);
#include "tst_installtable.moc"
