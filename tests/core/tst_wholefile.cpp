// Whole-file writes: a file is replaced whole or not at all.
#include "core/WholeFile.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    // Sizes below and above a file buffer: where a buffered write would behave otherwise.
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

    // With no room left every byte is refused; with some, the write that
    // reaches the limit is cut short first, and the one after it has the reason.
    void failureKeepsTheOldFileAndSaysWhy_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("room");
        QTest::newRow("buffered") << 100 << 0;
        QTest::newRow("larger than the buffer") << 200000 << 0;
        QTest::newRow("buffered, cut short") << 100 << 50;
        QTest::newRow("larger than the buffer, cut short") << 200000 << 100000;
    }
    void failureKeepsTheOldFileAndSaysWhy()
    {
        QFETCH(int, size);
        QFETCH(int, room);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rxq"));
        const QByteArray old(5000, 'o');
        writeFile(path, old);
        QString reason;
        {
            test::FullDisk disk(1, room);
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
            test::FullDisk disk(1, room);
            reason = copyWholeFile(source, path);
        }
        QCOMPARE(reason, QStringLiteral("File too large"));
        QCOMPARE(readFile(path), old);
    }

    // A program that ignores the signal as at start-up lives on past the limit
    // and has the reason; without that the signal ends it.
    void fileSizeLimitIsAnErrorNotTheEnd()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rxq"));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            ignoreFileSizeSignal();
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 10;
            setrlimit(RLIMIT_FSIZE, &limit);
            const QString reason = writeWholeFile(path, QByteArray(100, 'n'));
            _exit(reason == QLatin1String("File too large") ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(!WIFSIGNALED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!QFileInfo::exists(path));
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
