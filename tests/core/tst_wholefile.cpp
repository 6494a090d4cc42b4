// Whole-file writes: a file is replaced whole or not at all.
#include "core/WholeFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qzv;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class tst_WholeFile : public QObject {
    Q_OBJECT
private slots:
    // Small files sit in the buffer until the end; large ones are written as they come.
    void sizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("buffered") << 100;
        QTest::newRow("larger than the buffer") << 200000;
    }

    void replacesTheFile_data() { sizes_data(); }
    void replacesTheFile()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rxq"));
        writeFile(path, QByteArray(5000, 'o'));
        const QByteArray bytes(size, 'n');
        QCOMPARE(writeWholeFile(path, bytes), QString());
        QCOMPARE(readFile(path), bytes);

        QBuffer source;
        source.setData(QByteArray(size, 'c'));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(copyWholeFile(source, path), QString());
        QCOMPARE(readFile(path), source.data());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.rxq")});
    }

    void failureKeepsTheOldFileAndSaysWhy_data() { sizes_data(); }
    void failureKeepsTheOldFileAndSaysWhy()
    {
        QFETCH(int, size);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rxq"));
        const QByteArray old(5000, 'o');
        writeFile(path, old);
        QString reason;
        {
            test::FullDisk disk;
            reason = writeWholeFile(path, QByteArray(size, 'n'));
            QCOMPARE(disk.refused(), 1);
        }
        QCOMPARE(reason, QStringLiteral("File too large"));
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.rxq")});

        QBuffer source;
        source.setData(QByteArray(size, 'c'));
        QVERIFY(source.open(QIODevice::ReadOnly));
        {
            test::FullDisk disk;
            reason = copyWholeFile(source, path);
        }
        QCOMPARE(reason, QStringLiteral("File too large"));
        QCOMPARE(readFile(path), old);
    }

    void folderThatCannotHoldTheFileIsNamedAsTheReason()
    {
        QTemporaryDir dir;
        const QString reason = writeWholeFile(dir.filePath(QStringLiteral("missing/list.rxq")), "x");
        QVERIFY(!reason.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }
};

QZV_TEST_APPLESS_MAIN(tst_WholeFile);
#include "tst_wholefile.moc"
