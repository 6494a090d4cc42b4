// Documents through the main window: File > Save and Open, what a refused
// open leaves of its labels and buttons, the question at closing and a
// document named on the command line.
#include "app/Startup.h"
#include "app/frmMain.h"
#include "core/Database.h"
#include "core/Documents.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/Widgets.h"
#include "tests/support/DocumentFiles.h"
#include "tests/support/FolderSwap.h"
#include "tests/support/NamedPipe.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <optional>

using namespace qzv;

namespace {

using test::channelsOf;
using test::DocumentTitle;
using test::fileHash;
using test::makeCurrentDocument;
using test::makeDocument;

// Returns what test::column reads for a query on a database file. The tests compare these lists
// before and after a save or an open.
QVariantList rows(const QString& dbPath, const QString& sql) { return test::column(dbPath, sql); }

} // namespace

// Each test builds a test::TestEnvironment and a frmMain. Documents are made with makeDocument or
// makeCurrentDocument, and file dialogs and boxes are scripted through test::DialogScript.
class tst_MainWindowDocuments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initTestApplication();
        startupTimings().splashPauseSecs = 0;   // the splash window's second is not what these tests look at
    }

    // A name typed without its extension is saved as a .rml file, which Open lists.
    void saveAsAddsTheDocumentsExtension()
    {
        test::TestEnvironment env;
        frmMain main;
        Program.MapPresent = true;
        {
            test::DialogScript dialogs;
            // The dialog returns a path with no extension, and the save must add .rml to it.
            dialogs.expectFile(env.path(QStringLiteral("room101")));
            main.MnuSave_Click();
        }
        QVERIFY(Program.Saved);
        QCOMPARE(main.lblRMLFileText->text(), QStringLiteral("room101.rml"));
        // No file is left under the bare name: only room101.rml is written.
        QVERIFY(!QFile::exists(env.path(QStringLiteral("room101"))));
        QVERIFY(QDir(env.folder()).entryList({QStringLiteral("*.rml")}).contains(QStringLiteral("room101.rml")));
    }

    // Loads a made document, notes its tables and a few Program fields, saves under a new name,
    // resets, and opens the saved file. Every table and field must come back.
    void saveThenOpenRestoresTheDocument()
    {
        test::TestEnvironment env;
        frmMain main;
        const QString path = env.path(QStringLiteral("hotel.rml"));
        makeDocument(path, 44, 21);   // a document to load the working database from
        {
            test::DialogScript dialogs;
            Program.RMLPath = path;
            // openDocument returns true when the document loaded into the working database.
            QVERIFY(openDocument(path));
        }
        const QString channels = channelsOf(Program.WorkDBPath);
        // quote() keeps types in the comparison, so a NULL, a number and a text of the same digits
        // stay different.
        const QVariantList install = rows(Program.WorkDBPath, QStringLiteral("SELECT quote(InsVal)||quote(Iactive) FROM Install ORDER BY MenuNum"));
        const QVariantList tv = rows(Program.WorkDBPath, QStringLiteral("SELECT quote(TVVal)||quote(Tactive) FROM TV_Setup ORDER BY MemAddress"));
        const QVariantList aux = rows(Program.WorkDBPath, QStringLiteral("SELECT label||AuxChecksum FROM Aux_Labels ORDER BY label"));
        // These fields are changed after the open, so the saved raw row must carry them rather
        // than what the opened file held.
        Program.Saved = false;
        Program.NewStatusPage = true;
        Program.MenuItemZero = 6;
        Program.PageImage[26] = 44;

        const QString saved = env.path(QStringLiteral("saved.rml"));
        {
            test::DialogScript dialogs;
            dialogs.expectFile(saved);
            main.MnuSave_Click();
            // The Save dialog offers the document filter first, then All Files. It starts on the
            // first filter in the environment's folder.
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
        // The raw row is joined with spaces: Command 243 and page 64, then Data26 44 from
        // PageImage[26], MenuItemZero 6, and ChassisID 44 and HVMNVRAMVer 21 from
        // makeDocument(path, 44, 21).
        QCOMPARE(rows(saved, QStringLiteral("SELECT Command||' '||page||' '||Data26||' '||MenuItemZero||' '||ChassisID||' '||HVMNVRAMVer FROM raw")),
                 QVariantList{QStringLiteral("243 64 44 6 44 21")});

        // A new document, then the saved one opened again.
        Reset_All();
        Program.MenuItemZero = 0;
        {
            test::DialogScript dialogs;
            dialogs.expectFile(saved);
            main.MnuOpen_Click();
            // The Open dialog offers only the document filter and is not a save dialog.
            QCOMPARE(dialogs.fileDialogs().constFirst().filters, QStringList{QStringLiteral("QZV Configuration File (*.rml)")});
            QVERIFY(!dialogs.fileDialogs().constFirst().save);
        }
        QCOMPARE(channelsOf(Program.WorkDBPath), channels);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT quote(InsVal)||quote(Iactive) FROM Install ORDER BY MenuNum")), install);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT quote(TVVal)||quote(Tactive) FROM TV_Setup ORDER BY MemAddress")), tv);
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT label||AuxChecksum FROM Aux_Labels ORDER BY label")), aux);
        // The open takes the raw row into Program's fields and leaves the working database's raw
        // table empty.
        QCOMPARE(rows(Program.WorkDBPath, QStringLiteral("SELECT COUNT(*) FROM raw")).value(0).toInt(), 0);
        QCOMPARE(Program.ChassisID, 44);
        QCOMPARE(Program.HVMNVRAMVer, 21);
        QCOMPARE(Program.MenuItemZero, 6);
        // The model description is built from chassis 44 and version 21, followed by the model's
        // text.
        QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("44-21: LM 40 Plus"));
        QCOMPARE(Program.ChannelCount, 2);
        QVERIFY(Program.MapPresent && Program.InstallPresent && Program.TemplateLoaded && Program.Saved);
        QCOMPARE(main.lblRMLFileText->text(), QStringLiteral("saved.rml"));
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("2"));
    }

    // The program folder taken from under the running copy: File > New
    // empties nothing, Print Map copies nothing into report.mdb, there or in
    // the folder now at its name; one box says why, and the document stays.
    void newAndPrintInAMovedProgramFolderAreRefused_data()
    {
        QTest::addColumn<test::Swap>("swap");
        QTest::addColumn<QString>("entry");
        // Each of the two entries is tried with every kind of folder swap that test::swaps()
        // lists. The row name joins the entry and the swap's words.
        for (const char* entry : {"File > New", "Print Map"})
            for (const auto& [swap, words] : test::swaps())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(entry), words))) << swap << entry;
    }
    void newAndPrintInAMovedProgramFolderAreRefused()
    {
        QFETCH(test::Swap, swap);
        QFETCH(QString, entry);
        test::TestEnvironment env;
        test::FolderSwap folder(env, swap);
        frmMain main;
        // The document is made, marked saved, shown in the list, and reflected in the labels
        // before the folder is swapped.
        makeCurrentDocument();
        Program.Saved = true;
        main.LVW_MAP();
        main.Check_RML_Status();
        // The swap happens only after the window and the document are in place, so the refusal
        // comes from the running copy's folder changing under it.
        folder.swap();
        test::DialogScript dialogs;
        // Exactly one box is allowed, the moved-folder message with OK.
        dialogs.expect(test::FolderSwap::movedText(), MsgAnswer::Ok, DefaultTitle);

        if (entry == QLatin1String("File > New"))
            main.MnuNew_Click();
        else
            main.cmdPrint_Click();

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().constFirst().icon, MsgIcon::Exclamation);
        // What is at the program folder's name must still be what the swap put there: nothing
        // emptied and nothing copied in.
        QCOMPARE(folder.contentsAtName(), folder.atName());
        // The program folder's path still exists, except when the swap moved it away.
        QCOMPARE(QFileInfo::exists(Program.ProgramFolder), swap != test::Swap::MovedAway);
        // One channel and chassis 42 are what makeCurrentDocument set up, so the document is
        // untouched.
        QCOMPARE(Program.ChannelCount, 1);
        QCOMPARE(Program.ChassisID, 42);
        QVERIFY(Program.MapPresent && Program.InstallPresent);
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("1"));
    }

    // damage holds either SQL statements, separated by "; " and run on a good document, or a case
    // starting with '#' that builds the file some other way.
    void openRefusesBadFiles_data()
    {
        QTest::addColumn<QString>("damage");   // SQL run on a good document, or a special case
        QTest::addColumn<QString>("reason");   // part of the message
        // What is no document at all is told as such first, then why.
        const QString notADocument = QStringLiteral("bad.rml\" is not a QZV Configuration File: ");
        QTest::newRow("not a database") << "#text" << notADocument + "it is not a database. Nothing was changed.";
        QTest::newRow("empty file") << "#empty" << notADocument + "it is an empty file (0 bytes). Nothing was changed.";
        QTest::newRow("another program's database")
            << "#foreign"
            << notADocument + "it is a database of another kind, without the table raw that every QZV Configuration "
                              "File holds. Nothing was changed.";
        QTest::newRow("missing file") << "#missing" << "does not exist";
        QTest::newRow("no Install table") << "DROP TABLE Install" << "no table Install";
        QTest::newRow("channel field missing")
            << "DROP TABLE Cannel_Map; CREATE TABLE Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, Attrib)"
            << "no field logo_text";
        // The recursion inserts 140 rows with Logical 11 to 150. Added to the document's two
        // channels, that makes 142.
        QTest::newRow("142 channels")
            << "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 140) "
               "INSERT INTO Cannel_Map (Logical) SELECT x + 10 FROM n"
            << "142 channels";
        // The Logical index is dropped first so the second row for channel 4 can be inserted at
        // all.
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
        // zeroblob(256) is 256 zero bytes, and hex() turns them into 512 '0' characters. Replacing
        // each '00' pair gives 256 'x', one more than 255.
        QTest::newRow("logo name of 256 characters")
            << "UPDATE Cannel_Map SET logo_text = replace(hex(zeroblob(256)), '00', 'x') WHERE Logical = 1000"
            << "logo name of channel 1000";
        // A label the card cannot show is no fault of the document, and hides none after it.
        QTest::newRow("label too long after one the card cannot show")
            << "UPDATE Cannel_Map SET label = 'Канал 1' WHERE Logical = 1000; "
               "UPDATE Cannel_Map SET label = 'ABCDEFGH' WHERE Logical = 4"
            << "the label of channel 4 is longer than 7 characters";
        QTest::newRow("label as blob") << "UPDATE Cannel_Map SET label = x'4142' WHERE Logical = 4" << "channel 4";
        // The path points into the environment's folder through a "/./" segment, and the last row
        // uses other letter case. The file must still be recognised as one of the program's own
        // databases and refused.
        QTest::newRow("working database") << "#own dravon.mdb" << "program itself";
        QTest::newRow("pristine database") << "#own empty.mdb" << "program itself";
        QTest::newRow("reference database, other case") << "#own DEFAULTS.MDB" << "program itself";
    }

    // Builds a bad file according to the row and records the hashes and the whole ProgramState. It
    // then opens through Open_RML and checks that the one box names the reason and that nothing
    // else changed.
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
        } else if (damage == QLatin1String("#foreign")) {
            QVERIFY(QFile(path).open(QIODevice::WriteOnly));   // an empty file is a database without tables to SQLite
            Database other(path);
            other.exec(QStringLiteral("CREATE TABLE guests (room INTEGER, name TEXT)"));
            other.exec(QStringLiteral("INSERT INTO guests VALUES (101, 'Smith')"));
        } else if (damage.startsWith(QLatin1String("#own "))) {
            // damage.mid(5) is the file name after "#own ". The "/./" makes the path differ in
            // text from the program's own path to the same file.
            path = env.folder() + QStringLiteral("/./") + damage.mid(5);
        } else if (damage != QLatin1String("#missing")) {
            makeDocument(path, 44, 20);
            Database doc(path);
            for (const QString& statement : damage.split(QStringLiteral("; ")))
                doc.exec(statement);
        }
        const bool existed = QFile::exists(path);
        // Hashes taken before the open show afterwards that neither the candidate nor the working
        // database was written.
        const QByteArray candidate = fileHash(path);
        const QByteArray work = fileHash(Program.WorkDBPath);
        const ProgramState before = Program;

        {
            test::DialogScript dialogs;
            // The box's text is checked afterwards by substring against the row's reason.
            dialogs.expectFile(path).expect(QString(), MsgAnswer::Ok, DocumentTitle);
            Open_RML();
            QVERIFY2(dialogs.shown().value(0).text.contains(reason), qPrintable(dialogs.shown().value(0).text));
            QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
        }
        QCOMPARE(fileHash(Program.WorkDBPath), work);
        QCOMPARE(fileHash(path), candidate);
        // A missing file must not be created by the attempt.
        QCOMPARE(QFile::exists(path), existed);
        QCOMPARE(Program.Saved, before.Saved);
        QCOMPARE(Program.RMLFileTitle, before.RMLFileTitle);
        QCOMPARE(Program.RMLPath, before.RMLPath);
        QCOMPARE(Program.ChassisID, before.ChassisID);
        QCOMPARE(Program.ChannelCount, before.ChannelCount);
        // The kept document still enables Print.
        QVERIFY(main.cmdPrint->isEnabled());
    }

    // The card shows '?' for such characters; the document opens, says so,
    // and saves as it came.
    void labelTheCardCannotShowOpensAndSaves()
    {
        test::TestEnvironment env;
        frmMain main;
        makeCurrentDocument();
        main.Check_RML_Status();
        const QString path = env.path(QStringLiteral("athens.rml"));
        makeDocument(path, 44, 20);
        Database(path).exec(QStringLiteral("UPDATE Cannel_Map SET label = 'ΩMEGA' WHERE Logical = 4"));
        const QString note =
            QStringLiteral("The label of channel 4 holds characters that the card cannot show: they go to the card as ?.");
        // Told over the document it opened.
        const auto shownOpen = [&main] {
            // Runs when the note is answered, so it checks that the list already shows the new
            // document, with the label as stored, while the note is on screen.
            QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("2"));
            const QList<QTreeWidgetItem*> rows = main.lvwChannelMap->findItems(QStringLiteral("4"), Qt::MatchExactly, 0);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first()->text(4), QStringLiteral("ΩMEGA"));
        };
        {
            test::DialogScript dialogs;
            // The note is a warning with OK, and the open goes on after it.
            dialogs.expectFile(path).expect(note, MsgAnswer::Ok, DocumentTitle).withIcon(MsgIcon::Exclamation);
            dialogs.whenAnswered(shownOpen);
            Open_RML();
        }
        QCOMPARE(main.lblRMLFileText->text(), QStringLiteral("athens.rml"));
        QVERIFY(Program.Saved);
        QCOMPARE(Program.ChannelCount, 2);
        const QString channels = channelsOf(Program.WorkDBPath);
        // The working database holds the same channels as the file: the label is kept as it is,
        // not turned into '?'.
        QCOMPARE(channels, channelsOf(path));

        const QString saved = env.path(QStringLiteral("athens-2.rml"));
        {
            test::DialogScript dialogs;
            dialogs.expectFile(saved);
            main.MnuSave_Click();
        }
        QVERIFY(Program.Saved);
        QCOMPARE(main.lblRMLFileText->text(), QStringLiteral("athens-2.rml"));
        // The saved copy is opened again after a reset. It brings the same note and the same
        // channels, so the save wrote the label unchanged.
        Reset_All();
        {
            test::DialogScript dialogs;
            dialogs.expect(note, MsgAnswer::Ok, DocumentTitle);
            QVERIFY(openDocument(saved));
        }
        QCOMPARE(channelsOf(Program.WorkDBPath), channels);
    }

    // A document whose Cannel_Map table is damaged partway through must be refused, with nothing
    // changed in the working database or the file.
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
            // 139 more rows, each with a logo name of 100 characters, spread the table over
            // several pages, so damaging one of them still leaves others readable.
            doc.exec(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 139) "
                                    "INSERT INTO Cannel_Map (Logical, Physical, label, logo_num, logo_text, Attrib) "
                                    "SELECT x + 10, 20, 'CH' || x, 255, replace(hex(zeroblob(100)), '00', 'L'), '' FROM n"));
        }
        test::damageLeafPage(path, QStringLiteral("Cannel_Map"), 1);
        {
            // Proves the damage is real before the open: reading gives some rows, then throws
            // DbError.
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
        // The earlier document's path set by makeCurrentDocument stays, along with its one channel
        // and its unsaved state.
        QCOMPARE(Program.RMLPath, QStringLiteral("/nowhere/earlier.rml"));
        QCOMPARE(Program.ChannelCount, 1);
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("1"));
        QVERIFY(!Program.Saved);
    }

    void failureWhileCopyingPutsThePreviousDocumentBack()
    {
        test::TestEnvironment env;
        frmMain main;
        {
            // Chassis 70 is listed with a template name that has no table. The open therefore
            // passes its checks and fails only while copying.
            Database defaults(Program.DefaultsDBPath);   // a listed model whose template is not shipped
            defaults.exec(QStringLiteral("INSERT INTO Chassis_List (ChassisNum, VerHVMNVRAM, ModelText, IMTemplate) "
                                         "VALUES (70, 255, 'XY 70', 'Template_Gone')"));
        }
        makeCurrentDocument();
        main.Check_RML_Status();
        const QString path = env.path(QStringLiteral("gone.rml"));
        makeDocument(path, 70, 1);
        // A snapshot of the working database's document tables, compared after the failed open.
        const QStringList work = test::documentTablesOf(Program.WorkDBPath);
        {
            test::DialogScript dialogs;
            // The box names the template that could not be applied, its data file and why.
            dialogs.expect(QStringLiteral("The QZV Configuration File \"%1\" could not be opened. The Installer Menu "
                                          "template \"Template_Gone\" in the data file %2 cannot be applied: there is "
                                          "no table of that name. The previous document is kept.")
                               .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(Program.DefaultsDBPath)),
                           MsgAnswer::Ok, DocumentTitle);
            QVERIFY(!openDocument(path));
        }
        // The previous document's tables are back exactly as they were.
        QCOMPARE(test::documentTablesOf(Program.WorkDBPath), work);
        QVERIFY(!Program.Saved);
        QCOMPARE(Program.ChassisID, 42);
        QCOMPARE(Program.RMLPath, QStringLiteral("/nowhere/earlier.rml"));
        QVERIFY(main.cmdPrint->isEnabled());
        // The .before-open file beside the working database must be gone once the previous
        // document has been put back.
        QVERIFY(!QFile::exists(Program.WorkDBPath + QStringLiteral(".before-open")));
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
            dialogs.expect(test::DocumentQuestion, MsgAnswer::Yes, DocumentTitle);
            dialogs.expectFile(chooseFile ? std::optional<QString>(path) : std::nullopt);
            // close() succeeds only when a file was chosen. A cancelled Save dialog refuses the
            // close and sets CancelExit.
            QCOMPARE(main.close(), chooseFile);
        }
        QCOMPARE(QFile::exists(path), chooseFile);
        QCOMPARE(Program.CancelExit, !chooseFile);
        QCOMPARE(Program.Saved, chooseFile);
    }

    void commandLineDocument_data()
    {
        QTest::addColumn<QString>("file");      // created in the program folder
        // For kind "document", text after "document " becomes the label of channel 1000. For "pipe
        // -shm", the pipe sits beside a real document under the name plus "-shm".
        QTest::addColumn<QString>("kind");      // "document", "text", "none", "pipe" or "pipe -shm" beside a document
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<bool>("bare");         // the file name alone, from the current folder
        QTest::newRow("document") << "hotel.rml" << "document" << false << false;
        QTest::newRow("quoted document with a blank") << "my hotel.rml" << "document" << true << false;
        QTest::newRow("bare file name") << "lobby.rml" << "document" << false << true;
        QTest::newRow("document with a label the card cannot show") << "krakow.rml" << "document Łódź" << false << false;
        QTest::newRow("missing file") << "gone.rml" << "none" << true << false;
        QTest::newRow("not a document") << "notes.rml" << "text" << false << false;
        QTest::newRow("a pipe") << "pipe.rml" << "pipe" << false << false;
        QTest::newRow("a pipe as the -shm") << "shared.rml" << "pipe -shm" << false << false;
    }

    // Builds the named file, or a pipe, in the environment's folder, then starts the program
    // through Main with it as the argument. A refused file must leave an empty, saved document,
    // and nothing may wait on a pipe.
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
        std::optional<test::PipeWatchdog> watchdog;
        if (kind.startsWith(QLatin1String("pipe"))) {
            // For "pipe", mid(4) is empty, so the pipe is at path itself. For "pipe -shm" it gives
            // "-shm", so the pipe is at path plus "-shm" and a real document is made at path.
            const QString pipe = path + kind.mid(4).trimmed();
            if (pipe != path)
                makeDocument(path, 44, 20);
            QVERIFY(test::makePipe(pipe));
            // The watchdog reports whether any open blocked waiting on the pipe.
            watchdog.emplace(pipe);
        }
        if (kind.startsWith(QLatin1String("document"))) {
            makeDocument(path, 44, 20);
            // mid(9) skips "document " (9 characters), so "document Łódź" gives the label Łódź,
            // while plain "document" gives an empty label and no update.
            if (const QString label = kind.mid(9); !label.isEmpty())
                Database(path).exec(QStringLiteral("UPDATE Cannel_Map SET label = ? WHERE Logical = 1000"), {label});
        } else if (kind == QLatin1String("text")) {
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a document");
        }
        const bool opens = kind.startsWith(QLatin1String("document"));
        {
            test::DialogScript dialogs;
            // Each row that does not open expects one refusal box. A document with an odd label
            // expects only the note about characters the card cannot show.
            if (!opens)
                dialogs.expect(QString(), MsgAnswer::Ok, DocumentTitle);
            else if (kind != QLatin1String("document"))
                dialogs.expect(QStringLiteral("The label of channel 1000 holds characters that the card cannot show: "
                                              "they go to the card as ?."),
                               MsgAnswer::Ok, DocumentTitle);
            // Main receives the program name and the argument, wrapped in double quotes in the
            // quoted row.
            QVERIFY(Main({QStringLiteral("qzv"), quoted ? QLatin1Char('"') + argument + QLatin1Char('"') : argument}));
            // Puts back the current folder that the bare-name row changed, before the checks that
            // follow.
            QDir::setCurrent(before);
            QVERIFY2(!watchdog || !watchdog->waitedOn(), "an open waited on the pipe");
            frmMain* main = frmMain::instance();
            QVERIFY(main);
            QVERIFY(main->isVisible());
            QCOMPARE(main->lblRMLFileText->text(), opens ? file : QString());
            QCOMPARE(main->lblChannelEntries->text(), opens ? QStringLiteral("2") : QStringLiteral("0"));
            QCOMPARE(Program.ChassisID, opens ? 44 : 0);
            QVERIFY(Program.Saved);
            QVERIFY(main->close());   // the document counts as saved: no question
            // Runs the pending deletion of the closed main window, so frmMain::instance() reports
            // none.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(!frmMain::instance());
        // Every kind except "none" leaves a file at path: the refused ones are not removed.
        QCOMPARE(QFile::exists(path), kind != QLatin1String("none"));
    }
};

QZV_TEST_MAIN(tst_MainWindowDocuments);
#include "tst_mainwindow_documents.moc"
