// Start-up: the data files, the start values of the program state and the command line.
#include "core/Database.h"
#include "core/DocumentCheck.h"
#include "core/Documents.h"
#include "core/MainView.h"
#include "core/ProgramFolder.h"
#include "core/ProgramLock.h"
#include "core/ProgramState.h"
#include "app/Startup.h"
#include "app/frmMain.h"
#include "appliance/RXQFile.h"
#include "appliance/RXQTransfer.h"
#include "appliance/frmRXQ.h"
#include "core/frmSplash.h"
#include "tests/support/ChildHolding.h"
#include "tests/support/Immutable.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StandInTool.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <fcntl.h>
#include <grp.h>
#include <linux/magic.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qzv;

namespace {

// Counts the paint events that reach the splash window and its controls.
class SplashPaints final : public QObject {
public:
    SplashPaints() { QCoreApplication::instance()->installEventFilter(this); }
    ~SplashPaints() override { QCoreApplication::instance()->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && qobject_cast<frmSplash*>(widget->window()))
            ++count;
        return false;
    }
};

// Each entry of the folder with the hash of its bytes (empty for a folder).
QStringList contentsOf(const QString& folder)
{
    QStringList seen;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        seen << entry.fileName() + QLatin1Char(' ') + QString::fromLatin1(test::fileHash(entry.filePath()).toHex());
    return seen;
}

// The user that start-up finds owning a folder it refuses as another's.
constexpr uid_t OtherUser = 65534;

QString otherUserName()
{
    const passwd* entry = ::getpwuid(OtherUser);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("user %1").arg(OtherUser);
}

// Who belongs to the group: the users whose primary group it is and the members it lists.
QSet<QByteArray> groupMembers(gid_t group)
{
    QSet<QByteArray> members;
    if (const struct group* entry = ::getgrgid(group))
        for (char** member = entry->gr_mem; *member; ++member)
            members << QByteArray(*member);
    ::setpwent();
    while (const passwd* user = ::getpwent())
        if (user->pw_gid == group)
            members << QByteArray(user->pw_name);
    ::endpwent();
    return members;
}

// A group that the running user may give a folder: its own primary group
// when that holds it alone, else one of several members; none when this
// system has no such group for the user.
std::optional<gid_t> groupToGive(bool usersAlone)
{
    const passwd* user = ::getpwuid(::geteuid());
    if (!user)
        return std::nullopt;
    const QSet<QByteArray> alone{QByteArray(user->pw_name)};
    if (usersAlone)
        return groupMembers(user->pw_gid) == alone ? std::optional<gid_t>(user->pw_gid) : std::nullopt;
    QList<gid_t> groups;
    if (::geteuid() == 0) {   // root may give any group
        ::setgrent();
        while (const struct group* entry = ::getgrent())
            groups << entry->gr_gid;
        ::endgrent();
    } else {
        groups << ::getegid();
        gid_t more[256];
        const int count = ::getgroups(256, more);
        for (int i = 0; i < count; ++i)
            groups << more[i];
    }
    for (const gid_t group : groups)
        if (groupMembers(group).size() > 1)
            return group;
    return std::nullopt;
}

// Runs `then` (when given) as the splash window is first exposed.
class SplashExposed final : public QObject {
public:
    explicit SplashExposed(std::function<void()> then) : then_(std::move(then))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~SplashExposed() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && then_) {
            const auto* window = qobject_cast<QWindow*>(watched);
            const frmSplash* splash = splashWindow();
            if (window && splash && window == splash->windowHandle() && window->isExposed())
                std::exchange(then_, {})();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

// Stands for a real box: the box runs the event loop while it is up, and the
// main window is closed meanwhile, in the box's last turn of the loop or in one
// before. Answers OK.
class BoxClosingTheMainWindow final : public DialogBackend {
public:
    explicit BoxClosingTheMainWindow(bool lastTurn) : lastTurn_(lastTurn) {}
    MsgAnswer message(const MessageRequest& request) override
    {
        shown << request.text;
        QEventLoop loop;
        QMetaObject::invokeMethod(
            &loop,
            [&loop, this] {
                if (frmMain* main = frmMain::instance())
                    main->close();
                if (lastTurn_)
                    loop.quit();
                else
                    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        loop.exec();
        return MsgAnswer::Ok;
    }
    std::optional<FileChoice> file(const FileDialogRequest&) override { return std::nullopt; }

    QStringList shown;

private:
    bool lastTurn_;
};

void closeMainWindow()
{
    if (frmMain* main = frmMain::instance()) {
        main->close();
        delete main;
    }
}

// What a running copy puts in its lock file: its process id first.
QByteArray lockLines(qint64 pid) { return QByteArray::number(pid) + "\nQZV\nhost\n"; }

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Another process holding the kernel lock on the file, as a running copy
// does, until the object goes; filled, its file names it.
class LockHolder {
public:
    explicit LockHolder(const QString& path, bool filled = true)
        : child_([name = QFile::encodeName(path), filled] {
              const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
              const QByteArray lines = filled ? lockLines(getpid()) : QByteArray();
              return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && ftruncate(fd, 0) == 0
                     && write(fd, lines.constData(), size_t(lines.size())) == lines.size();
          })
    {
    }
    bool holds() const { return child_.holds(); }

private:
    test::ChildHolding child_;
};

// Whether another process could take the kernel lock on the file, or folder, now.
bool lockableByAnother(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        _exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initTestApplication();
        startupTimings().splashPauseSecs = 0;   // the splash window's second is not what these tests look at
    }
    void cleanup()
    {
        closeMainWindow();
        setShippedFolder({});
        fileSystemTypeOverride() = {};
    }

    void startsWithEmptyDocument()
    {
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);   // left over from the previous run
            work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical) VALUES (7)"));
            // Tables that no reset touches: only the file copy empties them.
            work.exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 64)"));
            work.exec(QStringLiteral("UPDATE Aux_Labels SET label = 'OLD', InsVal = 1"));
            Database rxq(Program.RXQDBPath);
            rxq.exec(QStringLiteral("INSERT INTO RXQ (ChassisID, HVMNVRAMVer, page) VALUES (0, 255, 64)"));
        }
        Program.RXQIPAddr = QStringLiteral("10.0.0.9");
        signal(SIGXFSZ, SIG_DFL);
        test::DialogScript dialogs;
        QVERIFY(Main({QStringLiteral("qzv")}));

        // A write past a file-size limit fails with its reason instead of ending the program.
        struct sigaction fileSize {};
        QCOMPARE(sigaction(SIGXFSZ, nullptr, &fileSize), 0);
        QVERIFY(fileSize.sa_handler == SIG_IGN);
        frmMain* main = frmMain::instance();
        QVERIFY(main);
        QVERIFY(main->isVisible());
        QVERIFY(!splashWindow());
        QCOMPARE(Program.WorkDBPath, env.path(QStringLiteral("dravon.mdb")));
        QCOMPARE(Program.RXQConfigPath, env.path(QStringLiteral("RXQ/config.rxq")));
        QCOMPARE(Program.RXQInputPath, env.path(QStringLiteral("RXQ/input.txt")));
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")), 0);
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("raw")), 0);
        const QString auxSql = QStringLiteral("SELECT quote(label)||quote(InsVal) FROM Aux_Labels ORDER BY rowid");
        QCOMPARE(test::column(Program.WorkDBPath, auxSql), test::column(Program.EmptyDBPath, auxSql));
        QCOMPARE(Database(Program.RXQDBPath).rowCount(QStringLiteral("RXQ")), 0);
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.20.1.120"));
        QVERIFY(Program.RXQListSaved);
        QVERIFY(!Program.RXQListHasMap);
        QVERIFY(Program.Saved);
        QVERIFY(!Program.MapPresent);
        QVERIFY(!Program.InstallPresent);
        QVERIFY(Program.AutoTemp);
        QVERIFY(!Program.AutoTempSuspended);
        QVERIFY(!Program.FactoryMode);
        QCOMPARE(Program.ChassisID, 0);
        QCOMPARE(Program.HVMNVRAMVer, 255);
        QCOMPARE(Program.SelLogical, QStringLiteral("0"));
        QCOMPARE(Program.RMLFileTitle, QString());
        QVERIFY(!mainView().timer2Active());
        QVERIFY(mainView().panel(QStringLiteral("Settings")).startsWith(QStringLiteral("Settings: COM")));
        QCOMPARE(main->lblChannelEntries->text(), QStringLiteral("0"));
        // A fresh document: closing asks nothing.
        QVERIFY(main->close());
    }

    // The last session's write was cut short: its journal is thrown away with
    // the old working database, never replayed into the fresh copy, and a
    // document saved then opens again.
    void startsFromEmptyBesideAHotJournal()
    {
        test::TestEnvironment env;
        {
            // A transaction too large for its cache writes into the file before it commits.
            const QString scratch = env.path(QStringLiteral("scratch.mdb"));
            QVERIFY(QFile::copy(Program.WorkDBPath, scratch));
            Database db(scratch);
            // What the journal keeps, and a replay would bring back: rows of tables no reset touches.
            db.exec(QStringLiteral("INSERT INTO raw (Command, page) SELECT 243, MenuNum FROM Install"));
            db.exec(QStringLiteral("UPDATE Aux_Labels SET label = 'OLD', InsVal = 1"));
            db.exec(QStringLiteral("PRAGMA cache_size = 1"));
            db.exec(QStringLiteral("BEGIN"));
            db.exec(QStringLiteral("DELETE FROM raw"));
            db.exec(QStringLiteral("UPDATE Install SET Caption = hex(randomblob(600)), InsVal = 9"));
            QVERIFY(QFileInfo(scratch + QStringLiteral("-journal")).size() > 0);
            QFile::remove(Program.WorkDBPath);
            QVERIFY(QFile::copy(scratch, Program.WorkDBPath));
            QVERIFY(QFile::copy(scratch + QStringLiteral("-journal"), Program.WorkDBPath + QStringLiteral("-journal")));
            db.exec(QStringLiteral("ROLLBACK"));
        }
        test::DialogScript dialogs;
        QVERIFY(Main({QStringLiteral("qzv")}));

        QVERIFY(!QFileInfo::exists(Program.WorkDBPath + QStringLiteral("-journal")));
        QCOMPARE(documentProblem(Program.WorkDBPath), QString());
        for (const QString& sql : {QStringLiteral("SELECT quote(InsVal)||quote(Caption) FROM Install ORDER BY rowid"),
                                   QStringLiteral("SELECT COUNT(*) FROM raw"),
                                   QStringLiteral("SELECT quote(label)||quote(InsVal) FROM Aux_Labels ORDER BY rowid"),
                                   QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")})
            QCOMPARE(test::column(Program.WorkDBPath, sql), test::column(Program.EmptyDBPath, sql));
        const QString saved = env.path(QStringLiteral("k.rml"));
        dialogs.expectFile(saved);
        Save_RML();
        QVERIFY(dialogs.verify());
        QVERIFY(!Program.RMLSaveCancelled);
        QVERIFY(openDocument(saved));
    }

    // A change to a data file cut short by a crash leaves a hot journal: the
    // next start rolls it back and comes up on the file as it was.
    void startsBesideAHotJournalOfADataFile_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"empty.mdb", "defaults.mdb", "report.mdb", "RXQ.mdb"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void startsBesideAHotJournalOfADataFile()
    {
        QFETCH(QString, name);
        test::TestEnvironment env;
        const QString file = env.path(name);
        const QString tablesSql = QStringLiteral("SELECT name FROM sqlite_master ORDER BY name");
        const QVariantList tables = test::column(file, tablesSql);
        test::cutShortWrite(file);
        test::DialogScript dialogs;

        QVERIFY(Main({QStringLiteral("qzv")}));

        QVERIFY(dialogs.verify());
        QVERIFY(!QFileInfo::exists(file + QStringLiteral("-journal")));
        QCOMPARE(test::column(file, tablesSql), tables);
        QCOMPARE(test::column(file, QStringLiteral("PRAGMA quick_check")), QVariantList{QStringLiteral("ok")});
    }

    // Another user who can write the program folder may put links there: none
    // makes the start write or create anything outside the folder. The working
    // database, copied anew, takes the link's place; a data file, which the
    // program would change in place, is refused by name.
    void linksInTheProgramFolderReachNothingOutside_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<QString>("refusal");   // empty: the program starts
        QTest::newRow("working database linked to a file outside") << "dravon.mdb" << false << "";
        QTest::newRow("working database a dangling link") << "dravon.mdb" << true << "";
        QTest::newRow("data file linked to a file outside") << "report.mdb" << false
                                                            << "report.mdb cannot be used: it is a link to ";
        QTest::newRow("data file a dangling link") << "RXQ.mdb" << true << "RXQ.mdb cannot be used: it is a link to ";
        QTest::newRow("RXQ folder linked to a folder outside") << "RXQ" << false << "The folder RXQ in the program folder ";
        QTest::newRow("journal of the working database a dangling link") << "dravon.mdb-journal" << true << "";
        QTest::newRow("journal of a data file linked to a file outside")
            << "report.mdb-journal" << false << "report.mdb cannot be used: its journal ";
    }
    void linksInTheProgramFolderReachNothingOutside()
    {
        QFETCH(QString, name);
        QFETCH(bool, dangling);
        QFETCH(QString, refusal);
        test::TestEnvironment env;
        QTemporaryDir outside;
        const QString path = env.path(name);
        const QString target = outside.filePath(QStringLiteral("victim"));
        if (name == QLatin1String("RXQ")) {
            QVERIFY(QDir(path).removeRecursively());
            QVERIFY(QDir().mkpath(target));
        } else if (dangling) {
            QFile::remove(path);
        } else if (QFileInfo::exists(path)) {
            QVERIFY(QFile::rename(path, target));
        } else {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("outside");
        }
        QVERIFY(QFile::link(target, path));
        const auto outsideNow = [&outside] { return contentsOf(outside.path()); };
        const QStringList before = outsideNow();
        test::DialogScript dialogs;
        if (!refusal.isEmpty())
            dialogs.expectAny(MsgAnswer::Ok);

        QCOMPARE(Main({QStringLiteral("qzv")}), refusal.isEmpty());

        QVERIFY(dialogs.verify());
        const bool journal = name.endsWith(QLatin1String("-journal"));
        if (!refusal.isEmpty()) {
            const QString text = dialogs.shown().constFirst().text;
            QVERIFY2(text.contains(refusal), qPrintable(text));
            QVERIFY2(journal || text.contains(QDir::toNativeSeparators(target)), qPrintable(text));
        } else if (journal) {
            QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
        } else {
            QVERIFY(!QFileInfo(path).isSymLink());
            QCOMPARE(documentProblem(path), QString());
        }
        QCOMPARE(outsideNow(), before);
    }

    // Whoever else can change the program folder, its RXQ folder or the tool
    // decides what the program writes and runs as its user. Such a folder is
    // refused at start, before anything is written in it; a tool, or either
    // folder, changed after the start is refused by the Write, which then
    // removes, writes and runs nothing there.
    void foldersOthersCanChangeAreRefused_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");   // %1 the program folder, %2 a folder outside, %3 the other user
        const QString start = QStringLiteral(" Whoever can change it can change what QZV runs and writes as you. %1."
                                             " QZV cannot start.");
        const QString write = QStringLiteral(" Whoever can change it can change what QZV runs and writes as you. %1."
                                             " Nothing was sent to the RXQ.");
        QTest::newRow("program folder of mode 0777")
            << "folder 0777"
            << "The program folder %1 cannot be used: its group and others can write it (mode 0777)." +
                   start.arg("Make it yours alone: chmod go-w %1");
        QTest::newRow("program folder a group of several can write")
            << "folder 0770 shared group"
            << "The program folder %1 cannot be used: its group can write it (mode 0770)." +
                   start.arg("Make it yours alone: chmod go-w %1");
        QTest::newRow("program folder of mode 0777, its group the user's own")
            << "folder 0777 own group"
            << "The program folder %1 cannot be used: its group and others can write it (mode 0777)." +
                   start.arg("Make it yours alone: chmod go-w %1");
        // Where chmod cannot help, the box says what can.
        const QString disk = QStringLiteral("Neither chmod nor chown can change that on such a disk: mount it with the "
                                            "options uid=%4,umask=022, or set QZV_PROGRAM_DIR to a folder on another disk");
        QTest::newRow("program folder on a vfat disk")
            << "folder 0777 on vfat"
            << "The program folder %1 cannot be used: it is on a disk without Unix permissions (vfat), where its "
               "group and others can write it (mode 0777)." + start.arg(disk);
        QTest::newRow("RXQ folder on an exFAT disk")
            << "RXQ 0777 on exFAT"
            << "The folder RXQ in the program folder %1 cannot be used: it is on a disk without Unix permissions "
               "(exFAT), where its group and others can write it (mode 0777)." + start.arg(disk);
        QTest::newRow("RXQ folder a group of several can write")
            << "RXQ 0770 shared group"
            << "The folder RXQ in the program folder %1 cannot be used: its group can write it (mode 0770)." +
                   start.arg("Make it yours alone: chmod go-w %1/RXQ");
        QTest::newRow("program folder of another user")
            << "folder of another user"
            << "The program folder %1 cannot be used: it belongs to %3, not to you (root)." +
                   start.arg("Use one of your own, or make it yours: chown root %1");
        QTest::newRow("RXQ folder of mode 0777")
            << "RXQ 0777"
            << "The folder RXQ in the program folder %1 cannot be used: its group and others can write it (mode 0777)." +
                   start.arg("Make it yours alone: chmod go-w %1/RXQ");
        QTest::newRow("tool others can write")
            << "tool 0702"
            << "The appliance tool %1/RXQ/rxqcmd.exe cannot be used: others can write it (mode 0702)." +
                   write.arg("Make it yours alone: chmod go-w %1/RXQ/rxqcmd.exe");
        QTest::newRow("tool of another user")
            << "tool of another user"
            << "The appliance tool %1/RXQ/rxqcmd.exe cannot be used: it belongs to %3, not to you (root)." +
                   write.arg("Use one of your own, or make it yours: chown root %1/RXQ/rxqcmd.exe");
        QTest::newRow("tool a link to one outside")
            << "tool a link"
            << "The appliance tool %1/RXQ/rxqcmd.exe cannot be used: it is a link to %2/rxqcmd.exe, not a file of its "
               "own. Nothing was sent to the RXQ.";
        QTest::newRow("RXQ replaced by a link after the start")
            << "RXQ a link"
            << "The folder %1/RXQ cannot be used: it is a link to %2/RXQ, not a folder of its own. Nothing was sent "
               "to the RXQ.";
        QTest::newRow("RXQ replaced by another folder after the start")
            << "RXQ another folder"
            << "The folder %1/RXQ cannot be used: another folder has taken its place since QZV started. Nothing was "
               "sent to the RXQ.";
        QTest::newRow("program folder opened to others after the start")
            << "program folder 0777"
            << "The program folder %1 cannot be used: its group and others can write it (mode 0777)." +
                   write.arg("Make it yours alone: chmod go-w %1");
        // As every write there: another copy's folder may stand at the name.
        QTest::newRow("program folder replaced by another folder after the start")
            << "program folder another folder"
            << "The program folder %1 was moved or replaced while QZV was running. Nothing was written. Please start "
               "QZV again.";
        QTest::newRow("program folder moved away after the start")
            << "program folder moved away"
            << "The program folder %1 was moved or replaced while QZV was running. Nothing was written. Please start "
               "QZV again.";
    }
    void foldersOthersCanChangeAreRefused()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        if (change.endsWith(QLatin1String("another user")) && ::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        test::TestEnvironment env;
        QTemporaryDir outside;
        const QByteArray folder = QFile::encodeName(env.folder());
        const QString rxq = env.path(QStringLiteral("RXQ"));
        const QString text = QString(refusal)
                                 .replace(QStringLiteral("%1"), QDir::toNativeSeparators(env.folder()))
                                 .replace(QStringLiteral("%2"), QDir::toNativeSeparators(outside.path()))
                                 .replace(QStringLiteral("%3"), otherUserName())
                                 .replace(QStringLiteral("%4"), QString::number(::geteuid()));
        test::DialogScript dialogs;
        if (change.startsWith(QLatin1String("folder")) || change.startsWith(QLatin1String("RXQ 0"))) {
            const QByteArray changed = change.startsWith(QLatin1String("RXQ")) ? QFile::encodeName(rxq) : folder;
            if (change == QLatin1String("folder of another user")) {
                QCOMPARE(::chown(changed.constData(), OtherUser, OtherUser), 0);
            } else {
                if (change.endsWith(QLatin1String("group"))) {
                    const std::optional<gid_t> group = groupToGive(change.endsWith(QLatin1String("own group")));
                    if (!group)
                        QSKIP("no such group for this user here");
                    QCOMPARE(::chown(changed.constData(), uid_t(-1), *group), 0);
                }
                QCOMPARE(::chmod(changed.constData(), change.contains(QLatin1String("0770")) ? 0770 : 0777), 0);
            }
            // What such a disk reports, for the folder changed alone.
            const long type = change.endsWith(QLatin1String("vfat"))    ? MSDOS_SUPER_MAGIC
                              : change.endsWith(QLatin1String("exFAT")) ? EXFAT_SUPER_MAGIC
                                                                        : 0;
            if (type != 0)
                fileSystemTypeOverride() = [type, changed](const QString& path) {
                    return QFile::encodeName(path) == changed ? type : 0;
                };
            const QStringList before = contentsOf(env.folder());
            dialogs.expect(text, MsgAnswer::Ok, QStringLiteral("QZV"));

            QVERIFY(!Main({QStringLiteral("qzv")}));

            QVERIFY(dialogs.verify());
            QCOMPARE(contentsOf(env.folder()), before);
            QVERIFY(!frmMain::instance());
            return;
        }
        QVERIFY(Main({QStringLiteral("qzv")}));
        // The tool, ready to answer, and a result of an earlier run that a Write would remove.
        const auto equip = [](const QString& folder) {
            const test::StandInTool tool(folder);
            QFile stale(tool.path(QStringLiteral("result.txt")));
            return tool.install() && tool.answer(QStringLiteral("0")) && stale.open(QIODevice::WriteOnly) &&
                   stale.write("2") == 1;
        };
        QVERIFY(equip(rxq));
        // Shown before the change: its list is read from the folder as it was.
        frmRXQ* window = showApplianceWindow();
        const QString tool = rxq + QLatin1Char('/') + RXQToolName;
        const QByteArray toolName = QFile::encodeName(tool);
        if (change == QLatin1String("tool 0702")) {
            QCOMPARE(::chmod(toolName.constData(), 0702), 0);
        } else if (change == QLatin1String("tool of another user")) {
            QCOMPARE(::chown(toolName.constData(), OtherUser, OtherUser), 0);
        } else if (change == QLatin1String("tool a link")) {
            QVERIFY(QDir().rename(tool, outside.filePath(RXQToolName)));
            QVERIFY(QFile::link(outside.filePath(RXQToolName), tool));
        } else if (change == QLatin1String("program folder 0777")) {
            QCOMPARE(::chmod(folder.constData(), 0777), 0);
        } else if (change == QLatin1String("program folder moved away")) {
            QVERIFY(QDir().rename(env.folder(), outside.filePath(QStringLiteral("program"))));
        } else if (change == QLatin1String("program folder another folder")) {
            // A folder of the user's own, holding what the first held, but not the one checked at start.
            const QDir moved(outside.filePath(QStringLiteral("program")));
            QVERIFY(QDir().rename(env.folder(), moved.path()));
            QVERIFY(QDir().mkdir(env.folder()));
            QVERIFY(QFile::setPermissions(env.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            for (const QString& name : moved.entryList(QDir::Files))
                QVERIFY(QFile::copy(moved.filePath(name), env.path(name)));
            QVERIFY(QDir().mkdir(rxq));
            QVERIFY(QFile::setPermissions(rxq, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            QVERIFY(equip(rxq));
        } else {
            QVERIFY(QDir().rename(rxq, outside.filePath(QStringLiteral("RXQ"))));
            if (change == QLatin1String("RXQ a link")) {
                QVERIFY(QFile::link(outside.filePath(QStringLiteral("RXQ")), rxq));
            } else {   // a folder of the user's own, but not the one checked at start
                QVERIFY(QDir().mkdir(rxq));
                QVERIFY(QFile::setPermissions(rxq, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
                QVERIFY(equip(rxq));
            }
        }
        const QString reached = QFileInfo(rxq).canonicalFilePath();
        const QStringList before = contentsOf(reached);
        const QStringList outsideBefore = contentsOf(outside.path());
        const bool moved = change.startsWith(QLatin1String("program folder moved")) ||
                           change == QLatin1String("program folder another folder");
        dialogs.expect(text, MsgAnswer::Ok, moved ? DefaultTitle : QStringLiteral("RXQ Unchanged"));

        window->cmdWrite_RXQ_Click();

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().constFirst().icon, MsgIcon::Exclamation);
        QCOMPARE(contentsOf(reached), before);
        QCOMPARE(contentsOf(outside.path()), outsideBefore);
        QCOMPARE(QFileInfo::exists(env.folder()), change != QLatin1String("program folder moved away"));
        closeApplianceWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A folder or tool that a user with a group of their own makes under umask
    // 002 can be written by that group, which holds the user alone: it is
    // theirs as much as one of mode 0755, and the program starts and runs the tool.
    void foldersOfTheUsersOwnGroupAreAccepted_data()
    {
        QTest::addColumn<QString>("changed");
        QTest::newRow("program folder") << "";
        QTest::newRow("RXQ folder") << "RXQ";
        QTest::newRow("tool") << "RXQ/rxqcmd.exe";
    }
    void foldersOfTheUsersOwnGroupAreAccepted()
    {
        QFETCH(QString, changed);
        const std::optional<gid_t> group = groupToGive(true);
        if (!group)
            QSKIP("the user's own group has other members here");
        test::TestEnvironment env;
        const test::StandInTool tool(env.path(QStringLiteral("RXQ")));
        QVERIFY(tool.install() && tool.answer(QStringLiteral("0")));
        const QByteArray path = QFile::encodeName(changed.isEmpty() ? env.folder() : env.path(changed));
        QCOMPARE(::chown(path.constData(), uid_t(-1), *group), 0);
        QCOMPARE(::chmod(path.constData(), 0775), 0);
        test::DialogScript dialogs;
        QVERIFY(Main({QStringLiteral("qzv")}));
        QVERIFY(dialogs.verify());
        dialogs.expect(QStringLiteral("RXQ Configuration File Transfer to RXQ, Successful."), MsgAnswer::Ok,
                       QStringLiteral("RXQ Updated"));

        showApplianceWindow()->cmdWrite_RXQ_Click();

        QVERIFY(dialogs.verify());
        QCOMPARE(tool.runs(), 1);
        closeApplianceWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The folders start-up makes are closed to others whatever the umask.
    void madeFoldersAreClosedToOthers()
    {
        test::TestEnvironment env;
        const QString folder = env.path(QStringLiteral("made/program"));
        qputenv("QZV_PROGRAM_DIR", QFile::encodeName(folder));
        setShippedFolder(env.folder());
        const mode_t previous = ::umask(0);
        const auto restore = qScopeGuard([previous] { ::umask(previous); });
        test::DialogScript dialogs;

        QVERIFY(Main({QStringLiteral("qzv")}));

        QVERIFY(dialogs.verify());
        for (const QString& made : {env.path(QStringLiteral("made")), folder, folder + QStringLiteral("/RXQ")}) {
            struct stat status {};
            QCOMPARE(::stat(QFile::encodeName(made).constData(), &status), 0);
            QCOMPARE(status.st_mode & 07777, mode_t(0755));
        }
    }

    // A pipe beside the program's files, or in a data file's place, is found
    // without waiting on it: beside the working database it goes with the old
    // file; a data file, or one beside it, is refused by name.
    void pipesInTheProgramFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");   // empty: the program starts
        QTest::newRow("journal of the working database") << "dravon.mdb-journal" << "";
        QTest::newRow("-shm of the working database") << "dravon.mdb-shm" << "";
        QTest::newRow("a data file") << "defaults.mdb" << "defaults.mdb cannot be used: it is not a regular file";
        QTest::newRow("journal of a data file") << "report.mdb-journal" << "report.mdb cannot be used: its journal ";
        QTest::newRow("-wal of a data file") << "empty.mdb-wal" << "empty.mdb cannot be used: its journal ";
        QTest::newRow("-shm of a data file") << "RXQ.mdb-shm" << "RXQ.mdb cannot be used: its journal ";
    }
    void pipesInTheProgramFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        test::TestEnvironment env;
        const QString path = env.path(name);
        QFile::remove(path);
        QVERIFY(test::makePipe(path));
        test::DialogScript dialogs;
        if (!refusal.isEmpty())
            dialogs.expectAny(MsgAnswer::Ok);
        bool started = false;
        {
            const test::PipeWatchdog watchdog(path);
            started = Main({QStringLiteral("qzv")});
            QVERIFY2(!watchdog.waitedOn(), "an open waited on the pipe");
        }
        QCOMPARE(started, refusal.isEmpty());
        QVERIFY(dialogs.verify());
        if (refusal.isEmpty()) {
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(frmMain::instance()->isVisible());
        } else {
            const QString text = dialogs.shown().constFirst().text;
            QVERIFY2(text.contains(refusal) && text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        }
    }

    // A crash in the middle of a whole-file write leaves the new file beside
    // its target: the next start removes those of the program folder and of
    // RXQ, a link as itself, and nothing else, however like theirs its name: a
    // user's backup there stays byte for byte, and so does the new file of a
    // write under way.
    void startRemovesLeftoversOfCutShortWrites_data()
    {
        QTest::addColumn<QString>("name");   // for "cut short" the target of the write
        QTest::addColumn<QString>("kind");   // "cut short", "file", "link", "folder", "pipe" or "held"
        QTest::addColumn<bool>("removed");
        QTest::newRow("cut short beside a user's document") << "hotel.rml" << "cut short" << true;
        QTest::newRow("cut short in RXQ") << "RXQ/config.rxq" << "cut short" << true;
        QTest::newRow("beside the working database") << ".dravon.mdb.qzv-0123abcd~" << "file" << true;
        QTest::newRow("beside a kept copy") << ".dravon.mdb.before-open.qzv-89abcdef~" << "file" << true;
        QTest::newRow("a link, removed as itself") << "RXQ/.input.txt.qzv-7654abcd~" << "link" << true;
        QTest::newRow("a user's dated backup") << "hotel.rml.20240601~" << "file" << false;
        QTest::newRow("a user's dated backup in RXQ") << "RXQ/lobby.rxq.20240601~" << "file" << false;
        QTest::newRow("a hidden dated backup") << ".hotel.rml.20240601~" << "file" << false;
        QTest::newRow("not hidden") << "notes.qzv-0123abcd~" << "file" << false;
        QTest::newRow("a folder") << ".notes.qzv-0123abcd~" << "folder" << false;
        QTest::newRow("a pipe") << ".notes.qzv-0123abcd~" << "pipe" << false;
        // Another copy's Save of a document into this folder, held by its writer's lock.
        QTest::newRow("a write under way") << ".hotel.rml.qzv-0123abcd~" << "held" << false;
        QTest::newRow("capitals") << ".notes.qzv-0123ABCD~" << "file" << false;
        QTest::newRow("seven digits") << ".notes.qzv-0123abc~" << "file" << false;
        QTest::newRow("nine digits") << ".notes.qzv-0123abcde~" << "file" << false;
        QTest::newRow("not hexadecimal") << ".notes.qzv-0123abcg~" << "file" << false;
        QTest::newRow("no tilde") << ".notes.qzv-0123abcd" << "file" << false;
        QTest::newRow("another mark") << ".notes.qzw-0123abcd~" << "file" << false;
        QTest::newRow("no name before the mark") << ".qzv-0123abcd~" << "file" << false;
        QTest::newRow("in a folder of the user's") << "backups/.dravon.mdb.qzv-0123abcd~" << "file" << false;
    }
    void startRemovesLeftoversOfCutShortWrites()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        test::TestEnvironment env;
        QTemporaryDir outside;
        QString path = env.path(name);
        const QString victim = outside.filePath(QStringLiteral("victim"));
        const QByteArray bytes = "the user's " + name.toLatin1();
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("pipe")) {
            QVERIFY(test::makePipe(path));
        } else {
            QFile file(kind == QLatin1String("link") ? victim : path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(victim, path));
        QFile underWay(path);
        if (kind == QLatin1String("held")) {
            QVERIFY(underWay.open(QIODevice::ReadOnly));
            QCOMPARE(::flock(underWay.handle(), LOCK_EX | LOCK_NB), 0);
        }
        const QString target = path;
        if (kind == QLatin1String("cut short")) {
            path = test::cutShortWholeFileWrite(target);
            QVERIFY(!path.isEmpty());
        }
        test::DialogScript dialogs;

        QVERIFY(Main({QStringLiteral("qzv")}));

        QVERIFY(dialogs.verify());
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
        if (kind == QLatin1String("link"))
            QCOMPARE(fileBytes(victim), bytes);
        if (kind == QLatin1String("cut short") || ((kind == QLatin1String("file") || kind == QLatin1String("held")) && !removed))
            QCOMPARE(fileBytes(target), bytes);
    }

    // A lock file is stale exactly when no process holds its kernel lock,
    // whatever it holds and however young it is: the start takes it over where
    // it stands. One that a process holds is a running copy, even before that
    // copy has filled it.
    void lockIsStaleExactlyWhenNoProcessHoldsIt_data()
    {
        QTest::addColumn<QByteArray>("lock");
        QTest::addColumn<int>("ageSecs");
        QTest::addColumn<bool>("held");
        QTest::newRow("empty, as a power cut leaves it") << QByteArray() << 60 << false;
        QTest::newRow("garbage") << QByteArray("\x01\xfe not a lock\n\n") << 60 << false;
        QTest::newRow("empty, made a moment ago") << QByteArray() << 0 << false;
        // Process 1 always runs; a crashed copy's number may be another program's by now.
        QTest::newRow("left by a crashed copy, naming a live process") << lockLines(1) << 0 << false;
        QTest::newRow("held by a running copy") << QByteArray("filled") << 60 << true;
        QTest::newRow("held by a copy starting now, still empty") << QByteArray() << 0 << true;
    }
    void lockIsStaleExactlyWhenNoProcessHoldsIt()
    {
        QFETCH(QByteArray, lock);
        QFETCH(int, ageSecs);
        QFETCH(bool, held);
        test::TestEnvironment env;
        std::optional<LockHolder> otherCopy;
        if (held) {
            QVERIFY(otherCopy.emplace(Program.LockPath, !lock.isEmpty()).holds());
        } else {
            QFile file(Program.LockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(lock), lock.size());
        }
        {
            QFile file(Program.LockPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime));
        }
        const QByteArray before = fileBytes(Program.LockPath);
        test::DialogScript dialogs;
        if (held) {
            dialogs.expect(QStringLiteral("QZV is already running. Only one copy of the program can use the folder %1.")
                               .arg(QDir::toNativeSeparators(env.folder())),
                           MsgAnswer::Ok, QStringLiteral("QZV"));
            QVERIFY(!Main({QStringLiteral("qzv")}));
            QVERIFY(dialogs.verify());
            QCOMPARE(fileBytes(Program.LockPath), before);
            return;
        }
        QVERIFY(Main({QStringLiteral("qzv")}));
        QVERIFY(dialogs.verify());
        QVERIFY(fileBytes(Program.LockPath).startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        QVERIFY(!lockableByAnother(Program.LockPath));
        QVERIFY(!lockableByAnother(env.folder()));
    }

    // Copies starting at once on a stale lock: exactly one of them runs, the
    // others are told that one does.
    void startsAtOnceOnAStaleLockLetOneRun()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;   // each start answers its own box, in its own process
        constexpr int Rounds = 20;
        constexpr int Starts = 3;
        for (int round = 0; round < Rounds; ++round) {
            {
                QFile stale(Program.LockPath);
                QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
                stale.write(round % 2 ? QByteArray() : lockLines(999999999));
                QVERIFY(stale.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
            }
            int go[2];
            int results[2];
            int done[2];
            QVERIFY(pipe(go) == 0 && pipe(results) == 0 && pipe(done) == 0);
            QList<pid_t> children;
            for (int start = 0; start < Starts; ++start) {
                const pid_t child = fork();
                if (child == 0) {
                    ::close(go[1]);
                    ::close(results[0]);
                    ::close(done[1]);
                    char c = 0;
                    if (read(go[0], &c, 1) != 0)   // all go at once, when the pipe closes
                        _exit(1);
                    c = lockProgramFolder() ? 'y'
                        : dialogs.shown().value(0).text.contains(QStringLiteral("already running")) ? 'r'
                                                                                                   : 'n';
                    if (write(results[1], &c, 1) != 1 || read(done[0], &c, 1) < 0)
                        _exit(1);
                    _exit(0);   // the winner holds the lock until the others have tried
                }
                children << child;
            }
            ::close(go[0]);
            ::close(results[1]);
            ::close(done[0]);
            ::close(go[1]);
            QByteArray outcomes;
            for (char c = 0; outcomes.size() < Starts && read(results[0], &c, 1) == 1;)
                outcomes += c;
            ::close(results[0]);
            ::close(done[1]);
            for (const pid_t child : children)
                waitpid(child, nullptr, 0);
            std::sort(outcomes.begin(), outcomes.end());
            QCOMPARE(outcomes, QByteArray("rry"));
        }
        QVERIFY(lockableByAnother(Program.LockPath));
        QVERIFY(lockableByAnother(env.folder()));
    }

    // The folder stays locked for the running copy's whole life, whatever
    // becomes of the lock file: a second start is told that a copy runs, and
    // leaves the working database of that copy as it is. A lock file that is
    // a hard link, which may be anyone's file, is never written.
    void lockHoldsWhateverBecomesOfItsFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("running");
        QTest::newRow("removed while a copy runs") << "removed" << true;
        QTest::newRow("replaced by another file while a copy runs") << "replaced" << true;
        QTest::newRow("replaced by a hard link while a copy runs") << "hard link" << true;
        QTest::newRow("a hard link before a start") << "hard link" << false;
    }
    void lockHoldsWhateverBecomesOfItsFile()
    {
        QFETCH(QString, change);
        QFETCH(bool, running);
        test::TestEnvironment env;
        QTemporaryDir outside;
        const QString users = outside.filePath(QStringLiteral("notes.txt"));
        {
            QFile file(users);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("the user's notes\n");
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        }
        const QStringList usersBefore = contentsOf(outside.path());
        const QFileDevice::Permissions usersMode = QFileInfo(users).permissions();
        test::DialogScript dialogs;   // before the copy forks: a box there is scripted, never a real one
        std::optional<test::ChildHolding> copy;
        if (running) {
            QVERIFY(copy.emplace([] { return lockProgramFolder(); }).holds());
            Database(Program.WorkDBPath).exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 64)"));
        }
        if (change == QLatin1String("replaced")) {
            const QString other = env.path(QStringLiteral("other"));
            QFile file(other);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(lockLines(1));
            file.close();
            QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(Program.LockPath).constData()), 0);
        } else {
            QFile::remove(Program.LockPath);
            if (change == QLatin1String("hard link") && ::link(QFile::encodeName(users).constData(),
                                                                QFile::encodeName(Program.LockPath).constData()) != 0)
                QSKIP("no hard link can be made here");
        }
        const QStringList before = contentsOf(env.folder());
        const QString folder = QDir::toNativeSeparators(env.folder());
        dialogs.expect(running ? QStringLiteral("QZV is already running. Only one copy of the program can use the folder %1.")
                                     .arg(folder)
                               : QStringLiteral("The program folder %1 cannot be used: its lock file qzv.lock is a hard "
                                                "link (the file has 2 names); remove qzv.lock, and the file keeps its "
                                                "other name. QZV cannot start.")
                                     .arg(folder),
                       MsgAnswer::Ok, QStringLiteral("QZV"));

        QVERIFY(!Main({QStringLiteral("qzv")}));

        QVERIFY(dialogs.verify());
        QVERIFY(!frmMain::instance());
        QCOMPARE(contentsOf(env.folder()), before);
        QCOMPARE(contentsOf(outside.path()), usersBefore);
        QCOMPARE(QFileInfo(users).permissions(), usersMode);
        if (running) {
            QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("raw")), 1);
            QVERIFY(!lockableByAnother(env.folder()));
        }
    }

    // The lock lasts as long as the copy that holds it: the outside tool that
    // the copy starts does not inherit it, and once released the next start
    // can take it.
    void lockIsHeldByTheRunningCopyAlone()
    {
        test::TestEnvironment env;
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        if (sleep.isEmpty())
            QSKIP("no sleep command to stand in for the outside tool");
        test::DialogScript dialogs;
        QVERIFY(Main({QStringLiteral("qzv")}));
        QVERIFY(!lockableByAnother(Program.LockPath));
        QVERIFY(!lockableByAnother(env.folder()));
        QProcess tool;
        tool.start(sleep, {QStringLiteral("60")});
        QVERIFY(tool.waitForStarted());
        closeMainWindow();
        releaseProgramLock();
        const bool free = lockableByAnother(Program.LockPath) && lockableByAnother(env.folder());
        tool.kill();
        tool.waitForFinished();
        QVERIFY(free);
        QVERIFY(QFileInfo(Program.LockPath).isFile());
    }

    void splashIsPaintedBeforeThePause()
    {
        test::TestEnvironment env;
        QCOMPARE(StartupTimings{}.splashPauseSecs, 1.0);
        test::DialogScript dialogs;
        SplashPaints paints;
        // Start-up shows the splash window and deletes it without a turn of the event loop
        // between them but its own: every paint it got came before the pause.
        QVERIFY(Main({QStringLiteral("qzv")}));
        QVERIFY(paints.count > 0);
        QVERIFY(!splashWindow());
    }

    // A key typed on the splash, or a close from the window system, reaches it
    // while the start waits for its first paint, or just after: the start
    // still ends with the main window shown, and the splash gone.
    void splashClosedDuringItsFirstPaint_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("awaited");   // before the window is exposed; else just after
        QTest::newRow("a key while the first paint is awaited") << "key" << true;
        QTest::newRow("closed by the window system while the first paint is awaited") << "close" << true;
        QTest::newRow("closed by the window system as it is painted") << "close" << false;
        QTest::newRow("deleted while the first paint is awaited") << "delete" << true;
        QTest::newRow("deleted as it is painted") << "delete" << false;
    }
    void splashClosedDuringItsFirstPaint()
    {
        QFETCH(QString, what);
        QFETCH(bool, awaited);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        QObject context;   // drops what is still posted when the start ends without a turn of the loop
        bool exposed = true;
        bool dismissed = false;
        const auto act = [&] {
            const QPointer<frmSplash> splash = splashWindow();
            QVERIFY(splash && splash->windowHandle());
            exposed = splash->windowHandle()->isExposed();
            if (what == QLatin1String("key")) {
                QTest::keyClick(splash, Qt::Key_A);
            } else if (what == QLatin1String("close")) {
                QCloseEvent close;
                QCoreApplication::sendEvent(splash->windowHandle(), &close);
            } else {
                delete splash.data();
            }
            dismissed = !splash || splash->isHidden();
        };
        const auto post = [&] { QMetaObject::invokeMethod(&context, act, Qt::QueuedConnection); };
        // Posted now, it runs at the first turn of the event loop: the start's wait for the expose.
        if (awaited)
            post();
        const SplashExposed expose(awaited ? std::function<void()>() : post);

        QVERIFY(Main({QStringLiteral("qzv")}));

        QVERIFY(dialogs.verify());
        QCOMPARE(exposed, !awaited);
        QVERIFY(dismissed);
        QVERIFY(frmMain::instance() && frmMain::instance()->isVisible());
        QVERIFY(!splashWindow());
    }

    void refusesToStartWithoutItsDataFiles_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("named");
        QTest::newRow("empty.mdb missing") << "missing empty" << "empty.mdb cannot be used: it is missing";
        QTest::newRow("empty.mdb of no bytes") << "empty.mdb:zero" << "empty.mdb cannot be used: it is an empty file (0 bytes)";
        QTest::newRow("defaults.mdb a folder") << "defaults.mdb:folder" << "defaults.mdb cannot be used: it is not a regular file";
        QTest::newRow("empty.mdb of another program")
            << "empty.mdb:DROP TABLE TV_Setup; CREATE TABLE TV_Setup (MemAddress, TVVal)"
            << "empty.mdb cannot be used: its table TV_Setup has no field TVDefault";
        QTest::newRow("empty.mdb without installer items") << "empty.mdb:DELETE FROM Install" << "Install has no rows";
        QTest::newRow("defaults.mdb without the logo catalogue") << "defaults.mdb:DROP TABLE Logo"
                                                                 << "defaults.mdb cannot be used: it has no table Logo";
        QTest::newRow("defaults.mdb damaged") << "defaults.mdb:#damage Logo" << "defaults.mdb cannot be used: it is damaged";
        QTest::newRow("report.mdb not a database") << "report.mdb:text" << "report.mdb cannot be used: it is not a database";
        QTest::newRow("RXQ.mdb without its table") << "RXQ.mdb:DROP TABLE RXQ" << "RXQ.mdb cannot be used: it has no table RXQ";
        QTest::newRow("dravon.mdb not replaceable") << "blocked dravon" << "dravon.mdb";
        QTest::newRow("second running copy") << "locked" << "already running";
        QTest::newRow("working database past the file size limit") << "file size limit"
                                                                   << "dravon.mdb cannot be replaced (File too large)";
        QTest::newRow("program folder cannot be made") << "folder under a file"
                                                       << "report.mdb/program cannot be made (Not a directory)";
        QTest::newRow("its RXQ folder cannot be made") << "RXQ a file" << "The folder RXQ in the program folder ";
        // No running copy holds it: the lock is the folder's own fault, and says what is wrong.
        QTest::newRow("lock file cannot be created") << "lock a folder" << "its lock file qzv.lock is not a regular file";
        QTest::newRow("lock file cannot be filled") << "lock file size limit"
                                                    << "its lock file qzv.lock cannot be created (File too large)";
        // Neither waited on nor followed.
        QTest::newRow("lock file a named pipe") << "lock a pipe" << "its lock file qzv.lock is not a regular file";
        QTest::newRow("lock file a link to a file outside") << "lock a link" << "its lock file qzv.lock is not a regular file";
        // A stale lock that cannot be taken says why.
        QTest::newRow("stale lock file read-only") << "lock read-only" << "its lock file qzv.lock cannot be used (Permission denied)";
        QTest::newRow("stale lock file immutable") << "lock immutable"
                                                   << "its lock file qzv.lock cannot be used (Operation not permitted)";
    }

    void refusesToStartWithoutItsDataFiles()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, named);
        test::TestEnvironment env;
        std::optional<LockHolder> otherCopy;
        std::optional<test::Immutable> immutable;
        QTemporaryDir outside;
        const QString outsideFile = outside.filePath(QStringLiteral("victim"));
        if (const qsizetype colon = breakage.indexOf(QLatin1Char(':')); colon > 0) {
            const QString file = env.path(breakage.left(colon));
            const QString damage = breakage.mid(colon + 1);
            if (damage == QLatin1String("folder")) {
                QVERIFY(QFile::remove(file));
                QVERIFY(QDir().mkpath(file + QStringLiteral("/held")));
            } else if (damage == QLatin1String("zero") || damage == QLatin1String("text")) {
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                if (damage == QLatin1String("text"))
                    out.write("QZV report\n");
            } else if (damage.startsWith(QLatin1String("#damage "))) {
                test::damageLeafPage(file, damage.mid(8), 0);
            } else {
                Database db(file);
                for (const QString& statement : damage.split(QStringLiteral("; ")))
                    db.exec(statement);
            }
        } else if (breakage == QLatin1String("missing empty")) {
            QFile::remove(env.path(QStringLiteral("empty.mdb")));
        } else if (breakage == QLatin1String("blocked dravon")) {
            QFile::remove(env.path(QStringLiteral("dravon.mdb")));
            QDir(env.folder()).mkpath(QStringLiteral("dravon.mdb/held"));
        } else if (breakage.endsWith(QLatin1String("file size limit"))) {
            // set just before the start
        } else if (breakage == QLatin1String("lock a folder")) {
            QVERIFY(QDir(env.folder()).mkpath(QStringLiteral("qzv.lock/held")));
        } else if (breakage == QLatin1String("lock a pipe")) {
            QCOMPARE(mkfifo(QFile::encodeName(Program.LockPath).constData(), 0600), 0);
        } else if (breakage == QLatin1String("lock a link")) {
            QFile victim(outsideFile);
            QVERIFY(victim.open(QIODevice::WriteOnly));
            victim.write(lockLines(1));
            victim.close();
            QVERIFY(QFile::link(outsideFile, Program.LockPath));
        } else if (breakage == QLatin1String("lock read-only") || breakage == QLatin1String("lock immutable")) {
            QFile stale(Program.LockPath);
            QVERIFY(stale.open(QIODevice::WriteOnly));
            stale.write(lockLines(999999999));
            stale.close();
            if (breakage == QLatin1String("lock read-only")) {
                if (geteuid() == 0)
                    QSKIP("file permissions do not hold for root");
                QVERIFY(stale.setPermissions(QFile::ReadOwner));
            } else if (!immutable.emplace(Program.LockPath).isSet()) {
                QSKIP("the lock file cannot be made immutable here (needs root and a file system that supports it)");
            }
        } else if (breakage == QLatin1String("RXQ a file")) {
            QDir(env.path(QStringLiteral("RXQ"))).removeRecursively();
            QFile rxq(env.path(QStringLiteral("RXQ")));
            QVERIFY(rxq.open(QIODevice::WriteOnly));
        } else if (breakage == QLatin1String("folder under a file")) {
            qputenv("QZV_PROGRAM_DIR", env.path(QStringLiteral("report.mdb/program")).toLocal8Bit());
        } else {
            QVERIFY(otherCopy.emplace(Program.LockPath).holds());
        }
        const bool marked = breakage != QLatin1String("blocked dravon");
        if (marked) {   // the document of the copy that runs, which a replacement would lose
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 64)"));
        }
        test::DialogScript dialogs;
        dialogs.expectAny(MsgAnswer::Ok);
        rlimit unlimited{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
        if (breakage.endsWith(QLatin1String("file size limit"))) {
            // Start-up ignores the signal the limit raises before it writes anything.
            rlimit limited = unlimited;
            limited.rlim_cur = breakage == QLatin1String("file size limit") ? rlim_t(QFileInfo(Program.EmptyDBPath).size() / 2) : 0;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
        }
        const bool started = Main({QStringLiteral("qzv")});
        QVERIFY(setrlimit(RLIMIT_FSIZE, &unlimited) == 0);
        QVERIFY(!started);
        QVERIFY(dialogs.verify());
        const QString text = dialogs.shown().constFirst().text;
        QVERIFY2(text.contains(named), qPrintable(text));
        // Only a copy that holds the lock is one that runs.
        QCOMPARE(text.contains(QStringLiteral("already running")), breakage == QLatin1String("locked"));
        QVERIFY(!frmMain::instance());
        QVERIFY(!splashWindow());
        if (marked)   // the working database is untouched
            QCOMPARE(Database(env.path(QStringLiteral("dravon.mdb"))).rowCount(QStringLiteral("raw")), 1);
        if (breakage == QLatin1String("lock a link"))
            QCOMPARE(fileBytes(outsideFile), lockLines(1));
    }

    // A private program folder that is new gets the shipped data files it lacks
    // and the program starts on it; a data file of its own stays as it is.
    void newPrivateFolderIsFilled_data()
    {
        QTest::addColumn<QString>("found");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty") << "empty";
        QTest::newRow("holding its own defaults.mdb") << "own defaults";
    }
    void newPrivateFolderIsFilled()
    {
        QFETCH(QString, found);
        test::TestEnvironment env;
        // Shipped read-only, as an installed program's files are.
        const QDir shipped(env.path(QStringLiteral("shipped")));
        QVERIFY(QDir().mkpath(shipped.path()));
        const QStringList names{QStringLiteral("empty.mdb"), QStringLiteral("defaults.mdb"),
                                QStringLiteral("report.mdb"), QStringLiteral("RXQ.mdb")};
        for (const QString& name : names) {
            QVERIFY(QFile::copy(env.path(name), shipped.filePath(name)));
            QFile::setPermissions(shipped.filePath(name), QFile::ReadOwner);
        }
        const QDir folder(env.path(QStringLiteral("private/program")));
        QByteArray own;
        if (found != QLatin1String("missing"))
            QVERIFY(QDir().mkpath(folder.path()));
        if (found == QLatin1String("own defaults")) {
            const QString defaults = folder.filePath(QStringLiteral("defaults.mdb"));
            QVERIFY(QFile::copy(env.path(QStringLiteral("defaults.mdb")), defaults));
            Database(defaults).exec(QStringLiteral("UPDATE Chassis_List SET ModelText = 'OWN'"));
            own = test::fileHash(defaults);
        }
        qputenv("QZV_PROGRAM_DIR", folder.path().toLocal8Bit());
        setShippedFolder(shipped.path());
        test::DialogScript dialogs;

        QVERIFY(Main({QStringLiteral("qzv")}));

        QVERIFY(dialogs.verify());
        QCOMPARE(Program.ProgramFolder, folder.path());
        QVERIFY(frmMain::instance()->isVisible());
        QVERIFY(QFileInfo(folder.filePath(QStringLiteral("RXQ"))).isDir());
        for (const QString& name : names) {
            const QString copy = folder.filePath(name);
            QVERIFY2(QFileInfo(copy).permissions() & QFile::WriteOwner, qPrintable(name));
            const bool kept = found == QLatin1String("own defaults") && name == QLatin1String("defaults.mdb");
            if (name != QLatin1String("RXQ.mdb"))   // which start-up empties, and so writes
                QCOMPARE(test::fileHash(copy), kept ? own : test::fileHash(shipped.filePath(name)));
        }
        QCOMPARE(Program.WorkDBPath, folder.filePath(QStringLiteral("dravon.mdb")));
        QVERIFY(QFileInfo(Program.WorkDBPath).isFile());
    }

    // A failure at start-up is told in words: which file, and what went wrong with it.
    void unusableApplianceListIsNamed()
    {
        test::TestEnvironment env;
        {
            Database rxq(Program.RXQDBPath);
            rxq.exec(QStringLiteral("INSERT INTO RXQ (ChassisID, HVMNVRAMVer, page) VALUES (0, 255, 64)"));
            // The file passes the start's check; only its emptying fails.
            rxq.exec(QStringLiteral("CREATE TRIGGER held BEFORE DELETE ON RXQ BEGIN SELECT RAISE(ABORT, 'held'); END"));
        }
        test::DialogScript dialogs;
        dialogs.expectAny(MsgAnswer::Ok);
        QVERIFY(!Main({QStringLiteral("qzv")}));
        QVERIFY(dialogs.verify());
        const QString text = dialogs.shown().constFirst().text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(Program.RXQDBPath) + QStringLiteral(" cannot be emptied: held")),
                 qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("DELETE")) && !text.contains(QLatin1Char('"')), qPrintable(text));
        QVERIFY(!frmMain::instance());
    }

    // The main window, deleted on close, is closed while a box of the start is up:
    // the start ends as the program would, and touches the window no more.
    void mainWindowClosedDuringABoxOfTheStart_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<bool>("lastTurn");
        QTest::addColumn<QString>("named");   // in the box
        QTest::newRow("command line naming no file") << "command line" << false << "cannot be opened: it does not exist";
        QTest::newRow("command line naming no file, closed as the box closes")
            << "command line" << true << "cannot be opened: it does not exist";
        QTest::newRow("appliance list that cannot be emptied") << "appliance list" << false << "cannot be emptied";
    }
    void mainWindowClosedDuringABoxOfTheStart()
    {
        QFETCH(QString, breakage);
        QFETCH(bool, lastTurn);
        QFETCH(QString, named);
        test::TestEnvironment env;
        QStringList arguments{QStringLiteral("qzv")};
        if (breakage == QLatin1String("command line")) {
            arguments << env.path(QStringLiteral("no such hotel.rml"));
        } else {   // the data file passes the start's check, its emptying fails
            Database rxq(Program.RXQDBPath);
            rxq.exec(QStringLiteral("INSERT INTO RXQ (ChassisID, HVMNVRAMVer, page) VALUES (0, 255, 64)"));
            rxq.exec(QStringLiteral("CREATE TRIGGER held BEFORE DELETE ON RXQ BEGIN SELECT RAISE(ABORT, 'held'); END"));
        }
        auto* boxes = new BoxClosingTheMainWindow(lastTurn);
        std::unique_ptr<DialogBackend> previous = setDialogBackend(std::unique_ptr<DialogBackend>(boxes));
        const bool started = Main(arguments);
        const QStringList shown = boxes->shown;
        setDialogBackend(std::move(previous));

        QVERIFY(!started);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.constFirst().contains(named), qPrintable(shown.constFirst()));
        QVERIFY(!frmMain::instance());
        QVERIFY(!splashWindow());
    }

    void commandLineNamingNoReadableFileGivesEmptyDocument()
    {
        test::TestEnvironment env;
        const QString missing = env.path(QStringLiteral("no such hotel.rml"));
        test::DialogScript dialogs;
        dialogs.expectAny(MsgAnswer::Ok);
        // A file association quotes the path; the arguments arrive split at the blanks.
        QVERIFY(Main({QStringLiteral("qzv"), QStringLiteral("\"") + env.path(QStringLiteral("no")),
                      QStringLiteral("such"), QStringLiteral("hotel.rml\"")}));
        QVERIFY(dialogs.verify());
        const QString text = dialogs.shown().constFirst().text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(missing) + QLatin1Char('"')), qPrintable(text));
        QVERIFY(frmMain::instance()->isVisible());
        QVERIFY(Program.Saved);
        QCOMPARE(Program.RMLFileTitle, QString());
        QCOMPARE(Program.RMLPath, QString());
    }

    void commandLineIsTakenWhole()
    {
        QCOMPARE(commandLineOf({QStringLiteral("qzv")}), QString());
        QCOMPARE(commandLineOf({QStringLiteral("qzv"), QStringLiteral("a"), QStringLiteral("b.rml")}),
                 QStringLiteral("a b.rml"));
    }
};

QZV_TEST_MAIN(tst_Startup);
#include "tst_startup.moc"
