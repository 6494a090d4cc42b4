// Documents (.rml): saving, opening, the document generations and the refusal of bad files.
#include "core/Database.h"
#include "core/Documents.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "app/Startup.h"
#include "app/frmMain.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>
#include <QMap>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace qzv;

namespace {

const QString DocumentTitle = QStringLiteral("QZV Configuration File");
const QString ReplaceText = QStringLiteral("Do want to replace the existing file?");
const QString ReplaceTitle = QStringLiteral("Filename Already Exists");
constexpr rlim_t FileSizeLimit = 8 * 1024;

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

QString rawFieldList(int count)
{
    QStringList fields{QStringLiteral("Command"), QStringLiteral("page")};
    for (int i = 0; i < 32; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    fields << QStringLiteral("checksum") << QStringLiteral("MenuItemZero") << QStringLiteral("ChassisID")
           << QStringLiteral("HVMNVRAMVer");
    return fields.mid(0, count).join(QStringLiteral(", "));
}

// A document as this program saves it: two channels, installer values, TV
// setup values and auxiliary labels, the metadata row of `raw` with
// `rawFields` fields (38 is the newest generation).
void makeDocument(const QString& path, int chassis, int version, int rawFields = 38)
{
    QFile::remove(path);
    QVERIFY(QFile::copy(Program.EmptyDBPath, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Database doc(path);
    doc.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, logo_text, Attrib) "
                            "VALUES (1000, 12, 7, 1, 'NEWS', 3, 'Three', 'EO'), (4, 255, 0, 0, ?, 255, '', ' ')"),
             {QStringLiteral("ABC") + QString(4, QChar(0))});
    doc.exec(QStringLiteral("UPDATE Install SET Iactive = -1"));
    doc.exec(QStringLiteral("UPDATE Install SET InsVal = MenuNum WHERE MenuNum <= 3"));
    doc.exec(QStringLiteral("UPDATE Install SET InsVal = 9, Iactive = 0 WHERE MenuNum = 4"));
    doc.exec(QStringLiteral("UPDATE TV_Setup SET TVVal = MemAddress + 20, Tactive = 0"));
    doc.exec(QStringLiteral("UPDATE Aux_Labels SET label = 'DOC' || rowid, AuxChecksum = 77, InsVal = 1"));
    if (rawFields != 38) {
        doc.exec(QStringLiteral("DROP TABLE raw"));
        QStringList columns;
        for (const QString& f : rawFieldList(rawFields).split(QStringLiteral(", ")))
            columns << f + QStringLiteral(" INTEGER");
        doc.exec(QStringLiteral("CREATE TABLE raw (%1)").arg(columns.join(QStringLiteral(", "))));
    }
    QVariantList values{243, 64};
    for (int i = 0; i < 32; ++i)
        values << 0;
    values << QVariant() << 5 << chassis << version;
    values = values.mid(0, rawFields);
    QStringList marks;
    for (int i = 0; i < rawFields; ++i)
        marks << QStringLiteral("?");
    doc.exec(QStringLiteral("INSERT INTO raw (%1) VALUES (%2)").arg(rawFieldList(rawFields), marks.join(QStringLiteral(", "))),
             values);
}

QVariantList rows(const QString& dbPath, const QString& sql) { return test::column(dbPath, sql); }

QString channelsOf(const QString& dbPath)
{
    QStringList out;
    for (const QVariant& v : rows(dbPath, QStringLiteral("SELECT quote(Logical)||quote(Physical)||quote(Major)||"
                                                         "quote(Minor)||quote(hex(label))||quote(logo_num)||"
                                                         "quote(logo_text)||quote(Attrib) FROM Cannel_Map ORDER BY rowid")))
        out << v.toString();
    return out.join(QLatin1Char('|'));
}

// The files of a folder with their contents.
QMap<QString, QByteArray> folderContents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        files.insert(info.fileName(), fileHash(info.filePath()));
    return files;
}

// Another program writing the file: it holds SQLite's reserved lock on it
// until the object goes.
class OtherWriter {
public:
    explicit OtherWriter(const QString& path)
    {
        int ready[2];
        int go[2];
        QVERIFY(pipe(ready) == 0 && pipe(go) == 0);
        const QByteArray name = QFile::encodeName(path);
        pid_ = fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(name.constData(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = 0x40000001;
            lock.l_len = 1;
            char c = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
            if (write(ready[1], &c, 1) == 1 && read(go[0], &c, 1) >= 0)
                _exit(0);
            _exit(1);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char c = 0;
        locked_ = read(ready[0], &c, 1) == 1 && c == 'y';
        ::close(ready[0]);
    }
    ~OtherWriter()
    {
        ::close(go_);
        waitpid(pid_, nullptr, 0);
    }
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int go_ = -1;
    bool locked_ = false;
};

// A current document with one channel and installer values of chassis 42.
void makeCurrentDocument()
{
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, label, logo_num, logo_text, Attrib) "
                             "VALUES (77, 30, 'MINE', 255, '', '')"));
    work.exec(QStringLiteral("UPDATE Install SET InsVal = 1"));
    Program.MapPresent = true;
    Program.InstallPresent = true;
    Program.ChannelCount = 1;
    Program.ChassisID = 42;
    Program.HVMNVRAMVer = 11;
    Program.Saved = false;
    Program.RMLFileTitle.clear();
    Program.RMLPath = QStringLiteral("/nowhere/earlier.rml");
}

} // namespace

class tst_Documents : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initTestApplication();
        startupTimings().splashPauseSecs = 0;   // the splash window's second is not what these tests look at
    }

    void saveThenOpenRestoresTheDocument()
    {
        test::TestEnvironment env;
        frmMain main;
        const QString path = env.path(QStringLiteral("hotel.rml"));
        makeDocument(path, 44, 21);   // a document to load the working database from
        {
            test::DialogScript dialogs;
            Program.RMLPath = path;
            QVERIFY(openDocument(path));
        }
        const QString channels = channelsOf(Program.WorkDBPath);
        const QVariantList install = rows(Program.WorkDBPath, QStringLiteral("SELECT quote(InsVal)||quote(Iactive) FROM Install ORDER BY MenuNum"));
        const QVariantList tv = rows(Program.WorkDBPath, QStringLiteral("SELECT quote(TVVal)||quote(Tactive) FROM TV_Setup ORDER BY MemAddress"));
        const QVariantList aux = rows(Program.WorkDBPath, QStringLiteral("SELECT label||AuxChecksum FROM Aux_Labels ORDER BY label"));
        Program.Saved = false;
        Program.NewStatusPage = true;
        Program.MenuItemZero = 6;
        Program.PageImage[26] = 44;

        const QString saved = env.path(QStringLiteral("saved.rml"));
        {
            test::DialogScript dialogs;
            dialogs.expectFile(saved);
            main.MnuSave_Click();
            QCOMPARE(dialogs.fileDialogs().size(), 1);
            const FileDialogRequest& request = dialogs.fileDialogs().constFirst();
            QVERIFY(request.save);
            QCOMPARE(request.filters, QStringList({QStringLiteral("QZV Configuration File (*.rml)"), QStringLiteral("All Files (*)")}));
            QCOMPARE(request.filterIndex, 0);
            QCOMPARE(request.initialFolder, env.folder());
        }
        QVERIFY(Program.Saved);
        QVERIFY(!Program.RMLSaveCancelled);
        QCOMPARE(main.lblRMLFileText->text(), QStringLiteral("saved.rml"));
        QCOMPARE(rows(saved, QStringLiteral("SELECT Command||' '||page||' '||Data26||' '||MenuItemZero||' '||ChassisID||' '||HVMNVRAMVer FROM raw")),
                 QVariantList{QStringLiteral("243 64 44 6 44 21")});

        // A new document, then the saved one opened again.
        Reset_All();
        Program.MenuItemZero = 0;
        {
            test::DialogScript dialogs;
            dialogs.expectFile(saved);
            main.MnuOpen_Click();
            QCOMPARE(dialogs.fileDialogs().constFirst().filters, QStringList{QStringLiteral("QZV Configuration File (*.rml)")});
            QVERIFY(!dialogs.fileDialogs().constFirst().save);
        }
        QCOMPARE(channelsOf(Program.WorkDBPath), channels);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT quote(InsVal)||quote(Iactive) FROM Install ORDER BY MenuNum")), install);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT quote(TVVal)||quote(Tactive) FROM TV_Setup ORDER BY MemAddress")), tv);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT label||AuxChecksum FROM Aux_Labels ORDER BY label")), aux);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT COUNT(*) FROM raw")).value(0).toInt(), 0);
        QCOMPARE(Program.ChassisID, 44);
        QCOMPARE(Program.HVMNVRAMVer, 21);
        QCOMPARE(Program.MenuItemZero, 6);
        QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("44-21: LM 40 Plus"));
        QCOMPARE(Program.ChannelCount, 2);
        QVERIFY(Program.MapPresent && Program.InstallPresent && Program.TemplateLoaded && Program.Saved);
        QCOMPARE(main.lblRMLFileText->text(), QStringLiteral("saved.rml"));
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("2"));
    }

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
        QVERIFY(Program.Saved);
        QCOMPARE(Program.RMLFileTitle, QStringLiteral("bare.rml"));
    }

    void openRefusesBadFiles_data()
    {
        QTest::addColumn<QString>("damage");   // SQL run on a good document, or a special case
        QTest::addColumn<QString>("reason");   // part of the message
        QTest::newRow("not a database") << "#text" << "not a database";
        QTest::newRow("empty file") << "#empty" << "no table raw";
        QTest::newRow("missing file") << "#missing" << "does not exist";
        QTest::newRow("no Install table") << "DROP TABLE Install" << "no table Install";
        QTest::newRow("channel field missing")
            << "DROP TABLE Cannel_Map; CREATE TABLE Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, Attrib)"
            << "no field logo_text";
        QTest::newRow("142 channels")
            << "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 140) "
               "INSERT INTO Cannel_Map (Logical) SELECT x + 10 FROM n"
            << "142 channels";
        QTest::newRow("logical twice")
            << "DROP INDEX Logical; INSERT INTO Cannel_Map (Logical, label) VALUES (4, 'DUP')" << "logical channel 4";
        QTest::newRow("logical above 4095") << "UPDATE Cannel_Map SET Logical = 4096 WHERE Logical = 4" << "Logical";
        QTest::newRow("RF channel above 255") << "UPDATE Cannel_Map SET Physical = 256" << "Physical";
        QTest::newRow("text as major") << "UPDATE Cannel_Map SET Major = 'x'" << "Major";
        QTest::newRow("negative logo") << "UPDATE Cannel_Map SET logo_num = -1" << "logo_num";
        QTest::newRow("label of 8 characters") << "UPDATE Cannel_Map SET label = 'ABCDEFGH' WHERE Logical = 4" << "channel 4";
        QTest::newRow("installer value above 255") << "UPDATE Install SET InsVal = 300 WHERE MenuNum = 9" << "InsVal";
        QTest::newRow("installer row too many") << "INSERT INTO Install (MenuNum, InsVal) VALUES (128, 0)" << "Install";
        QTest::newRow("installer values without raw row") << "DELETE FROM raw" << "raw";
        QTest::newRow("model number without value") << "UPDATE raw SET ChassisID = NULL" << "ChassisID";
        QTest::newRow("no TV_Setup in newest document") << "DROP TABLE TV_Setup" << "TV_Setup";
        QTest::newRow("TV setup rows too many")
            << "INSERT INTO TV_Setup (MemAddress, TVVal) VALUES (9, 1)" << "TV_Setup";
        // Field values that the copies would take without a word.
        QTest::newRow("TV value as text") << "UPDATE TV_Setup SET TVVal = 'x' WHERE MemAddress = 2" << "TVVal";
        QTest::newRow("TV value as blob") << "UPDATE TV_Setup SET TVVal = x'01' WHERE MemAddress = 2" << "TVVal";
        QTest::newRow("TV value negative") << "UPDATE TV_Setup SET TVVal = -5 WHERE MemAddress = 3" << "TVVal";
        QTest::newRow("TV value 2^62") << "UPDATE TV_Setup SET TVVal = 4611686018427387904" << "TVVal";
        QTest::newRow("TV flag as text") << "UPDATE TV_Setup SET Tactive = 'yes' WHERE MemAddress = 4" << "Tactive";
        QTest::newRow("TV flag as fraction") << "UPDATE TV_Setup SET Tactive = 0.5" << "Tactive";
        QTest::newRow("aux checksum as text") << "UPDATE Aux_Labels SET AuxChecksum = 'x'" << "AuxChecksum";
        QTest::newRow("aux checksum negative") << "UPDATE Aux_Labels SET AuxChecksum = -5" << "AuxChecksum";
        QTest::newRow("aux checksum 2^62") << "UPDATE Aux_Labels SET AuxChecksum = 4611686018427387904" << "AuxChecksum";
        QTest::newRow("aux label as blob") << "UPDATE Aux_Labels SET label = x'41' WHERE rowid = 2" << "Aux_Labels";
        QTest::newRow("unknown attribute") << "UPDATE Cannel_Map SET Attrib = 'X' WHERE Logical = 4" << "Attrib of channel 4";
        QTest::newRow("attribute in small letters") << "UPDATE Cannel_Map SET Attrib = 'eo'" << "Attrib";
        QTest::newRow("attribute as number") << "UPDATE Cannel_Map SET Attrib = 2 WHERE Logical = 4" << "channel 4";
        QTest::newRow("logo name of 256 characters")
            << "UPDATE Cannel_Map SET logo_text = replace(hex(zeroblob(256)), '00', 'x') WHERE Logical = 1000"
            << "logo name of channel 1000";
        QTest::newRow("label outside the code page")
            << "UPDATE Cannel_Map SET label = 'Канал 1' WHERE Logical = 4" << "label of channel 4";
        QTest::newRow("label as blob") << "UPDATE Cannel_Map SET label = x'4142' WHERE Logical = 4" << "channel 4";
        QTest::newRow("working database") << "#own dravon.mdb" << "program itself";
        QTest::newRow("pristine database") << "#own empty.mdb" << "program itself";
        QTest::newRow("reference database, other case") << "#own DEFAULTS.MDB" << "program itself";
    }

    void openRefusesBadFiles()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        test::TestEnvironment env;
        frmMain main;
        makeCurrentDocument();
        main.Check_RML_Status();
        QString path = env.path(QStringLiteral("bad.rml"));
        if (damage == QLatin1String("#text")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Channel list\n1 NEWS\n2 SPORT\n");
        } else if (damage == QLatin1String("#empty")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (damage.startsWith(QLatin1String("#own "))) {
            path = env.folder() + QStringLiteral("/./") + damage.mid(5);
        } else if (damage != QLatin1String("#missing")) {
            makeDocument(path, 44, 20);
            Database doc(path);
            for (const QString& statement : damage.split(QStringLiteral("; ")))
                doc.exec(statement);
        }
        const bool existed = QFile::exists(path);
        const QByteArray candidate = fileHash(path);
        const QByteArray work = fileHash(Program.WorkDBPath);
        const ProgramState before = Program;

        {
            test::DialogScript dialogs;
            dialogs.expectFile(path).expect(QString(), MsgAnswer::Ok, DocumentTitle);
            Open_RML();
            QVERIFY2(dialogs.shown().value(0).text.contains(reason), qPrintable(dialogs.shown().value(0).text));
            QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
        }
        QCOMPARE(fileHash(Program.WorkDBPath), work);
        QCOMPARE(fileHash(path), candidate);
        QCOMPARE(QFile::exists(path), existed);
        QCOMPARE(Program.Saved, before.Saved);
        QCOMPARE(Program.RMLFileTitle, before.RMLFileTitle);
        QCOMPARE(Program.RMLPath, before.RMLPath);
        QCOMPARE(Program.ChassisID, before.ChassisID);
        QCOMPARE(Program.ChannelCount, before.ChannelCount);
        QVERIFY(main.cmdPrint->isEnabled());
    }

    // One damaged page of a 141-channel document: the rows before it read well, so
    // a read loop that took the error for the end of the table opened it in part.
    void damagedDocumentIsRefused()
    {
        test::TestEnvironment env;
        frmMain main;
        makeCurrentDocument();
        main.Check_RML_Status();
        const QString path = env.path(QStringLiteral("damaged.rml"));
        makeDocument(path, 44, 20);
        {
            Database doc(path);
            doc.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 139) "
                                    "INSERT INTO Cannel_Map (Logical, Physical, label, logo_num, logo_text, Attrib) "
                                    "SELECT x + 10, 20, 'CH' || x, 255, replace(hex(zeroblob(100)), '00', 'L'), '' FROM n"));
        }
        test::damageLeafPage(path, QStringLiteral("Cannel_Map"), 1);
        {
            Database doc(path, Database::Access::ReadOnly);
            QSqlQuery q = doc.exec(QStringLiteral("SELECT Logical FROM Cannel_Map ORDER BY rowid"));
            int read = 0;
            QVERIFY_THROWS_EXCEPTION(DbError, while (nextRow(q)) ++read);
            QVERIFY(read > 0);
        }
        const QByteArray candidate = fileHash(path);
        const QByteArray work = fileHash(Program.WorkDBPath);
        {
            test::DialogScript dialogs;
            dialogs.expectFile(path).expect(QString(), MsgAnswer::Ok, DocumentTitle);
            Open_RML();
            QVERIFY2(dialogs.shown().value(0).text.contains(QStringLiteral("it is damaged")),
                     qPrintable(dialogs.shown().value(0).text));
        }
        QCOMPARE(fileHash(Program.WorkDBPath), work);
        QCOMPARE(fileHash(path), candidate);
        QCOMPARE(Program.RMLPath, QStringLiteral("/nowhere/earlier.rml"));
        QCOMPARE(Program.ChannelCount, 1);
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("1"));
        QVERIFY(!Program.Saved);
    }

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
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            makeDocument(path, 44, 20);
            if (kind == QLatin1String("locked")) {
                writer = std::make_unique<OtherWriter>(path);
                QVERIFY(writer->locked());
            } else {
                QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            }
        }
        const QByteArray work = fileHash(Program.WorkDBPath);
        {
            test::DialogScript dialogs;
            dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            QVERIFY(!openDocument(path));
            QVERIFY2(dialogs.shown().value(0).text.contains(reason), qPrintable(dialogs.shown().value(0).text));
        }
        QCOMPARE(fileHash(Program.WorkDBPath), work);
        QCOMPARE(Program.RMLPath, QStringLiteral("/nowhere/earlier.rml"));
        QCOMPARE(QDir(env.folder()).entryList({QStringLiteral("held.rml-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    void failureWhileCopyingPutsThePreviousDocumentBack()
    {
        test::TestEnvironment env;
        frmMain main;
        {
            Database defaults(Program.DefaultsDBPath);   // a listed model whose template is not shipped
            defaults.exec(QStringLiteral("INSERT INTO Chassis_List (ChassisNum, VerHVMNVRAM, ModelText, IMTemplate) "
                                         "VALUES (70, 255, 'XY 70', 'Template_Gone')"));
        }
        makeCurrentDocument();
        main.Check_RML_Status();
        const QString path = env.path(QStringLiteral("gone.rml"));
        makeDocument(path, 70, 1);
        const QByteArray work = fileHash(Program.WorkDBPath);
        {
            test::DialogScript dialogs;
            dialogs.expect(QStringLiteral("The QZV Configuration File \"%1\" could not be opened. The previous document is kept.")
                               .arg(QDir::toNativeSeparators(path)),
                           MsgAnswer::Ok, DocumentTitle);
            QVERIFY(!openDocument(path));
        }
        QCOMPARE(fileHash(Program.WorkDBPath), work);
        QVERIFY(!Program.Saved);
        QCOMPARE(Program.ChassisID, 42);
        QCOMPARE(Program.RMLPath, QStringLiteral("/nowhere/earlier.rml"));
        QVERIFY(main.cmdPrint->isEnabled());
        QVERIFY(!QFile::exists(Program.WorkDBPath + QStringLiteral(".before-open")));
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

    void saveRefusesProgramFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("working database") << "dravon.mdb";
        QTest::newRow("pristine database") << "./empty.mdb";
        QTest::newRow("reference database, other case") << "Defaults.mdb";
        QTest::newRow("appliance database") << "RXQ.mdb";
        QTest::newRow("report database") << "report.mdb";
    }

    void saveRefusesProgramFiles()
    {
        QFETCH(QString, name);
        test::TestEnvironment env;
        makeCurrentDocument();
        const QString target = env.folder() + QLatin1Char('/') + name;
        QList<QByteArray> hashes;
        for (const QString& own : {Program.WorkDBPath, Program.EmptyDBPath, Program.DefaultsDBPath, Program.RXQDBPath,
                                   Program.ReportDBPath})
            hashes << fileHash(own);
        const QString elsewhere = env.path(QStringLiteral("mine.rml"));
        {
            test::DialogScript dialogs;
            dialogs.expectFile(target).expect(QString(), MsgAnswer::Ok, DocumentTitle).expectFile(elsewhere);
            Save_RML();
            QVERIFY(dialogs.shown().value(0).text.contains(QStringLiteral("program itself")));
        }
        int i = 0;
        for (const QString& own : {Program.EmptyDBPath, Program.DefaultsDBPath, Program.RXQDBPath, Program.ReportDBPath})
            QCOMPARE(fileHash(own), hashes.at(++i));
        QVERIFY(QFile::exists(elsewhere));
        QCOMPARE(Program.RMLFileTitle, QStringLiteral("mine.rml"));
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

    void shutdownSavesTheDocument_data()
    {
        QTest::addColumn<bool>("chooseFile");
        QTest::newRow("Yes, then a file") << true;
        QTest::newRow("Yes, then Cancel") << false;
    }

    void shutdownSavesTheDocument()
    {
        QFETCH(bool, chooseFile);
        test::TestEnvironment env;
        frmMain main;
        main.show();
        makeCurrentDocument();
        const QString path = env.path(QStringLiteral("at-exit.rml"));
        {
            test::DialogScript dialogs;
            dialogs.expect(QStringLiteral("Do you want to save the Channel Map or Installer Menu changes to a QZV "
                                          "Configuration File (.rml)?"),
                           MsgAnswer::Yes, DocumentTitle);
            dialogs.expectFile(chooseFile ? std::optional<QString>(path) : std::nullopt);
            QCOMPARE(main.close(), chooseFile);
        }
        QCOMPARE(QFile::exists(path), chooseFile);
        QCOMPARE(Program.CancelExit, !chooseFile);
        QCOMPARE(Program.Saved, chooseFile);
    }

    void commandLineDocument_data()
    {
        QTest::addColumn<QString>("file");      // created in the program folder
        QTest::addColumn<QString>("kind");      // "document", "text" or "none"
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<bool>("bare");         // the file name alone, from the current folder
        QTest::newRow("document") << "hotel.rml" << "document" << false << false;
        QTest::newRow("quoted document with a blank") << "my hotel.rml" << "document" << true << false;
        QTest::newRow("bare file name") << "lobby.rml" << "document" << false << true;
        QTest::newRow("missing file") << "gone.rml" << "none" << true << false;
        QTest::newRow("not a document") << "notes.rml" << "text" << false << false;
    }

    void commandLineDocument()
    {
        QFETCH(QString, file);
        QFETCH(QString, kind);
        QFETCH(bool, quoted);
        QFETCH(bool, bare);
        test::TestEnvironment env;
        const QString path = env.path(file);
        const QString before = QDir::currentPath();
        if (bare)
            QVERIFY(QDir::setCurrent(env.folder()));
        const QString argument = bare ? file : path;
        if (kind == QLatin1String("document")) {
            makeDocument(path, 44, 20);
        } else if (kind == QLatin1String("text")) {
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a document");
        }
        const bool opens = kind == QLatin1String("document");
        {
            test::DialogScript dialogs;
            if (!opens)
                dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            QVERIFY(Main({QStringLiteral("qzv"), quoted ? QLatin1Char('"') + argument + QLatin1Char('"') : argument}));
            QDir::setCurrent(before);
            frmMain* main = frmMain::instance();
            QVERIFY(main);
            QCOMPARE(main->lblRMLFileText->text(), opens ? file : QString());
            QCOMPARE(main->lblChannelEntries->text(), opens ? QStringLiteral("2") : QStringLiteral("0"));
            QCOMPARE(Program.ChassisID, opens ? 44 : 0);
            QVERIFY(Program.Saved);
            QVERIFY(main->close());   // the document counts as saved: no question
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(!frmMain::instance());
        QCOMPARE(QFile::exists(path), kind != QLatin1String("none"));
    }
};

QZV_TEST_MAIN(tst_Documents);
#include "tst_documents.moc"
