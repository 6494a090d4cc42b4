// Documents (.rml): saving, opening, the document generations and the refusal of bad files.
#include "core/Database.h"
#include "core/DocumentCheck.h"
#include "core/Documents.h"
#include "core/ProgramLock.h"
#include "core/ProgramState.h"
#include "tests/support/ChildHolding.h"
#include "tests/support/DocumentFiles.h"
#include "tests/support/FolderSwap.h"
#include "tests/support/FullDisk.h"
#include "tests/support/Immutable.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QMap>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace qzv;

namespace {

using test::channelsOf;
using test::DocumentTitle;
using test::fileHash;
using test::makeCurrentDocument;
using test::makeDocument;

const QString ReplaceText = QStringLiteral("Do want to replace the existing file?");
const QString ReplaceTitle = QStringLiteral("Filename Already Exists");
constexpr rlim_t FileSizeLimit = 8 * 1024;

QVariantList rows(const QString& dbPath, const QString& sql) { return test::column(dbPath, sql); }

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files of a folder with their contents.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        files.insert(info.fileName(), fileHash(info.filePath()));
    return files;
}

// The program's own files, in its folder and in RXQ, with their contents; the
// working database left out, as its raw row is built anew before each dialog.
QMap<QString, QByteArray> programFiles(const test::TestEnvironment& env)
{
    QMap<QString, QByteArray> files = folderContents(env.folder());
    files.remove(QStringLiteral("dravon.mdb"));
    for (auto [name, hash] : folderContents(env.path(QStringLiteral("RXQ"))).asKeyValueRange())
        files.insert(QStringLiteral("RXQ/") + name, hash);
    return files;
}

// A path of a test row: %P in the program folder, %O in a folder outside, %X the program itself.
QString placed(QString path, const test::TestEnvironment& env, const QTemporaryDir& outside)
{
    path.replace(QStringLiteral("%P"), env.folder());
    path.replace(QStringLiteral("%O"), outside.path());
    return path.replace(QStringLiteral("%X"), QCoreApplication::applicationFilePath());
}

// Another program writing the file: it holds SQLite's reserved lock on it
// until the object goes.
class OtherWriter {
public:
    explicit OtherWriter(const QString& path)
        : child_([name = QFile::encodeName(path)] {
              const int fd = ::open(name.constData(), O_RDWR);
              struct flock lock {};
              lock.l_type = F_WRLCK;
              lock.l_whence = SEEK_SET;
              lock.l_start = 0x40000001;
              lock.l_len = 1;
              return fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0;
          })
    {
    }
    bool locked() const { return child_.holds(); }

private:
    test::ChildHolding child_;
};

} // namespace

class tst_Documents : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void openTakesValuesAndActiveFlagsFromTheDocument()
    {
        test::TestEnvironment env;
        {
            Database defaults(Program.DefaultsDBPath);
            defaults.exec(QStringLiteral("UPDATE Template_LM SET InsDefault = 0 WHERE MenuNum <= 3"));
            defaults.exec(QStringLiteral("UPDATE Template_LM SET InsDefault = 40 WHERE MenuNum IN (4, 5)"));
        }
        const QString path = env.path(QStringLiteral("values.rml"));
        makeDocument(path, 44, 20);
        test::DialogScript dialogs;
        QVERIFY(openDocument(path));
        const QVariantList install = rows(Program.WorkDBPath, QStringLiteral(
            "SELECT quote(InsVal)||' '||quote(InsDefault)||' '||quote(Iactive) FROM Install ORDER BY MenuNum LIMIT 5"));
        // 1..3 from the document; 4 inactive in the document: the model's default; 5 without value: the default.
        QCOMPARE(install, QVariantList({"1 0 -1", "2 0 -1", "3 0 -1", "40 40 0", "40 40 -1"}));
    }

    void documentGenerations_data()
    {
        QTest::addColumn<int>("rawFields");
        QTest::addColumn<int>("chassis");
        QTest::addColumn<int>("expectedChassis");
        QTest::addColumn<int>("expectedVersion");
        QTest::addColumn<int>("expectedItemZero");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("tvCopied");
        QTest::newRow("36 fields: no model") << 36 << 44 << 0 << 255 << 0 << "Unknown" << false;
        QTest::newRow("37 fields: version looked up") << 37 << 47 << 42 << 11 << 5 << "42-11: HX-3200 Series v11" << false;
        QTest::newRow("38 fields: newest") << 38 << 44 << 44 << 20 << 5 << "44-20: LM 40 Series" << true;
    }

    void documentGenerations()
    {
        QFETCH(int, rawFields);
        QFETCH(int, chassis);
        QFETCH(int, expectedChassis);
        QFETCH(int, expectedVersion);
        QFETCH(int, expectedItemZero);
        QFETCH(QString, description);
        QFETCH(bool, tvCopied);
        test::TestEnvironment env;
        {
            Database empty(Program.EmptyDBPath);   // visible defaults for items without a value
            empty.exec(QStringLiteral("UPDATE Install SET InsDefault = 3"));
        }
        env.freshWorkingDatabase();
        const QString path = env.path(QStringLiteral("old.rml"));
        makeDocument(path, chassis, 20, rawFields);
        const QVariantList tvBefore = rows(Program.WorkDBPath, QStringLiteral("SELECT quote(TVVal) FROM TV_Setup ORDER BY MemAddress"));
        test::DialogScript dialogs;   // no unknown-model box in any generation
        QVERIFY(openDocument(path));
        QCOMPARE(Program.ChassisID, expectedChassis);
        QCOMPARE(Program.HVMNVRAMVer, expectedVersion);
        QCOMPARE(Program.MenuItemZero, expectedItemZero);
        QCOMPARE(Program.ModelDesc.toString(), description);
        QCOMPARE(Program.TemplateLoaded, expectedChassis != 0);
        QCOMPARE(Program.FileHasTVSetup, tvCopied);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT InsVal FROM Install ORDER BY MenuNum LIMIT 1 OFFSET 10")).value(0).toInt(),
                 expectedChassis == 0 ? 3 : 0);
        const QVariantList tv = rows(Program.WorkDBPath, QStringLiteral("SELECT quote(TVVal) FROM TV_Setup ORDER BY MemAddress"));
        if (tvCopied)
            QCOMPARE(tv, QVariantList({"21", "22", "23", "24"}));
        else
            QCOMPARE(tv, tvBefore);
        QCOMPARE(channelsOf(Program.WorkDBPath), channelsOf(path));
    }

    void openReplacesOnlyWhatTheDocumentCarries()
    {
        test::TestEnvironment env;
        makeCurrentDocument();
        Program.Edits.edited(DocumentHalf::ChannelMap);
        Program.Edits.edited(DocumentHalf::Installer);
        const QString mine = channelsOf(Program.WorkDBPath);
        const QString path = env.path(QStringLiteral("bare.rml"));
        makeDocument(path, 44, 20);
        {
            Database doc(path);
            doc.exec(QStringLiteral("DELETE FROM Cannel_Map"));
            doc.exec(QStringLiteral("UPDATE Install SET InsVal = NULL WHERE MenuNum = 1"));
            // Installer rows that are not copied are not checked either.
            doc.exec(QStringLiteral("INSERT INTO Install (MenuNum, InsVal) VALUES (128, 300)"));
        }
        test::DialogScript dialogs;
        QVERIFY(openDocument(path));
        QCOMPARE(channelsOf(Program.WorkDBPath), mine);
        QCOMPARE(Program.ChannelCount, 1);
        QCOMPARE(Program.ChassisID, 42);
        QCOMPARE(Program.HVMNVRAMVer, 11);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT DISTINCT InsVal FROM Install")), QVariantList{1});
        // The map kept is the opened document's now, as New and Exit take it: no edit of the user's.
        QVERIFY(Program.Saved && !Program.Edits.changed(DocumentHalf::ChannelMap) && !Program.Edits.changed(DocumentHalf::Installer));
        QCOMPARE(Program.RMLFileTitle, QStringLiteral("bare.rml"));
    }

    // One damaged page of a 141-channel document: the rows before it read well, so
    // a read loop that took the error for the end of the table opened it in part.
    // Flags are True for any non-zero value and kept as -1 / 0.
    void anyNonZeroFlagIsTrue()
    {
        test::TestEnvironment env;
        const QString path = env.path(QStringLiteral("flags.rml"));
        makeDocument(path, 44, 20);
        {
            Database doc(path);
            doc.exec(QStringLiteral("UPDATE Install SET Iactive = 4294967296 WHERE MenuNum = 4"));
            doc.exec(QStringLiteral("UPDATE TV_Setup SET Tactive = 4294967296 WHERE MemAddress = 1"));
        }
        test::DialogScript dialogs;
        QVERIFY(openDocument(path));
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT InsVal||' '||Iactive FROM Install WHERE MenuNum = 4")),
                 QVariantList{QStringLiteral("9 -1")});
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT Tactive FROM TV_Setup ORDER BY MemAddress")),
                 QVariantList({-1, 0, 0, 0}));
    }

    // WAL documents and interrupted changes are read as their last complete
    // state, from a copy: the document's folder (read-only here) stays as it was.
    void openWritesNothingBesideTheDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("WAL document") << "wal";
        QTest::newRow("WAL document with changes in its -wal") << "wal changes";
        QTest::newRow("hot journal of an interrupted change") << "hot journal";
    }

    void openWritesNothingBesideTheDocument()
    {
        QFETCH(QString, kind);
        test::TestEnvironment env;
        const QString folder = env.path(QStringLiteral("documents"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/hotel.rml");
        const QString source = env.path(QStringLiteral("source.rml"));
        makeDocument(source, 44, 20);
        {
            Database doc(source);
            if (kind.startsWith(QLatin1String("wal"))) {
                doc.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
                doc.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
                if (kind == QLatin1String("wal changes"))
                    doc.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, label, Attrib) VALUES (500, 'WAL', 'E')"));
            } else {
                const QByteArray before = fileHash(source);
                doc.exec(QStringLiteral("PRAGMA cache_size=2"));
                doc.exec(QStringLiteral("BEGIN"));
                doc.exec(QStringLiteral("DELETE FROM Cannel_Map"));
                doc.exec(QStringLiteral("UPDATE Install SET Caption = hex(randomblob(300))"));
                QVERIFY2(fileHash(source) != before, "the change did not reach the file");
            }
            // Taken while the change is open, as a program that ended without closing the file leaves it.
            QVERIFY(QFile::copy(source, path));
            for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")})
                if (QFile::exists(source + suffix))
                    QVERIFY(QFile::copy(source + suffix, path + suffix));
            if (kind == QLatin1String("hot journal"))
                doc.exec(QStringLiteral("ROLLBACK"));
        }
        QCOMPARE(QFile::exists(path + QStringLiteral("-wal")), kind == QLatin1String("wal changes"));
        QCOMPARE(QFile::exists(path + QStringLiteral("-journal")), kind == QLatin1String("hot journal"));
        const QString expected = channelsOf(source);
        const QMap<QString, QByteArray> before = folderContents(folder);
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        bool opened = false;
        {
            test::DialogScript dialogs;
            opened = openDocument(path);
        }
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(opened);
        QCOMPARE(folderContents(folder), before);
        QCOMPARE(channelsOf(Program.WorkDBPath), expected);
        QCOMPARE(Program.ChannelCount, kind == QLatin1String("wal changes") ? 3 : 2);
    }

    void openNamesWhyTheFileCannotBeRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("changed by another program") << "locked" << "another program is changing it";
        QTest::newRow("no read permission") << "unreadable" << "cannot be read (";
        QTest::newRow("a folder") << "folder" << "it is not a file";
        QTest::newRow("a pipe") << "pipe" << "it is not a file";
        QTest::newRow("a pipe as the -shm") << "pipe -shm" << "the file held.rml-shm beside it is not a regular file";
        QTest::newRow("a pipe as the -wal") << "pipe -wal" << "the file held.rml-wal beside it is not a regular file";
        QTest::newRow("a pipe as the -journal")
            << "pipe -journal" << "the file held.rml-journal beside it is not a regular file";
    }

    void openNamesWhyTheFileCannotBeRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        if (kind == QLatin1String("unreadable") && geteuid() == 0)
            QSKIP("file permissions do not hold for root");
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString path = env.path(QStringLiteral("held.rml"));
        std::unique_ptr<OtherWriter> writer;
        const QString pipe = kind.startsWith(QLatin1String("pipe")) ? path + kind.mid(5) : QString();
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("pipe")) {
            QVERIFY(test::makePipe(path));
        } else {
            makeDocument(path, 44, 20);
            if (!pipe.isEmpty()) {
                QVERIFY(test::makePipe(pipe));
            } else if (kind == QLatin1String("locked")) {
                writer = std::make_unique<OtherWriter>(path);
                QVERIFY(writer->locked());
            } else {
                QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            }
        }
        const QByteArray work = fileHash(Program.WorkDBPath);
        {
            std::optional<test::PipeWatchdog> watchdog;
            if (!pipe.isEmpty())
                watchdog.emplace(pipe);
            test::DialogScript dialogs;
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            QVERIFY(!openDocument(path));
            QVERIFY2(dialogs.shown().value(0).text.contains(reason), qPrintable(dialogs.shown().value(0).text));
            QVERIFY2(!watchdog || !watchdog->waitedOn(), "an open waited on the pipe");
        }
        QCOMPARE(fileHash(Program.WorkDBPath), work);
        QCOMPARE(Program.RMLPath, QStringLiteral("/nowhere/earlier.rml"));
        QCOMPARE(QDir(env.folder()).entryList({QStringLiteral("held.rml-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void openCancelledChangesNothing()
    {
        test::TestEnvironment env;
        makeCurrentDocument();
        const QByteArray work = fileHash(Program.WorkDBPath);
        test::DialogScript dialogs;
        dialogs.expectFile(std::nullopt);
        Open_RML();
        QCOMPARE(fileHash(Program.WorkDBPath), work);
        QVERIFY(!Program.Saved);
    }

    void saveCancelled_data()
    {
        QTest::addColumn<bool>("atReplaceQuestion");
        QTest::newRow("at the dialog") << false;
        QTest::newRow("No to replace, then cancel") << true;
    }

    void saveCancelled()
    {
        QFETCH(bool, atReplaceQuestion);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString existing = env.path(QStringLiteral("existing.rml"));
        makeDocument(existing, 44, 20);
        const QByteArray previous = fileHash(existing);
        {
            test::DialogScript dialogs;
            if (atReplaceQuestion)
                dialogs.expectFile(existing).expect(ReplaceText, MsgAnswer::No, ReplaceTitle);
            dialogs.expectFile(std::nullopt);
            Save_RML();
            if (atReplaceQuestion)
                QCOMPARE(dialogs.shown().value(0).buttons, MsgButtons::YesNo);
        }
        QVERIFY(Program.RMLSaveCancelled);
        QVERIFY(!Program.Saved);
        QCOMPARE(Program.RMLFileTitle, QString());
        QCOMPARE(fileHash(existing), previous);
        // The metadata row is built before the dialog; no card read yet: page 63.
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT Command||' '||page||' '||ChassisID FROM raw")),
                 QVariantList{QStringLiteral("243 63 42")});
    }

    void replaceQuestionLoops_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("No, then another name") << false;
        QTest::newRow("Yes") << true;
    }

    void replaceQuestionLoops()
    {
        QFETCH(bool, replace);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString existing = env.path(QStringLiteral("existing.rml"));
        const QString other = env.path(QStringLiteral("other.rml"));
        makeDocument(existing, 44, 20);
        const QByteArray previous = fileHash(existing);
        {
            test::DialogScript dialogs;
            dialogs.expectFile(existing).expect(ReplaceText, replace ? MsgAnswer::Yes : MsgAnswer::No, ReplaceTitle);
            if (!replace)
                dialogs.expectFile(other);
            Save_RML();
        }
        const QString target = replace ? existing : other;
        QVERIFY(!Program.RMLSaveCancelled);
        QVERIFY(Program.Saved);
        QCOMPARE(Program.RMLFileTitle, QFileInfo(target).fileName());
        QCOMPARE(Program.RMLSavePath, target);
        QCOMPARE(fileHash(target), fileHash(Program.WorkDBPath));
        if (!replace)
            QCOMPARE(fileHash(existing), previous);
        QCOMPARE(QDir(env.folder()).entryList({QStringLiteral("*.rml*")}, QDir::Files).size(), replace ? 1 : 2);
    }

    // No document takes the place of a file the program keeps in its folder,
    // however the name leads there; the dialog comes again as it was, and a
    // document of the user's in the program folder is saved.
    void saveRefusesProgramFiles_data()
    {
        QTest::addColumn<QString>("typed");   // %P: the program folder, %O: a folder outside
        QTest::addColumn<QString>("link");    // made at `typed`, leading there; "" none; %X: the program itself
        QTest::addColumn<QString>("kind");    // how the box calls it
        const QString dataFile = QStringLiteral("is a data file of the program itself");
        const QString own = QStringLiteral("is a file of the program itself");
        const QString rxq = QStringLiteral("is in the folder RXQ");
        QTest::newRow("working database") << "%P/dravon.mdb" << "" << dataFile;
        QTest::newRow("pristine database") << "%P/./empty.mdb" << "" << dataFile;
        QTest::newRow("reference database, other case") << "%P/Defaults.mdb" << "" << dataFile;
        QTest::newRow("appliance database") << "%P/RXQ.mdb" << "" << dataFile;
        QTest::newRow("report database") << "%P/report.mdb" << "" << dataFile;
        QTest::newRow("lock file") << "%P/qzv.lock" << "" << own;
        QTest::newRow("lock file through a link") << "%O/lock.rml" << "%P/qzv.lock" << own;
        QTest::newRow("lock file through a linked folder") << "%O/folder/qzv.lock" << "" << own;
        QTest::newRow("copy kept aside by an open") << "%P/dravon.mdb.before-open" << "" << own;
        QTest::newRow("copy kept aside, through a link") << "%O/recovered.rml" << "%P/dravon.mdb.before-open-2" << own;
        QTest::newRow("journal of the working database, not there") << "%P/dravon.mdb-journal" << "" << own;
        QTest::newRow("journal of a data file, a dangling link") << "%O/j.rml" << "%P/report.mdb-wal" << own;
        QTest::newRow("new file of a whole-file write") << "%P/.mine.rml.qzv-0123abcd~" << "" << own;
        QTest::newRow("the program itself through a link") << "%O/qzv.rml" << "%X" << own;
        QTest::newRow("a file in RXQ") << "%P/RXQ/config.rxq" << "" << rxq;
        QTest::newRow("a new name in RXQ") << "%P/RXQ/room101.rml" << "" << rxq;
        QTest::newRow("the appliance tool through a linked folder") << "%O/folder/RXQ/rxqcmd.exe" << "" << rxq;
        // The system reads ".." after a link from the link's target: this is the lock, not a file outside.
        QTest::newRow("lock file, \"..\" after a linked folder") << "%O/rxq/../qzv.lock" << "" << own;
    }

    void saveRefusesProgramFiles()
    {
        QFETCH(QString, typed);
        QFETCH(QString, link);
        QFETCH(QString, kind);
        test::TestEnvironment env;
        QTemporaryDir outside;
        const auto place = [&](const QString& path) { return placed(path, env, outside); };
        QVERIFY(lockProgramFolder());
        for (const QString& aside : {QStringLiteral(".before-open"), QStringLiteral(".before-open-2")})
            QVERIFY(QFile::copy(Program.WorkDBPath, Program.WorkDBPath + aside));
        QFile config(Program.RXQConfigPath);
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("list");
        config.close();
        QVERIFY(QFile::link(env.folder(), outside.filePath(QStringLiteral("folder"))));
        QVERIFY(QFile::link(Program.RXQFolder, outside.filePath(QStringLiteral("rxq"))));
        const QString target = place(typed);
        if (!link.isEmpty())
            QVERIFY(QFile::link(place(link), target));
        makeCurrentDocument();
        const QMap<QString, QByteArray> before = programFiles(env);
        const QByteArray program = link == QLatin1String("%X") ? fileHash(QCoreApplication::applicationFilePath()) : QByteArray();
        const QString mine = env.path(QStringLiteral("mine.rml"));
        {
            test::DialogScript dialogs;
            dialogs.expectFile(target).expect(QString(), MsgAnswer::Ok, DocumentTitle).expectFile(mine);
            Save_RML();
            QVERIFY(dialogs.verify());
            const QString text = dialogs.shown().value(0).text;
            QVERIFY2(text.startsWith(QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(target), kind)),
                     qPrintable(text));
            QVERIFY2(text.endsWith(QStringLiteral("Choose another name.")), qPrintable(text));
            QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
            // The dialog shown again is the one first shown, with its file types.
            const FileDialogRequest first = dialogs.fileDialogs().value(0);
            const FileDialogRequest again = dialogs.fileDialogs().value(1);
            QVERIFY(again.save);
            QCOMPARE(again.filters, (QStringList{QStringLiteral("QZV Configuration File (*.rml)"),
                                                 QStringLiteral("All Files (*)")}));
            QCOMPARE(again.filters, first.filters);
            QCOMPARE(again.filterIndex, first.filterIndex);
            QCOMPARE(again.initialFolder, first.initialFolder);
        }
        QMap<QString, QByteArray> after = programFiles(env);
        QCOMPARE(after.take(QStringLiteral("mine.rml")), fileHash(Program.WorkDBPath));
        QCOMPARE(after, before);
        if (link == QLatin1String("%X"))
            QCOMPARE(fileHash(QCoreApplication::applicationFilePath()), program);
        QVERIFY(!Program.RMLSaveCancelled);
        QCOMPARE(Program.RMLFileTitle, QStringLiteral("mine.rml"));
    }

    // Save checks, asks about and writes one file, the name resolved once as
    // the system resolves it. What changed while the question waited is
    // looked at again right before the copy, in the folder then written: a
    // link that has come to stand at the name is replaced, not followed.
    void saveWritesTheFileItChecked_data()
    {
        QTest::addColumn<QString>("typed");     // %P: the program folder, %O: a folder outside
        QTest::addColumn<QString>("changed");   // made a link while the question waits, what stood there moved aside
        QTest::addColumn<QString>("to");        // where that link leads
        QTest::addColumn<QString>("written");   // the file that takes the document; "" when refused at the copy
        QTest::addColumn<QString>("kind");      // how the refusal box calls it
        const QString none;
        QTest::newRow("link re-pointed at the lock") << "%O/doc.rml" << "%O/doc.rml" << "%P/qzv.lock" << "%O/real.rml" << none;
        QTest::newRow("file reached made a link to the lock")
            << "%O/doc.rml" << "%O/real.rml" << "%P/qzv.lock" << "%O/real.rml" << none;
        QTest::newRow("folder made a link into RXQ") << "%O/sub/doc.rml" << "%O/sub" << "%P/RXQ" << none
                                                     << "is in the folder RXQ";
        QTest::newRow("folder made a link to the program folder")
            << "%O/sub/qzv.lock" << "%O/sub" << "%P" << none << "is a file of the program itself";
        QTest::newRow("folder made a link to another folder")
            << "%O/sub/doc.rml" << "%O/sub" << "%O/real" << none << "was not saved: its folder was replaced";
        QTest::newRow("\"..\" after a linked folder") << "%O/docs/../x.rml" << none << none << "%O/real/x.rml" << none;
    }

    void saveWritesTheFileItChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, changed);
        QFETCH(QString, to);
        QFETCH(QString, written);
        QFETCH(QString, kind);
        test::TestEnvironment env;
        QTemporaryDir outside;
        const auto place = [&](const QString& path) { return placed(path, env, outside); };
        QVERIFY(lockProgramFolder());
        QVERIFY(QDir(outside.path()).mkpath(QStringLiteral("sub")));
        QVERIFY(QDir(outside.path()).mkpath(QStringLiteral("real/docs")));
        const QStringList old{place("%O/real.rml"), place("%O/sub/doc.rml"), place("%O/sub/qzv.lock"),
                              place("%O/real/x.rml")};
        for (const QString& file : old) {
            QFile user(file);
            QVERIFY(user.open(QIODevice::WriteOnly));
            user.write("the user's");
        }
        QVERIFY(QFile::link(place("%O/real.rml"), place("%O/doc.rml")));
        QVERIFY(QFile::link(place("%O/real/docs"), place("%O/docs")));
        makeCurrentDocument();
        const QMap<QString, QByteArray> before = programFiles(env);
        const QByteArray users = fileHash(old.constFirst());
        const QString mine = env.path(QStringLiteral("mine.rml"));
        {
            test::DialogScript dialogs;
            dialogs.expectFile(place(typed)).expect(ReplaceText, MsgAnswer::Yes, ReplaceTitle).whenAnswered([&] {
                if (changed.isEmpty())
                    return;
                const QByteArray at = QFile::encodeName(place(changed));
                QCOMPARE(::rename(at.constData(), (at + "-old").constData()), 0);
                QVERIFY(QFile::link(place(to), place(changed)));
            });
            if (written.isEmpty())
                dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle).expectFile(mine);
            Save_RML();
            QVERIFY(dialogs.verify());
            if (written.isEmpty()) {
                const QString text = dialogs.shown().value(1).text;
                QVERIFY2(text.startsWith(QStringLiteral("\"%1\" %2").arg(QDir::toNativeSeparators(place(typed)), kind)),
                         qPrintable(text));
            }
        }
        QMap<QString, QByteArray> after = programFiles(env);
        if (written.isEmpty())
            QCOMPARE(after.take(QStringLiteral("mine.rml")), fileHash(Program.WorkDBPath));
        QCOMPARE(after, before);
        // The document is in the file checked, and in no other file outside.
        if (!written.isEmpty()) {
            QVERIFY(!QFileInfo(place(written)).isSymLink());
            QCOMPARE(fileHash(place(written)), fileHash(Program.WorkDBPath));
        }
        for (QDirIterator it(outside.path(), QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();) {
            if (const QString file = it.next(); file != place(written))
                QVERIFY2(fileHash(file) == users, qPrintable(file));
        }
        QVERIFY(!Program.RMLSaveCancelled);
        QCOMPARE(Program.RMLFileTitle, QFileInfo(written.isEmpty() ? mine : place(typed)).fileName());
    }

    void saveFailureIsReported_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("folder does not exist") << "missing/doc.rml";
        QTest::newRow("target is a folder") << "RXQ";
    }

    void saveFailureIsReported()
    {
        QFETCH(QString, target);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString path = env.path(target);
        const bool exists = QFileInfo::exists(path);
        {
            test::DialogScript dialogs;
            dialogs.expectFile(path);
            if (exists)
                dialogs.expect(ReplaceText, MsgAnswer::Yes, ReplaceTitle);
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            Save_RML();
            QVERIFY(dialogs.shown().constLast().text.contains(QStringLiteral("cannot be saved")));
        }
        QVERIFY(Program.RMLSaveCancelled);
        QVERIFY(!Program.Saved);
        QCOMPARE(QFileInfo(path).isDir(), exists);
        QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*.rml*")}, QDir::Files).size(), 0);
    }

    // The program folder taken from under the running copy: no Save passes
    // off the working database now at its name, the second copy's, for this
    // one's document, not even when the folder goes while the Save dialog is
    // open; no Open writes into it. One box says why.
    void saveAndOpenRefuseAMovedProgramFolder_data()
    {
        QTest::addColumn<test::Swap>("swap");
        QTest::addColumn<QString>("operation");
        for (const char* operation : {"Save", "Save, moved during its dialog", "Open"})
            for (const auto& [swap, words] : test::swaps())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(operation), words)))
                    << swap << operation;
    }
    void saveAndOpenRefuseAMovedProgramFolder()
    {
        QFETCH(test::Swap, swap);
        QFETCH(QString, operation);
        test::TestEnvironment env;
        test::FolderSwap folder(env, swap);
        makeCurrentDocument();
        QTemporaryDir outside;
        const QString document = outside.filePath(QStringLiteral("hotel.rml"));
        if (operation == QLatin1String("Open"))
            makeDocument(document, 44, 20);
        const QByteArray before = fileHash(document);
        const ProgramState state = Program;
        test::DialogScript dialogs;
        if (operation.contains(QLatin1String("during")))
            dialogs.expectFile(document, [&folder] { folder.swap(); });
        else
            folder.swap();
        dialogs.expect(test::FolderSwap::movedText(), MsgAnswer::Ok, DefaultTitle);

        if (operation == QLatin1String("Open"))
            QVERIFY(!openDocument(document));
        else
            Save_RML();

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().constLast().icon, MsgIcon::Exclamation);
        QCOMPARE(folder.contentsAtName(), folder.atName());
        QCOMPARE(QFileInfo::exists(Program.ProgramFolder), swap != test::Swap::MovedAway);
        QCOMPARE(fileHash(document), before);
        QCOMPARE(Program.Saved, state.Saved);
        QCOMPARE(Program.RMLFileTitle, state.RMLFileTitle);
        if (operation != QLatin1String("Open"))
            QVERIFY(Program.RMLSaveCancelled);
    }

    // Save never writes what Open refuses: a damaged working database is named, and the old file stays.
    void saveOfADamagedWorkingDatabaseWritesNothing()
    {
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString existing = env.path(QStringLiteral("existing.rml"));
        makeDocument(existing, 44, 20);
        const QByteArray previous = fileHash(existing);
        test::damageLeafPage(Program.WorkDBPath, QStringLiteral("Install"), 0);
        {
            test::DialogScript dialogs;
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            Save_RML();
            const QString text = dialogs.shown().value(0).text;
            QVERIFY2(text.contains(QStringLiteral("cannot be saved")) && text.contains(QStringLiteral("damaged")),
                     qPrintable(text));
            QVERIFY(dialogs.fileDialogs().isEmpty());
        }
        QVERIFY(Program.RMLSaveCancelled);
        QCOMPARE(fileHash(existing), previous);
    }

    // Every Save that reports success leaves a file that opens again: the
    // working database is checked right before the copy, and the journals of
    // the file it replaces, which Open would replay into it, go first.
    void savedFileOpensAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("saved");
        QTest::newRow("working database damaged after the name was chosen") << "damage after dialog" << false;
        QTest::newRow("hot journal beside the file replaced") << "hot journal" << true;
        QTest::newRow("old journal and wal beside the file replaced") << "stale files" << true;
        QTest::newRow("folder in the place of the journal") << "journal folder" << false;
        // No writer's lock can be held through a pipe: it goes with the old journals.
        QTest::newRow("a pipe as the -shm") << "pipe -shm" << true;
        QTest::newRow("a pipe as the -wal") << "pipe -wal" << true;
        QTest::newRow("a pipe as the -journal") << "pipe -journal" << true;
        // The old file keeps what it needs to roll back its own unfinished change.
        QTest::newRow("hot journal beside, the copy failing") << "hot journal, full disk" << false;
    }
    void savedFileOpensAgain()
    {
        QFETCH(QString, kind);
        QFETCH(bool, saved);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString target = env.path(QStringLiteral("existing.rml"));
        makeDocument(target, 44, 20);
        std::function<void()> afterDialog;
        if (kind == QLatin1String("damage after dialog")) {
            afterDialog = [] { test::damageLeafPage(Program.WorkDBPath, QStringLiteral("Install"), 0); };
        } else if (kind.startsWith(QLatin1String("hot journal"))) {
            test::cutShortWrite(target);
        } else if (kind == QLatin1String("stale files")) {
            for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
                QFile stale(target + suffix);
                QVERIFY(stale.open(QIODevice::WriteOnly));
                stale.write(QByteArray(4096, '\x5a'));
            }
        } else if (kind.startsWith(QLatin1String("pipe"))) {
            QVERIFY(test::makePipe(target + kind.mid(5)));
        } else {
            QVERIFY(QDir().mkpath(target + QStringLiteral("-journal/held")));
        }
        const QByteArray previous = fileHash(target);
        const QByteArray journal = fileHash(target + QStringLiteral("-journal"));
        {
            std::optional<test::PipeWatchdog> watchdog;
            if (kind.startsWith(QLatin1String("pipe")))
                watchdog.emplace(target + kind.mid(5));
            test::DialogScript dialogs;
            dialogs.expectFile(target, afterDialog).expect(ReplaceText, MsgAnswer::Yes, ReplaceTitle);
            if (!saved)
                dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            std::optional<test::FullDisk> disk;
            if (kind.endsWith(QLatin1String("full disk")))
                disk.emplace();
            Save_RML();
            QVERIFY(dialogs.verify());
            QVERIFY2(!watchdog || !watchdog->waitedOn(), "an open waited on the pipe");
            if (!saved) {
                const QString text = dialogs.shown().constLast().text;
                QVERIFY2(text.contains(QStringLiteral("cannot be saved")), qPrintable(text));
            }
        }
        QCOMPARE(Program.RMLSaveCancelled, !saved);
        if (!saved) {
            QCOMPARE(fileHash(target), previous);
            QCOMPARE(fileHash(target + QStringLiteral("-journal")), journal);
            return;
        }
        for (const QString& suffix : {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QVERIFY(!QFileInfo::exists(target + suffix));
        QCOMPARE(documentProblem(target), QString());
        const QString channels = channelsOf(Program.WorkDBPath);
        QVERIFY(openDocument(target));
        QCOMPARE(channelsOf(Program.WorkDBPath), channels);
    }

    // A fault of the working database, or of another file of the program's,
    // is told as that file's, not the document's: Save under a file size
    // limit, a journal that is a folder, a data file gone during an open.
    void programFileFaultIsNamedAsSuch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");   // %1: the working database, %2: defaults.mdb
        QTest::newRow("save under a file size limit") << "save limit" << "because of its working database %1: it cannot be read or written (File too large).";
        QTest::newRow("save, its journal a folder") << "save journal folder" << "because of its working database %1: it cannot be read or written (Is a directory).";
        QTest::newRow("open, its journal a folder") << "open journal folder" << "because of the working database %1: it cannot be read or written (Is a directory). Nothing was changed.";
        QTest::newRow("save, its journal a pipe") << "save journal pipe" << "because of its working database %1: its journal %1-journal is not a regular file.";
        QTest::newRow("open, its journal a pipe") << "open journal pipe" << "because of the working database %1: its journal %1-journal is not a regular file. Nothing was changed.";
        // No journal can be made beside the working database: the system's reason, not that of SQLite's retry.
        QTest::newRow("save, the program folder read-only") << "save read-only folder" << "because of its working database %1: it cannot be written: its folder is read-only, so no journal can be made beside it (Permission denied).";
        QTest::newRow("save, the program folder immutable") << "save immutable folder" << "because of its working database %1: it cannot be written: its folder is read-only, so no journal can be made beside it (Operation not permitted).";
        QTest::newRow("open, defaults.mdb gone") << "open without defaults" << "could not be opened. The NVRAM version of chassis 44 cannot be looked up in the data file %2: it does not exist. The previous document is kept.";
    }
    void programFileFaultIsNamedAsSuch()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString document = env.path(QStringLiteral("doc.rml"));
        // An older generation without the NVRAM version, which the open takes from defaults.mdb.
        makeDocument(document, 44, 20, kind == QLatin1String("open without defaults") ? 37 : 38);
        if (kind == QLatin1String("open without defaults"))
            QVERIFY(QFile::remove(Program.DefaultsDBPath));
        if (kind.endsWith(QLatin1String("journal folder")))
            QVERIFY(QDir().mkpath(Program.WorkDBPath + QStringLiteral("-journal/held")));
        std::optional<test::PipeWatchdog> watchdog;
        if (kind.endsWith(QLatin1String("journal pipe"))) {
            QVERIFY(test::makePipe(Program.WorkDBPath + QStringLiteral("-journal")));
            watchdog.emplace(Program.WorkDBPath + QStringLiteral("-journal"));
        }
        if (kind == QLatin1String("save read-only folder")) {
            if (geteuid() == 0)
                QSKIP("file permissions do not hold for root");
            QVERIFY(QFile::setPermissions(env.folder(), QFile::ReadOwner | QFile::ExeOwner));
        }
        const auto writable = qScopeGuard([&env] {
            QFile::setPermissions(env.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        std::optional<test::Immutable> immutable;
        if (kind == QLatin1String("save immutable folder") && !immutable.emplace(env.folder()).isSet())
            QSKIP("the folder cannot be made immutable here (needs root and a file system that supports it)");
        rlimit unlimited{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        QString text;
        {
            test::DialogScript dialogs;
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            if (kind == QLatin1String("save limit")) {
                rlimit limited = unlimited;
                limited.rlim_cur = 512;
                setrlimit(RLIMIT_FSIZE, &limited);
            }
            if (kind.startsWith(QLatin1String("save")))
                Save_RML();
            else
                QVERIFY(!openDocument(document));
            setrlimit(RLIMIT_FSIZE, &unlimited);
            QVERIFY(dialogs.verify());
            text = dialogs.shown().constLast().text;
        }
        std::signal(SIGXFSZ, previousSignal);
        QVERIFY2(!watchdog || !watchdog->waitedOn(), "an open waited on the pipe");
        reason.replace(QStringLiteral("%1"), QDir::toNativeSeparators(Program.WorkDBPath));
        reason.replace(QStringLiteral("%2"), QDir::toNativeSeparators(Program.DefaultsDBPath));
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("disk I/O error")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("No such file or directory")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("as a QZV Configuration File")), qPrintable(text));
    }

    // When the working database cannot be put back after a failed open, the
    // box says once where the previous document is, and the copy there stays:
    // the next open keeps its own copy aside elsewhere. What the working
    // database holds then is unsaved and has no name, so that no Save passes
    // it off as the previous document.
    void documentThatCannotBePutBackIsKeptWhereTheBoxSays()
    {
        test::TestEnvironment env;
        {
            Database defaults(Program.DefaultsDBPath);   // a listed model whose template is not shipped
            defaults.exec(QStringLiteral("INSERT INTO Chassis_List (ChassisNum, VerHVMNVRAM, ModelText, IMTemplate) "
                                         "VALUES (70, 255, 'XY 70', 'Template_Gone')"));
        }
        makeCurrentDocument();
        Program.Saved = true;
        Program.RMLFileTitle = QStringLiteral("previous.rml");
        const QString channels = test::channelsOf(Program.WorkDBPath);
        const QString gone = env.path(QStringLiteral("gone.rml"));
        makeDocument(gone, 70, 1);
        const QString backup = Program.WorkDBPath + QStringLiteral(".before-open");
        {
            test::DialogScript dialogs;
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            const test::FullDisk disk(3);   // the private copy and the copy aside succeed, the one back does not
            QVERIFY(!openDocument(gone));
            const QString text = dialogs.shown().value(0).text;
            QVERIFY2(text.endsWith(QStringLiteral("The working database could not be put back as it was (File too "
                                                  "large): the previous document is in %1. The current document is "
                                                  "unsaved and has no name.")
                                       .arg(QDir::toNativeSeparators(backup))),
                     qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("is kept")), qPrintable(text));
        }
        QVERIFY(!Program.Saved);
        QCOMPARE(Program.RMLFileTitle, QString());
        const QByteArray kept = fileHash(backup);
        {
            // The copy the box names is the previous document, and opens as one.
            const QString copy = env.path(QStringLiteral("previous again.rml"));
            QVERIFY(QFile::copy(backup, copy));
            test::DialogScript dialogs;
            QVERIFY(openDocument(copy));
            QVERIFY(dialogs.verify());
            QCOMPARE(test::channelsOf(Program.WorkDBPath), channels);
            QCOMPARE(Program.ChassisID, 42);
            QCOMPARE(Program.HVMNVRAMVer, 11);
            QVERIFY(Program.InstallPresent);
        }

        const QString good = env.path(QStringLiteral("good.rml"));
        makeDocument(good, 44, 20);
        test::DialogScript dialogs;
        QVERIFY(openDocument(good));
        QCOMPARE(fileHash(backup), kept);
        QCOMPARE(QDir(env.folder()).entryList({QStringLiteral("dravon.mdb.*")}, QDir::Files), QStringList{QStringLiteral("dravon.mdb.before-open")});
    }

    void saveFailingHalfWayKeepsTheOldFileAndSaysWhy()
    {
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString existing = env.path(QStringLiteral("existing.rml"));
        makeDocument(existing, 44, 20);
        const QByteArray previous = fileHash(existing);
        QVERIFY(QFileInfo(Program.WorkDBPath).size() > qint64(3 * FileSizeLimit));
        // Writes end at the limit once the name is chosen: the copy fails after its first bytes.
        rlimit unlimited{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &unlimited) == 0);
        const auto limitFileSize = [unlimited] {
            rlimit limited = unlimited;
            limited.rlim_cur = FileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &limited);
        };
        const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        {
            test::DialogScript dialogs;
            dialogs.expectFile(existing, limitFileSize).expect(ReplaceText, MsgAnswer::Yes, ReplaceTitle);
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle).withIcon(MsgIcon::Exclamation);
            Save_RML();
            setrlimit(RLIMIT_FSIZE, &unlimited);
            std::signal(SIGXFSZ, previousSignal);
            const QString text = dialogs.shown().constLast().text;
            QVERIFY2(text.contains(QStringLiteral("cannot be saved: File too large.")), qPrintable(text));
        }
        QVERIFY(Program.RMLSaveCancelled);
        QVERIFY(!Program.Saved);
        QCOMPARE(fileHash(existing), previous);
        QCOMPARE(QDir(env.folder()).entryList({QStringLiteral("*.rml*")}, QDir::Files),
                 QStringList{QStringLiteral("existing.rml")});
    }

    // A Save cut short before its rename leaves its new file beside the
    // document, in a folder of the user's that no start clears: the next Save
    // of that name there removes such files once its own is in place, a link
    // as itself. Nothing else goes, however like theirs its name, nor the new
    // file of a Save of that name under way in another program; one that
    // cannot be removed fails no Save.
    void saveRemovesWhatSavesOfItsNameLeft_data()
    {
        QTest::addColumn<QString>("name");   // for "cut short" the document whose Save was cut short
        QTest::addColumn<QString>("kind");   // "cut short", "file", "link", "folder", "pipe", "held" or "immutable"
        QTest::addColumn<bool>("removed");
        QTest::newRow("a Save of the name cut short") << "hotel.rml" << "cut short" << true;
        QTest::newRow("an older one of the name") << ".hotel.rml.qzv-0123abcd~" << "file" << true;
        QTest::newRow("a link, removed as itself") << ".hotel.rml.qzv-7654abcd~" << "link" << true;
        QTest::newRow("a Save of another name cut short") << "lobby.rml" << "cut short" << false;
        QTest::newRow("another name's") << ".lobby.rml.qzv-0123abcd~" << "file" << false;
        QTest::newRow("a name ending in the name") << ".old.hotel.rml.qzv-0123abcd~" << "file" << false;
        QTest::newRow("a name beginning with the name") << ".hotel.rml.bak.qzv-0123abcd~" << "file" << false;
        QTest::newRow("one of a leftover's name") << ".hotel.rml.qzv-0123abcd~.qzv-89abcdef~" << "file" << false;
        QTest::newRow("a user's dated backup") << "hotel.rml.20240601~" << "file" << false;
        QTest::newRow("a hidden dated backup") << ".hotel.rml.20240601~" << "file" << false;
        QTest::newRow("seven digits") << ".hotel.rml.qzv-1234567~" << "file" << false;
        QTest::newRow("nine digits") << ".hotel.rml.qzv-0123abcde~" << "file" << false;
        QTest::newRow("capitals") << ".hotel.rml.qzv-0123ABCD~" << "file" << false;
        QTest::newRow("not hidden") << "hotel.rml.qzv-0123abcd~" << "file" << false;
        QTest::newRow("no tilde") << ".hotel.rml.qzv-0123abcd" << "file" << false;
        QTest::newRow("a folder") << ".hotel.rml.qzv-0123abcd~" << "folder" << false;
        QTest::newRow("a pipe") << ".hotel.rml.qzv-0123abcd~" << "pipe" << false;
        QTest::newRow("a Save of the name under way elsewhere") << ".hotel.rml.qzv-0123abcd~" << "held" << false;
        QTest::newRow("one that cannot be removed") << ".hotel.rml.qzv-0123abcd~" << "immutable" << false;
    }
    void saveRemovesWhatSavesOfItsNameLeft()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        test::TestEnvironment env;
        makeCurrentDocument();
        QTemporaryDir users;
        QTemporaryDir elsewhere;
        const QString document = users.filePath(QStringLiteral("hotel.rml"));
        makeDocument(document, 44, 20);
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        const QByteArray bytes = "the user's " + name.toLatin1();
        QString path = users.filePath(name);
        const QByteArray before = fileHash(path);
        if (kind == QLatin1String("cut short")) {
            path = test::cutShortWholeFileWrite(path);
            QVERIFY(!path.isEmpty());
            QCOMPARE(fileHash(users.filePath(name)), before);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (kind == QLatin1String("pipe")) {
            QVERIFY(test::makePipe(path));
        } else {
            QFile file(kind == QLatin1String("link") ? victim : path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        }
        if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(victim, path));
        const QByteArray left = QFileInfo(path).isFile() ? fileBytes(path) : QByteArray();
        // The writer's lock, as a Save of the name holds it on its new file until the rename.
        QFile underWay(path);
        if (kind == QLatin1String("held")) {
            QVERIFY(underWay.open(QIODevice::ReadOnly));
            QCOMPARE(::flock(underWay.handle(), LOCK_EX | LOCK_NB), 0);
        }
        std::optional<test::Immutable> immutable;
        if (kind == QLatin1String("immutable")) {
            immutable.emplace(path);
            if (!immutable->isSet())
                QSKIP("this file system or user cannot make a file immutable");
        }
        {
            std::optional<test::PipeWatchdog> watchdog;
            if (kind == QLatin1String("pipe"))
                watchdog.emplace(path);
            test::DialogScript dialogs;
            dialogs.expectFile(document).expect(ReplaceText, MsgAnswer::Yes, ReplaceTitle);
            Save_RML();
            QVERIFY(dialogs.verify());
            QVERIFY2(!watchdog || !watchdog->waitedOn(), "an open waited on the pipe");
        }
        immutable.reset();
        QVERIFY(!Program.RMLSaveCancelled);
        QVERIFY(Program.Saved);
        QCOMPARE(fileHash(document), fileHash(Program.WorkDBPath));
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), !removed);
        if (kind == QLatin1String("link"))
            QCOMPARE(fileBytes(victim), bytes);
        if (!removed && QFileInfo(path).isFile())
            QCOMPARE(fileBytes(path), left);
        QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
        // Nothing else is left beside the document, of this Save or another.
        QStringList expected{QStringLiteral("hotel.rml")};
        if (!removed)
            expected << QFileInfo(path).fileName();
        expected.sort();
        QCOMPARE(QDir(users.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 expected);
    }
};

QZV_TEST_MAIN(tst_Documents);
#include "tst_documents.moc"
