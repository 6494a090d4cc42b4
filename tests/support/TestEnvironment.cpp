/*
 * TestEnvironment sets up the program's folder in one order: the RXQ folder, owner-only copies of
 * the four built databases, a settings path inside the folder, the program state reset, the data
 * paths built from the folder, a check that neither folder is open to others, a fresh working
 * database and finally QZV_PROGRAM_DIR. The destructor releases the program lock and unsets the
 * variable before dir_ removes the folder. The free helpers read query results, hash files, build
 * a model document and damage databases in set ways: a malformed leaf page, a hot journal, a
 * half-written whole file.
 */
#include "tests/support/TestEnvironment.h"

#include "core/Database.h"
#include "core/ProgramFolder.h"
#include "core/ProgramLock.h"
#include "core/ProgramState.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace qzv::test {

TestEnvironment::TestEnvironment()
{
    // On failure QVERIFY2 returns from the constructor, so none of the later steps run.
    QVERIFY2(dir_.isValid(), "no temporary directory");
    // The RXQ folder as start-up leaves it: the user's alone; both folders kept for the tool's runs to check.
    QDir().mkpath(dir_.filePath(QStringLiteral("RXQ")));
    QFile::setPermissions(dir_.filePath(QStringLiteral("RXQ")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QDir built(QStringLiteral(QZV_BUILT_DATA_DIR));
    for (const QString& name : {QStringLiteral("empty.mdb"), QStringLiteral("defaults.mdb"),
                                QStringLiteral("report.mdb"), QStringLiteral("RXQ.mdb")}) {
        // QFile::copy keeps the source's permissions, so each copy is then made owner read-write.
        QFile::copy(built.filePath(name), dir_.filePath(name));
        QFile::setPermissions(dir_.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
    }
    // Each test its own settings store: test programs run in parallel.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("config")));
    resetProgramState();
    buildDataPaths(dir_.path());
    QVERIFY2(!rememberProgramFolder().isOpen(), "the program folder is open to others");
    QVERIFY2(!rememberRXQFolder().isOpen(), "the RXQ folder is open to others");
    freshWorkingDatabase();
    qputenv("QZV_PROGRAM_DIR", dir_.path().toLocal8Bit());
}

TestEnvironment::~TestEnvironment()
{
    releaseProgramLock();
    qunsetenv("QZV_PROGRAM_DIR");
}

void TestEnvironment::freshWorkingDatabase()
{
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(dir_.filePath(QStringLiteral("dravon.mdb")));
    QFile::copy(dir_.filePath(QStringLiteral("empty.mdb")), dir_.filePath(QStringLiteral("dravon.mdb")));
    QFile::setPermissions(dir_.filePath(QStringLiteral("dravon.mdb")), QFile::ReadOwner | QFile::WriteOwner);
}

QVariantList column(const QString& dbPath, const QString& sql, const QVariantList& binds)
{
    // The connection closes as db leaves scope, after every row has been read.
    Database db(dbPath);
    QSqlQuery q = db.exec(sql, binds);
    QVariantList values;
    while (q.next())
        values << q.value(0);
    return values;
}

QByteArray fileHash(const QString& path)
{
    // A pipe would wait for a writer.
    if (!QFileInfo(path).isFile())
        return {};
    // The isFile check above also turns a missing file or a directory into the empty result.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

void makeModelDocument(const QString& path, int chassis, int version)
{
    // Removed first, since the copy would fail onto an existing file.
    QFile::remove(path);
    QVERIFY(QFile::copy(Program.EmptyDBPath, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Database doc(path);
    // Sets every Install row, whatever the empty database holds.
    doc.exec(QStringLiteral("UPDATE Install SET InsVal = 7, Iactive = -1"));
    doc.exec(QStringLiteral("INSERT INTO raw (Command, page, MenuItemZero, ChassisID, HVMNVRAMVer) "
                            "VALUES (243, 64, 0, ?, ?)"),
             {chassis, version});
}

void damageLeafPage(const QString& dbPath, const QString& table, int leaf)
{
    qint64 offset = -1;
    {
        Database db(dbPath, Database::Access::ReadOnly);
        QSqlQuery size = db.exec(QStringLiteral("PRAGMA page_size"));
        // dbstat lists each page with its type; OFFSET leaf picks the leaf-th leaf in page order,
        // 0 being the lowest-numbered.
        QSqlQuery page = db.exec(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? COLLATE NOCASE AND "
                                                "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET ?"),
                                 {table, leaf});
        QVERIFY2(nextRow(size) && nextRow(page), "the table has no such leaf page");
        // Pages are numbered from 1: page 3 with a page size of 4096 starts at byte 8192.
        offset = (page.value(0).toLongLong() - 1) * size.value(0).toLongLong();
    }
    QFile file(dbPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    // Twelve 0xff bytes overwrite the start of the page.
    QCOMPARE(file.write(QByteArray(12, '\xff')), 12);
}

void cutShortWrite(const QString& dbPath, const QStringList& statements)
{
    QStringList arguments{dbPath};
    // By default a new table and 100 rows of 3000 random bytes each, about 300 KB of writes in the
    // one transaction.
    arguments += statements.isEmpty()
                     ? QStringList{QStringLiteral("CREATE TABLE cut_short (x)"),
                                   QStringLiteral("INSERT INTO cut_short WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                                                  "SELECT i + 1 FROM n WHERE i < 100) SELECT randomblob(3000) FROM n")}
                     : statements;
    QProcess writer;
    writer.start(QStringLiteral(QZV_CUTSHORT), arguments);
    QVERIFY(writer.waitForFinished(30000));
    // The child must have crashed, not exited, and left a non-empty journal, or the test fails
    // here.
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    QVERIFY2(QFileInfo(dbPath + QStringLiteral("-journal")).size() > 0, qPrintable(dbPath));
}

QString cutShortWholeFileWrite(const QString& target)
{
    const QFileInfo file(target);
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // Every entry, hidden ones included, so the new file is found whatever its name.
    const QStringList before = file.dir().entryList(all);
    QProcess writer;
    writer.start(QStringLiteral(QZV_CUTSHORT), {QStringLiteral("--whole"), target, QStringLiteral("100000")});
    if (!writer.waitForFinished(30000) || writer.exitStatus() != QProcess::CrashExit)
        return {};
    QStringList left = file.dir().entryList(all);
    for (const QString& name : before)
        left.removeOne(name);
    return left.size() == 1 ? file.dir().filePath(left.constFirst()) : QString();
}

void initTestApplication()
{
    // Test mode sends the standard locations to test-specific folders, so no test touches the
    // user's own.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("QZV"));
    QCoreApplication::setApplicationName(QStringLiteral("QZV"));
}

} // namespace qzv::test
