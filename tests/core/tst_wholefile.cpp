// Whole-file writes: a file is replaced whole or not at all.
#include "core/Database.h"
#include "core/WholeFile.h"
#include "tests/support/FolderSwap.h"
#include "tests/support/FullDisk.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
        QCOMPARE(writeWholeFile(path, bytes, FileOwner::Program), QString());
        QCOMPARE(readFile(path), bytes);

        QBuffer source;
        source.setData(QByteArray(size, 'c'));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QCOMPARE(copyDeviceToFile(source, path, FileOwner::Program), QString());
        QCOMPARE(readFile(path), source.data());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("list.rxq")});
    }

    // The new file beside the target is known by its name, which a crash can
    // leave behind: hidden, with the program's mark, that no document may take
    // and no user gives a backup.
    void newFileIsKnownByItsName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rxq"));
        QStringList during;
        beforeWholeFileWrite() = [&dir, &during] { during = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); };
        const QString error = writeWholeFile(path, "list", FileOwner::User);
        beforeWholeFileWrite() = {};
        QCOMPARE(error, QString());
        QCOMPARE(during.size(), 1);
        QVERIFY2(isWholeFileTemporary(during.constFirst()), qPrintable(during.constFirst()));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\.list\\.rxq\\.qzv-[0-9a-f]{8}~$")).match(during.constFirst()).hasMatch(),
                 qPrintable(during.constFirst()));
        for (const char* name : {"list.rxq", "list.rxq~", "list.rxq.20240601~", ".list.rxq.20240601~",
                                 "list.rxq.qzv-0123abcd~", ".list.rxq.qzv-0123abc~", ".list.rxq.qzv-0123abcd~.rml"})
            QVERIFY2(!isWholeFileTemporary(QString::fromLatin1(name)), name);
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
            reason = writeWholeFile(path, QByteArray(size, 'n'), FileOwner::Program);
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
            reason = copyDeviceToFile(source, path, FileOwner::Program);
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
            const QString reason = writeWholeFile(path, QByteArray(100, 'n'), FileOwner::Program);
            _exit(reason == QLatin1String("File too large") ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY2(!WIFSIGNALED(status), qPrintable(QStringLiteral("ended by signal %1").arg(WTERMSIG(status))));
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QVERIFY(!QFileInfo::exists(path));
    }

    // The program's own file is written as itself: a link in its place goes,
    // and what it points to, here a file outside the folder, stays as it was;
    // a dangling link creates nothing. A user's file is written where the link leads.
    void linkInPlaceOfTheFile_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<int>("owner");
        QTest::newRow("program's file, link to a file outside") << false << int(FileOwner::Program);
        QTest::newRow("program's file, dangling link") << true << int(FileOwner::Program);
        QTest::newRow("user's file, link to a file elsewhere") << false << int(FileOwner::User);
        QTest::newRow("user's file, dangling link") << true << int(FileOwner::User);
    }
    void linkInPlaceOfTheFile()
    {
        QFETCH(bool, dangling);
        QFETCH(int, owner);
        QTemporaryDir folder;
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("victim"));
        if (!dangling)
            writeFile(target, "outside");
        const QString path = folder.filePath(QStringLiteral("dravon.mdb"));
        QVERIFY(QFile::link(target, path));
        const QByteArray bytes(3000, 'n');

        QCOMPARE(writeWholeFile(path, bytes, FileOwner(owner)), QString());

        if (FileOwner(owner) == FileOwner::Program) {
            QVERIFY(!QFileInfo(path).isSymLink());
            QCOMPARE(readFile(path), bytes);
            QCOMPARE(QFileInfo::exists(target), !dangling);
            if (!dangling)
                QCOMPARE(readFile(target), QByteArray("outside"));
        } else {
            QVERIFY(QFileInfo(path).isSymLink());
            QCOMPARE(readFile(target), bytes);
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::System).size(), 1);
        QCOMPARE(QDir(outside.path()).entryList(QDir::Files).size(), FileOwner(owner) == FileOwner::User || !dangling ? 1 : 0);
    }

    // A link of the user's with a relative target, in a folder reached through
    // a link: the file written is the one the system reaches, existing or not.
    void userFileThroughARelativeLinkInALinkedFolder_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("target exists") << true;
        QTest::newRow("target to be made") << false;
    }
    void userFileThroughARelativeLinkInALinkedFolder()
    {
        QFETCH(bool, exists);
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("real/docs")));
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("real/shared")));
        QVERIFY(QFile::link(base.filePath(QStringLiteral("real/docs")), base.filePath(QStringLiteral("docs"))));
        const QString reached = base.filePath(QStringLiteral("real/shared/x.rml"));
        if (exists)
            writeFile(reached, "old");
        QVERIFY(QFile::link(QStringLiteral("../shared/x.rml"), base.filePath(QStringLiteral("real/docs/x.rml"))));

        QCOMPARE(writeWholeFile(base.filePath(QStringLiteral("docs/x.rml")), "new", FileOwner::User), QString());

        QCOMPARE(readFile(base.filePath(QStringLiteral("docs/x.rml"))), QByteArray("new"));
        QCOMPARE(readFile(reached), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("shared"))));
    }

    // ".." after a linked folder is the folder above the link's target, as
    // the system reads it, and not the folder the link stands in.
    void dotDotAfterALinkedFolderIsReadAsTheSystemReadsIt()
    {
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("real/docs")));
        QVERIFY(QFile::link(base.filePath(QStringLiteral("real/docs")), base.filePath(QStringLiteral("docs"))));
        const QString typed = base.filePath(QStringLiteral("docs/../x.rml"));
        const QString reached = QFileInfo(base.filePath(QStringLiteral("real"))).canonicalFilePath() + QStringLiteral("/x.rml");

        QCOMPARE(whereLinksLead(typed), reached);
        QCOMPARE(writeWholeFile(typed, "new", FileOwner::User), QString());

        QCOMPARE(readFile(reached), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("x.rml"))));
    }

    // The folder checked is the folder written: one swapped for a link after
    // the check is not followed, by the steps before the rename either. A
    // check's reason writes nothing.
    void writeStaysInTheFolderChecked()
    {
        QTemporaryDir base;
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("docs")));
        QVERIFY(QDir(base.path()).mkpath(QStringLiteral("elsewhere")));
        const QString path = base.filePath(QStringLiteral("docs/list.rxq"));
        writeFile(path, "old");
        const QString checked = base.filePath(QStringLiteral("checked"));
        const auto swap = [&](const WritePlace& place) {
            if (place.name != QLatin1String("list.rxq") || !QDir(base.path()).rename(QStringLiteral("docs"), QStringLiteral("checked"))
                || !QFile::link(base.filePath(QStringLiteral("elsewhere")), base.filePath(QStringLiteral("docs"))))
                return QStringLiteral("the folder could not be swapped");
            return QString();
        };
        const auto mark = [](const WritePlace& place) {
            const int fd = ::openat(place.folder, "marked", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                return QStringLiteral("nothing could be made beside it");
            ::close(fd);
            return QString();
        };
        QBuffer source;
        source.setData("new");
        QVERIFY(source.open(QIODevice::ReadOnly));

        QCOMPARE(copyDeviceToFile(source, path, FileOwner::Resolved, swap, mark), QString());

        QCOMPARE(readFile(checked + QStringLiteral("/list.rxq")), QByteArray("new"));
        QCOMPARE(QDir(checked).entryList(QDir::Files), (QStringList{QStringLiteral("list.rxq"), QStringLiteral("marked")}));
        QCOMPARE(QDir(base.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files), QStringList());

        const auto refuse = [](const WritePlace&) { return QStringLiteral("refused"); };
        QCOMPARE(writeWholeFile(checked + QStringLiteral("/list.rxq"), "never", FileOwner::Resolved, refuse),
                 QStringLiteral("refused"));
        QCOMPARE(readFile(checked + QStringLiteral("/list.rxq")), QByteArray("new"));
        QCOMPARE(QDir(checked).entryList(QDir::Files), (QStringList{QStringLiteral("list.rxq"), QStringLiteral("marked")}));
    }

    // The program's own files only in the folder that QZV started on: once
    // another stands at its name, or none, neither a whole-file write nor the
    // open of a data file reaches it, and the failure says why. Files outside
    // the program folder are written and opened as ever.
    void programFilesOfAMovedFolderAreRefused_data() { test::addSwapRows("program files"); }
    void programFilesOfAMovedFolderAreRefused()
    {
        QFETCH(test::Swap, swap);
        test::TestEnvironment env;
        test::FolderSwap folder(env, swap);
        folder.swap();
        const QString moved = QStringLiteral("the program folder %1 was moved or replaced while QZV was running")
                                  .arg(Program.ProgramFolder);

        const QString written = writeWholeFile(Program.RXQInputPath, "request", FileOwner::Program);
        // Where nothing stands, the folder cannot even be held.
        QCOMPARE(written, swap == test::Swap::MovedAway ? qt_error_string(ENOENT) : moved);
        for (const QString& file : {Program.WorkDBPath, Program.DefaultsDBPath, Program.RXQDBPath}) {
            try {
                Database db(file, Database::Access::ReadOnly);
                QFAIL(qPrintable(file + QStringLiteral(" was opened")));
            } catch (const ProgramFolderMoved& error) {
                QVERIFY(error.isFolderMoved());
                QCOMPARE(error.file(), file);
                QCOMPARE(error.reason(), moved);
            }
        }
        QCOMPARE(folder.contentsAtName(), folder.atName());

        QTemporaryDir outside;
        const QString copy = outside.filePath(QStringLiteral("defaults.mdb"));
        QCOMPARE(copyFileToFile(QStringLiteral(QZV_BUILT_DATA_DIR "/defaults.mdb"), copy, FileOwner::Program), QString());
        QVERIFY(Database(copy, Database::Access::ReadOnly).hasTable(QStringLiteral("Logo")));
    }

    // Only a regular file is opened, and a pipe is found without blocking on it.
    void opensOnlyRegularFiles()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("result.txt"));
        writeFile(file, "0");
        const QString pipe = dir.filePath(QStringLiteral("fw.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QFile opened;
        QVERIFY(openRegularFile(opened, file));
        QCOMPARE(opened.readAll(), QByteArray("0"));
        QFile other;
        QCOMPARE(openRegularFile(other, pipe).found, FileFound::NotRegular);
        QCOMPARE(openRegularFile(other, dir.path()).found, FileFound::NotRegular);
        QCOMPARE(openRegularFile(other, dir.filePath(QStringLiteral("none"))).found, FileFound::Missing);
        QVERIFY(!other.isOpen());
    }

    // A write cut short by a crash leaves its new file under the name the
    // writer gave it: the clean-up knows that name, and no file of another,
    // however like it its name.
    void leftoverOfACutShortWriteIsRemoved()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("list.rxq"));
        writeFile(target, "old");
        const QStringList users{QStringLiteral("list.rxq~"), QStringLiteral("list.rxq.20240601~"),
                                QStringLiteral(".list.rxq.20240601~")};
        for (const QString& name : users)
            writeFile(dir.filePath(name), name.toLatin1());
        const QString leftover = test::cutShortWholeFileWrite(target);
        QVERIFY(!leftover.isEmpty());
        QCOMPARE(QFileInfo(leftover).size(), 50000);

        removeWriteLeftovers(dir.path());

        QVERIFY(!QFileInfo::exists(leftover));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), users.size() + 1);
        for (const QString& name : users)
            QCOMPARE(readFile(dir.filePath(name)), name.toLatin1());
        QCOMPARE(readFile(target), QByteArray("old"));
    }

    // A write, once in place, removes what writes of its name left when cut
    // short, but not the new file of a write of that name still under way
    // (another program's Save of the same file): that one ends as it would.
    void cleanUpLeavesAWriteUnderWay()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("list.rxq"));
        writeFile(target, "old");
        const QString leftover = test::cutShortWholeFileWrite(target);
        QVERIFY(!leftover.isEmpty());
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QString inner = QStringLiteral("not run");
        QStringList afterInner;
        bool nested = false;
        beforeWholeFileWrite() = [&] {
            if (std::exchange(nested, true))
                return;
            inner = writeWholeFile(target, "inner", FileOwner::User);
            afterInner = QDir(dir.path()).entryList(all);
        };
        const QString outer = writeWholeFile(target, "outer", FileOwner::User);
        beforeWholeFileWrite() = {};

        QCOMPARE(inner, QString());
        QCOMPARE(outer, QString());
        QVERIFY(!QFileInfo::exists(leftover));
        // The outer write's new file stayed through the inner write's clean-up.
        QVERIFY(afterInner.removeOne(QStringLiteral("list.rxq")));
        QCOMPARE(afterInner.size(), 1);
        QVERIFY2(isWholeFileTemporary(afterInner.constFirst()) && afterInner.constFirst() != QFileInfo(leftover).fileName(),
                 qPrintable(afterInner.constFirst()));
        QCOMPARE(readFile(target), QByteArray("outer"));
        QCOMPARE(QDir(dir.path()).entryList(all), QStringList{QStringLiteral("list.rxq")});
    }

    void readOnlyFileIsKept()
    {
        if (geteuid() == 0)
            QSKIP("file permissions do not hold for root");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.rxq"));
        writeFile(path, "old");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        const QString reason = writeWholeFile(path, "new", FileOwner::User);
        QVERIFY2(reason.contains(QStringLiteral("is read-only")), qPrintable(reason));
        QCOMPARE(readFile(path), QByteArray("old"));
    }

    void folderThatCannotHoldTheFileIsNamedAsTheReason()
    {
        QTemporaryDir dir;
        const QString reason = writeWholeFile(dir.filePath(QStringLiteral("missing/list.rxq")), "x", FileOwner::Program);
        QVERIFY(!reason.isEmpty());
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));
    }
};

QZV_TEST_APPLESS_MAIN(tst_WholeFile);
#include "tst_wholefile.moc"
