// A data file that another program holds, or that cannot be read, fails the
// operation that needs it: its box names the file and why, and the document,
// the appliance list and the card are as the box says. A reference database
// that cannot be read is never an unknown model nor a logo without a name, a
// list kept as it was never shows the name of the file that was not taken nor
// passes for saved, the window shows it as it was, and no template is stored
// in part.
#include "app/frmMain.h"
#include "appliance/ApplianceState.h"
#include "appliance/RXQFile.h"
#include "appliance/RXQList.h"
#include "appliance/RXQTable.h"
#include "appliance/frmRXQ.h"
#include "channelmap/LogoCatalogue.h"
#include "channelmap/frmMapEditor.h"
#include "core/Database.h"
#include "core/Initial.h"
#include "core/ProgramCaptions.h"
#include "core/ProgramState.h"
#include "core/Widgets.h"
#include "installer/frmInstall.h"
#include "tests/appliance/MainWindows.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/DocumentFiles.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/OtherReader.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StandInTool.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

using namespace qzv;

namespace {

enum class Operation {
    ApplianceWindowOpen,      // the appliance window opened, which reads the list
    ListOpen,                 // the appliance window's Open
    ListOpenAfterRead,        // Yes to "Open config.rxq file now?" after the appliance Read
    ListItemRemove,           // the channel map's item clicked, then Remove Item
    ListNew,                  // the appliance window's New
    MapToList,                // the channel map's ">>" into the list
    InstallerRead,
    InstallerReadNoVersion,   // the card gives no NVRAM version: it is looked up
    InstallerLearn,
    TemplateLoad,
    RegionChoice,             // a region chosen for its models' templates
    InstallerListCopy,
    Open,
    ChannelMapListCopy,
    TemplateMaker,
    ChannelMapRead,   // the main window's Read of a card whose channels carry logos
    MapEditorAdd,     // logo 12 chosen for a new channel, then Add
    MapEditorUpdate,  // logo 42 chosen for channel 0, then Update
};

enum class Fault {
    ListInUse,               // another program reads RXQ.mdb
    ListHeld,                // another program writes RXQ.mdb: not even a read gets through
    ListRowRefused,          // RXQ.mdb refuses the summary row of the channel map
    ListHeldAfterReset,      // another program writes RXQ.mdb once the map was emptied
    ReferenceHeld,           // another program writes defaults.mdb: not even a read gets through
    ReferenceNoDatabase,     // defaults.mdb is not a database
    ReferenceInUse,          // another program reads defaults.mdb
    TemplateRowRefused,      // defaults.mdb refuses the template row of item 6
    WorkInUseAfterReset,     // another program reads the working database once the map was emptied
    StoredTemplateUnusable,  // the template stored holds item 6 twice, so it cannot be applied
};

const QString InUse = QStringLiteral("it is in use by another program");
const QString TemplateTitle = QStringLiteral("Installer Menu Template");
const QString ListTitle = QStringLiteral("RXQ Configuration File");
const QString ConfigurationListTitle = QStringLiteral("RXQ Configuration List");
const QString NothingRead = QStringLiteral(" Nothing was read: the Installer Menu values are as they were.");
const QString NotLookedUp = QStringLiteral(" cannot be looked up in the data file %D: ");
const QString ListKept = QStringLiteral("\" could not be opened because of the data file %R: ") + InUse +
                         QStringLiteral(". The list is kept as it was.");
const QString ListUnread =
    QStringLiteral("The RXQ Configuration list cannot be read because of the data file %R: ") + InUse + QLatin1Char('.');
const QString ListNotChanged = QStringLiteral(" because of the data file %R: ") + InUse +
                               QStringLiteral(". The list is kept as it was.");
const QString NotStored =
    QStringLiteral("The Installer Menu template \"Template_LM\" cannot be stored in the data file %D: ");
const QString MapWithoutLogoNames = QStringLiteral(
    "Unable to update the Channel Map: the logo names cannot be looked up in the data file %D. None of the channels "
    "was stored. The Channel Map is now empty.\r\n\r\nReason: ");
const QString ChannelNotChanged = QStringLiteral(" cannot be looked up in the data file %D. The Channel Map was not "
                                                 "changed.\r\n\r\nReason: ") + InUse;

// Runs `act` once, as the widget is next disabled.
class WhenDisabled final : public QObject {
public:
    WhenDisabled(QWidget* widget, std::function<void()> act) : act_(std::move(act)) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && act_ && !static_cast<QWidget*>(watched)->isEnabled())
            std::exchange(act_, {})();
        return false;
    }

private:
    std::function<void()> act_;
};

// Whether each button of the appliance window, its list and its menu entry New can be used.
QList<bool> entryStates(const frmRXQ& window)
{
    QList<bool> states;
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        states << button->isEnabled();
    return states << window.lvwRXQFile->isEnabled() << window.MnuNew->isEnabled();
}

// The table of the data file refuses a new row that meets `condition` (on its fields).
void refuseRows(const QString& file, const QString& table, const QString& condition)
{
    Database(file).exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.%2 "
                                       "BEGIN SELECT RAISE(ABORT, 'disk says no'); END")
                            .arg(table, condition));
}

// An .rxq file of a list of seven channels for the appliance at 10.9.9.9.
void writeListFile(const QString& path)
{
    const std::optional<QByteArray> bytes =
        writeRXQFile({{companyName(), rightsNotice(), productTitle(), versionLine()}, QStringLiteral("10.9.9.9"), {}},
                     {test::rxqRow(MapChassis, MapVersion, 0, 3), test::rxqSummary(7)});
    QFile file(path);
    QVERIFY(bytes && file.open(QIODevice::WriteOnly) && file.write(*bytes) == bytes->size());
}

} // namespace

Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Fault)

class tst_DataFileFailures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initTestApplication();
        Database::setBusyTimeout(test::OtherReader::BusyWaitMs);
    }

    // %D defaults.mdb, %R RXQ.mdb, %F the .rxq file opened, %C config.rxq, %3 the document opened.
    void failureIsTold_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("changed");   // the document changed as the box says; else it is as it was
        QTest::addColumn<bool>("saved");     // Saved afterwards (every Read begins by clearing it)
        QTest::newRow("appliance Open") << Operation::ListOpen << Fault::ListInUse
                                        << QStringLiteral("The RXQ Configuration File \"%F") + ListKept << ListTitle
                                        << false << true;
        QTest::newRow("appliance Open, RXQ.mdb held")
            << Operation::ListOpen << Fault::ListHeld << QStringLiteral("The RXQ Configuration File \"%F") + ListKept
            << ListTitle << false << true;
        // Cleared and filled in one transaction: a row refused keeps every row.
        QTest::newRow("appliance Open, a row refused")
            << Operation::ListOpen << Fault::ListRowRefused
            << QStringLiteral("The RXQ Configuration File \"%F\" could not be opened because of the data file %R: disk "
                              "says no. The list is kept as it was.")
            << ListTitle << false << true;
        // Remove and New ask nothing of a saved list, and Remove would have left it unsaved: it stays saved.
        QTest::newRow("appliance Remove Item")
            << Operation::ListItemRemove << Fault::ListInUse
            << QStringLiteral("The item \"3 Mapped Channels\" could not be removed from the RXQ Configuration list") +
                   ListNotChanged
            << ConfigurationListTitle << false << true;
        QTest::newRow("appliance Remove Item, RXQ.mdb held")
            << Operation::ListItemRemove << Fault::ListHeld
            << QStringLiteral("The item \"3 Mapped Channels\" could not be removed from the RXQ Configuration list") +
                   ListNotChanged
            << ConfigurationListTitle << false << true;
        QTest::newRow("list copy >> of the channel map")
            << Operation::MapToList << Fault::ListInUse
            << QStringLiteral("The Channel Map cannot be copied into the RXQ Configuration list because of the data "
                              "file %R: ") +
                   InUse + QStringLiteral(". The list was not changed.")
            << ConfigurationListTitle << false << true;
        QTest::newRow("appliance New")
            << Operation::ListNew << Fault::ListInUse
            << QStringLiteral("The RXQ Configuration list could not be cleared") + ListNotChanged
            << ConfigurationListTitle << false << true;
        QTest::newRow("appliance window opened, RXQ.mdb held")
            << Operation::ApplianceWindowOpen << Fault::ListHeld << ListUnread + QStringLiteral(" It is not shown.")
            << ConfigurationListTitle << false << true;
        QTest::newRow("appliance Read, then its list opened")
            << Operation::ListOpenAfterRead << Fault::ListInUse
            << QStringLiteral("The RXQ Configuration File \"%C") + ListKept << ListTitle << false << true;
        QTest::newRow("installer Read, defaults.mdb held")
            << Operation::InstallerRead << Fault::ReferenceHeld
            << QStringLiteral("The model 42-12") + NotLookedUp + InUse + QLatin1Char('.') + NothingRead << TemplateTitle
            << false << false;
        QTest::newRow("installer Read, defaults.mdb no database")
            << Operation::InstallerRead << Fault::ReferenceNoDatabase
            << QStringLiteral("The model 42-12") + NotLookedUp + QStringLiteral("it is not a database of this program.") +
                   NothingRead
            << TemplateTitle << false << false;
        QTest::newRow("installer Read of a card without NVRAM version")
            << Operation::InstallerReadNoVersion << Fault::ReferenceHeld
            << QStringLiteral("The NVRAM version of chassis 42") + NotLookedUp + InUse + QLatin1Char('.') + NothingRead
            << TemplateTitle << false << false;
        QTest::newRow("installer Learn")
            << Operation::InstallerLearn << Fault::ReferenceHeld
            << QStringLiteral("The model 42-12") + NotLookedUp + InUse +
                   QStringLiteral(". The QZV card was not told to learn: nothing has changed on the card or in the "
                                  "Installer Menu values.")
            << TemplateTitle << false << true;
        const QString model4420 = QStringLiteral("The model 44-20") + NotLookedUp + InUse +
                                  QStringLiteral(". Nothing was changed.");
        QTest::newRow("appliance template Load") << Operation::TemplateLoad << Fault::ReferenceHeld << model4420
                                                 << TemplateTitle << false << true;
        QTest::newRow("region models, defaults.mdb held")
            << Operation::RegionChoice << Fault::ReferenceHeld
            << QStringLiteral("The models of the region Korea cannot be looked up in the data file %D: ") + InUse +
                   QStringLiteral(". No model is offered.")
            << TemplateTitle << false << true;
        QTest::newRow("list copy << of installer values") << Operation::InstallerListCopy << Fault::ReferenceHeld
                                                          << model4420 << TemplateTitle << false << true;
        // The profile is read before anything of the document changes.
        QTest::newRow("list copy << of installer values, RXQ.mdb held")
            << Operation::InstallerListCopy << Fault::ListHeld
            << ListUnread + QStringLiteral(" The window shows it as it was last read.") << ConfigurationListTitle
            << false << true;
        QTest::newRow("list copy << of the channel map, RXQ.mdb held")
            << Operation::ChannelMapListCopy << Fault::ListHeld
            << ListUnread + QStringLiteral(" The window shows it as it was last read.") << ConfigurationListTitle
            << false << true;
        QTest::newRow("Open") << Operation::Open << Fault::ReferenceHeld
                              << QStringLiteral("The QZV Configuration File \"%3\" could not be opened. The model 44-21") +
                                     NotLookedUp + InUse + QStringLiteral(". The previous document is kept.")
                              << test::DocumentTitle << false << true;
        QTest::newRow("list copy << of the channel map, held after the reset")
            << Operation::ChannelMapListCopy << Fault::WorkInUseAfterReset
            << QStringLiteral("Unable to update the Channel Map in the working database. The Channel Map is now "
                              "empty.\r\n\r\nReason: ") +
                   InUse
            << QStringLiteral("Database Error") << true << false;
        QTest::newRow("list copy << of the channel map, RXQ.mdb held after the reset")
            << Operation::ChannelMapListCopy << Fault::ListHeldAfterReset
            << ListUnread + QStringLiteral(" The window shows it as it was last read.") << ConfigurationListTitle
            << true << false;
        QTest::newRow("template maker, defaults.mdb in use")
            << Operation::TemplateMaker << Fault::ReferenceInUse
            << NotStored + InUse + QStringLiteral(". The template is as it was.") << TemplateTitle << true << false;
        QTest::newRow("template maker, a row refused")
            << Operation::TemplateMaker << Fault::TemplateRowRefused
            << NotStored + QStringLiteral("disk says no. The template is as it was.") << TemplateTitle << true << false;
        QTest::newRow("template maker, the stored template unusable")
            << Operation::TemplateMaker << Fault::StoredTemplateUnusable
            << QStringLiteral("The Installer Menu template \"Template_LM\" was stored in the data file %D, but it could "
                              "not be loaded. The Installer Menu template \"Template_LM\" in the data file %D cannot be "
                              "applied: it holds item 6 more than once.")
            << TemplateTitle << true << false;
        QTest::newRow("channel map Read, defaults.mdb held")
            << Operation::ChannelMapRead << Fault::ReferenceHeld << MapWithoutLogoNames + InUse
            << QStringLiteral("Database Error") << true << false;
        QTest::newRow("channel map Read, defaults.mdb no database")
            << Operation::ChannelMapRead << Fault::ReferenceNoDatabase
            << MapWithoutLogoNames + QStringLiteral("it is not a database of this program")
            << QStringLiteral("Database Error") << true << false;
        QTest::newRow("list copy << of the channel map, defaults.mdb held")
            << Operation::ChannelMapListCopy << Fault::ReferenceHeld << MapWithoutLogoNames + InUse
            << QStringLiteral("Database Error") << true << false;
        QTest::newRow("map editor Add, defaults.mdb held")
            << Operation::MapEditorAdd << Fault::ReferenceHeld
            << QStringLiteral("Unable to add the channel: the name of logo 12") + ChannelNotChanged
            << QStringLiteral("Database Error") << false << true;
        QTest::newRow("map editor Update, defaults.mdb held")
            << Operation::MapEditorUpdate << Fault::ReferenceHeld
            << QStringLiteral("Unable to update the channel: the name of logo 42") + ChannelNotChanged
            << QStringLiteral("Database Error") << false << true;
    }
    void failureIsTold()
    {
        QFETCH(Operation, operation);
        QFETCH(Fault, fault);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(bool, changed);
        QFETCH(bool, saved);
        test::CardWindows w;
        test::StandInTool tool{w.fx.env.path(QStringLiteral("RXQ"))};
        QVERIFY(w.fx.started);
        cardsim::CardSimulator& card = w.fx.card;
        if (operation == Operation::TemplateMaker)   // an older card, items 3 and 11 paired
            test::prepareInstallerCard(card, true, 44, 20, QByteArray(96, char(0xFF)).replace(0, 4, "\x03\x02\x0b\x01"));
        else
            test::prepareInstallerCard(card, false, 42, operation == Operation::InstallerReadNoVersion ? 0 : 12,
                                       test::unlikeDocumentMenu());
        if (operation == Operation::ChannelMapRead) {
            QList<ChannelRow> channels = test::plainChannels(3);
            channels[1].logo_num = 12;
            channels[2].logo_num = 42;
            test::loadCard(card, channels);
        }
        cardsim::CardSimulator television;
        test::prepareInstallerCard(television, false, 42, 12, test::unlikeDocumentMenu());
        card.setTelevision(television.image());
        const QString document = w.fx.env.path(QStringLiteral("other.rml"));
        test::makeDocument(document, 44, 21);
        const QString listFile = w.fx.env.path(QStringLiteral("RXQ/site7.rxq"));
        writeListFile(listFile);
        if (operation == Operation::ListOpenAfterRead) {
            QVERIFY(tool.install());
            QVERIFY(tool.setPlan({QStringLiteral("result 0"), QStringLiteral("config ") + listFile}));
        }
        // No installer profile for the map copy under a held defaults.mdb: the list's rebuild would
        // tell of its template too.
        const bool mapCopyAlone = operation == Operation::ChannelMapListCopy && fault == Fault::ReferenceHeld;
        insertRXQRows(QList<RXQRow>{test::rxqSummary(3)} +
                      (mapCopyAlone ? QList<RXQRow>{} : test::rxqInstallerProfile(44, 20)));
        Appliance().RXQFileTitle = QStringLiteral("site.rxq");
        Program.RXQIPAddr = QStringLiteral("10.1.1.1");

        // The user's document: hotel.rml, model 42-11, one channel with logo 12, item n holding n % 5.
        test::applyModel(42, 11);
        test::loadValues(42, 11);
        test::addChannels(1);
        Database(Program.WorkDBPath)
            .exec(QStringLiteral("UPDATE Cannel_Map SET logo_num = 12, logo_text = ?"), {Get_Logo_Name(12)});
        Program.ChannelCount = 1;
        Program.MapPresent = true;
        Program.Saved = true;
        Program.RMLFileTitle = QStringLiteral("hotel.rml");
        Program.FactoryMode = operation == Operation::TemplateMaker;
        w.main->Check_RML_Status();

        test::DialogScript dialogs;
        installer::frmInstall* installerWindow = nullptr;
        frmRXQ* applianceWindow = nullptr;
        switch (operation) {
        case Operation::InstallerRead:
        case Operation::InstallerReadNoVersion:
        case Operation::InstallerLearn:
        case Operation::TemplateMaker: installerWindow = installer::showInstallerWindow(); break;
        case Operation::Open:
        case Operation::ChannelMapRead:
        case Operation::MapEditorAdd:
        case Operation::MapEditorUpdate:
        case Operation::ApplianceWindowOpen: break;
        default: applianceWindow = showApplianceWindow(); break;
        }
        std::unique_ptr<frmMapEditor> editor;
        if (operation == Operation::MapEditorAdd || operation == Operation::MapEditorUpdate) {
            Program.SelLogical = operation == Operation::MapEditorAdd ? QStringLiteral("1") : QStringLiteral("0");
            editor = std::make_unique<frmMapEditor>();
            // Shown with its name before the file is held; Add's logo is chosen while it is.
            if (operation == Operation::MapEditorUpdate)
                setComboIndex(editor->cboIconNum, editor->cboIconNum->findText(QStringLiteral("42")));
        }
        if (operation == Operation::ChannelMapListCopy)
            applianceWindow->cmdCopy_From_Cannel_Map->click();   // the list's map is the document's
        // The item that the entry acts on, clicked as the user does.
        const QString clickedKey = operation == Operation::InstallerListCopy ? QStringLiteral("44 20 58")
                                   : operation == Operation::ChannelMapListCopy || operation == Operation::ListItemRemove
                                       ? QStringLiteral("0 255 64")
                                       : QString();
        if (!clickedKey.isEmpty()) {
            QTreeWidgetItem* clicked = test::listItem(*applianceWindow, clickedKey);
            QVERIFY(clicked);
            applianceWindow->lvwRXQFile->selectRow(clicked);
            applianceWindow->lvwRXQFile_ItemClick(clicked);
        }
        // The user's list, not saved yet: no failure may pass it off as saved. Remove and ">>" ask nothing
        // first: their list is saved, and a change that did not happen must not pass it off as changed.
        Program.RXQListSaved = operation == Operation::ListItemRemove || operation == Operation::MapToList;
        const QString fileTitle = Appliance().RXQFileTitle;
        const ProgramState before = Program;
        const QVariantList items = test::installRows();
        const QString channels = test::channelsOf(Program.WorkDBPath);
        const QList<RXQRow> list = readRXQRows();
        const QByteArray cardMemory = card.image();
        const QString shownModel = installerWindow ? installerWindow->lblChassisText->text()
                                                   : applianceWindow ? applianceWindow->lblInstall->text() : QString();
        // A window opened shows the list's title, and no list until it is read.
        const QString shownTitle = applianceWindow ? applianceWindow->lvwRXQFile->headerItem()->text(0) : fileTitle;
        const QStringList shownList = applianceWindow ? applianceWindow->listTexts() : QStringList();
        const QString shownLogo = editor ? editor->txtIcon->text() : QString();
        // An entry of the list that RXQ.mdb refused did nothing at all, not even to the window's entries.
        const bool entriesKept = operation == Operation::ListItemRemove || operation == Operation::ListNew ||
                                 (fault == Fault::ListHeld && (operation == Operation::ChannelMapListCopy ||
                                                               operation == Operation::InstallerListCopy));
        const QList<bool> shownEntries = applianceWindow ? entryStates(*applianceWindow) : QList<bool>();

        std::optional<test::OtherReader> reader;
        std::optional<test::OtherWriter> writer;
        std::optional<WhenDisabled> afterReset;
        switch (fault) {
        case Fault::ListInUse: QVERIFY(reader.emplace(Program.RXQDBPath).reading()); break;
        case Fault::ListHeld: QVERIFY(writer.emplace(Program.RXQDBPath).writing()); break;
        case Fault::ListRowRefused:
            refuseRows(Program.RXQDBPath, QStringLiteral("RXQ"), QStringLiteral("page = 64"));
            break;
        case Fault::ReferenceHeld: QVERIFY(writer.emplace(Program.DefaultsDBPath).writing()); break;
        case Fault::ReferenceNoDatabase: {
            QFile file(Program.DefaultsDBPath);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QByteArray(4096, 'x')) == 4096);
            break;
        }
        case Fault::ReferenceInUse: QVERIFY(reader.emplace(Program.DefaultsDBPath).reading()); break;
        case Fault::TemplateRowRefused:
            refuseRows(Program.DefaultsDBPath, QStringLiteral("Template_LM"), QStringLiteral("MenuNum = 6"));
            break;
        case Fault::StoredTemplateUnusable:
            Database(Program.DefaultsDBPath)
                .exec(QStringLiteral("CREATE TRIGGER twice AFTER INSERT ON Template_LM WHEN NEW.MenuNum = 6 "
                                     "BEGIN INSERT INTO Template_LM (MenuNum, InsDefault, Iactive) "
                                     "VALUES (6, NEW.InsDefault, NEW.Iactive); END"));
            break;
        case Fault::WorkInUseAfterReset:
            // The reset disables Print once the table is empty.
            QVERIFY(w.main->cmdPrint->isEnabled());
            afterReset.emplace(w.main->cmdPrint, [&reader] { reader.emplace(Program.WorkDBPath); });
            break;
        case Fault::ListHeldAfterReset:
            // As above, with RXQ.mdb held for the list's rebuild at the end.
            QVERIFY(w.main->cmdPrint->isEnabled());
            afterReset.emplace(w.main->cmdPrint, [&writer] { writer.emplace(Program.RXQDBPath); });
            break;
        }
        const QByteArray defaults = test::fileHash(Program.DefaultsDBPath);

        // Not saved first: the list is to be kept as it was.
        const auto listNotSaved = [&dialogs] {
            dialogs.expect({}, MsgAnswer::No, ListTitle).withButtons(MsgButtons::YesNoCancel);
        };
        if (operation == Operation::ListOpenAfterRead) {
            dialogs.expectAny().expect(QStringLiteral("The RXQ configuration data is now available for viewing.\r\n\r\n"
                                                      "\tOpen config.rxq file now?"),
                                       MsgAnswer::Yes, QStringLiteral("RXQ Configuration List"));
            listNotSaved();
        }
        if (operation == Operation::ListOpen) {
            listNotSaved();
            dialogs.expectFile(listFile);
        }
        if (operation == Operation::ListNew)
            listNotSaved();
        if (operation == Operation::InstallerLearn)
            dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle);
        if (operation == Operation::TemplateMaker)
            dialogs
                .expect(QStringLiteral("Template table must exist before operation can be performed! Continue?"),
                        MsgAnswer::Yes, QStringLiteral("Load Template"))
                .expect({}, MsgAnswer::No, QStringLiteral("Transfer Installer Menu Values to template from QZV Card"));
        if (operation == Operation::Open)
            dialogs.expectFile(document);
        text.replace(QStringLiteral("%D"), QDir::toNativeSeparators(Program.DefaultsDBPath))
            .replace(QStringLiteral("%R"), QDir::toNativeSeparators(Program.RXQDBPath))
            .replace(QStringLiteral("%F"), QDir::toNativeSeparators(listFile))
            .replace(QStringLiteral("%C"), QDir::toNativeSeparators(Program.RXQConfigPath))
            .replace(QStringLiteral("%3"), QDir::toNativeSeparators(document));
        dialogs.expect(text, MsgAnswer::Ok, title).withIcon(MsgIcon::Exclamation);

        switch (operation) {
        case Operation::ApplianceWindowOpen: applianceWindow = showApplianceWindow(); break;
        case Operation::ListOpen: applianceWindow->cmdOpen_RXQ->click(); break;
        case Operation::ListOpenAfterRead: applianceWindow->cmdRead_RXQ->click(); break;
        case Operation::ListItemRemove: applianceWindow->cmdDelete_RXQ->click(); break;
        case Operation::ListNew: applianceWindow->cmdNew_RXQ->click(); break;
        case Operation::MapToList: applianceWindow->cmdCopy_From_Cannel_Map->click(); break;
        case Operation::InstallerRead:
        case Operation::InstallerReadNoVersion: installerWindow->cmdGet_Installer->click(); break;
        case Operation::InstallerLearn: installerWindow->cmdLearn->click(); break;
        case Operation::TemplateLoad:
            setComboIndex(applianceWindow->cboDefaultTemplates, 1);   // 044-020: LM 40 Series
            applianceWindow->cmdDefault->click();
            break;
        case Operation::RegionChoice: setComboIndex(applianceWindow->cboRegion, 1); break;
        case Operation::InstallerListCopy: applianceWindow->cmdCopy_To_Install->click(); break;
        case Operation::Open: w.main->MnuOpen_Click(); break;
        case Operation::ChannelMapListCopy: applianceWindow->cmdCopy_To_Cannel_Map->click(); break;
        case Operation::TemplateMaker: installerWindow->cmdTemplate->click(); break;
        case Operation::ChannelMapRead: w.main->cmdGet_Channel_Map_Click(); break;
        case Operation::MapEditorAdd:
            setComboIndex(editor->cboIconNum, editor->cboIconNum->findText(QStringLiteral("12")));
            editor->cmdAdd->click();
            break;
        case Operation::MapEditorUpdate: editor->cmdEdit->click(); break;
        }

        QVERIFY(dialogs.verify());
        QVERIFY(fault != Fault::WorkInUseAfterReset || (reader && reader->reading()));
        QVERIFY(fault != Fault::ListHeldAfterReset || (writer && writer->writing()));
        reader.reset();
        writer.reset();
        QCOMPARE(Program.Saved, saved);
        if (fault == Fault::StoredTemplateUnusable) {
            // Stored, as the box says: the card's values are the template's defaults, but not loaded.
            QCOMPARE(test::column(Program.DefaultsDBPath,
                                  QStringLiteral("SELECT InsDefault FROM Template_LM WHERE MenuNum IN (3, 11) "
                                                 "ORDER BY MenuNum")),
                     (QVariantList{2, 1}));
            QVERIFY(!Program.TemplateLoaded);
        } else {
            QCOMPARE(test::fileHash(Program.DefaultsDBPath), defaults);
        }
        QCOMPARE(readRXQRows(), list);
        // Reads only: neither a learn nor a write reached the card.
        QVERIFY(!test::installerPageWritten(card));
        QCOMPARE(card.image(), cardMemory);
        // A list kept as it was keeps its file's name and address.
        QCOMPARE(Appliance().RXQFileTitle, fileTitle);
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.1.1.1"));
        QCOMPARE(Program.RXQListSaved, before.RXQListSaved);
        if (applianceWindow) {
            QCOMPARE(applianceWindow->lvwRXQFile->headerItem()->text(0), shownTitle);
            QCOMPARE(applianceWindow->txtRXQIPAddr->text(), QStringLiteral("10.1.1.1"));
            QCOMPARE(applianceWindow->listTexts(), shownList);
            if (entriesKept)
                QCOMPARE(entryStates(*applianceWindow), shownEntries);
        }
        if (operation == Operation::RegionChoice)
            QCOMPARE(applianceWindow->cboDefaultTemplates->count(), 1);   // "Select Model" alone
        if (fault == Fault::ListHeldAfterReset) {
            // The list's map, the document's own channel, is stored and shown.
            QCOMPARE(Program.ChannelCount, 1);
            QCOMPARE(applianceWindow->lblChannelEntries->text(), QStringLiteral("1"));
            QCOMPARE(w.main->lvwChannelMap->topLevelItemCount(), 1);
            QCOMPARE(test::installRows(), items);
            return;
        }
        if ((operation == Operation::ChannelMapListCopy || operation == Operation::ChannelMapRead) && changed) {
            // Emptied, as the box says and the windows show; a failed Read stops File > Write too.
            QCOMPARE(test::channelsOf(Program.WorkDBPath), QString());
            QCOMPARE(Program.ChannelCount, 0);
            QVERIFY(!Program.MapPresent);
            if (operation == Operation::ChannelMapRead)
                QVERIFY(Program.CommError);
            if (applianceWindow)
                QCOMPARE(applianceWindow->lblChannelEntries->text(), QStringLiteral("0"));
            QCOMPARE(w.main->lblChannelEntries->text(), QStringLiteral("0"));
            QCOMPARE(w.main->lvwChannelMap->topLevelItemCount(), 0);
            QCOMPARE(test::installRows(), items);
            return;
        }
        if (changed) {
            // The template maker's read stored the card's values; the template is as it was.
            QCOMPARE(Program.ChassisID, 44);
            QCOMPARE(Program.HVMNVRAMVer, 20);
            QCOMPARE(test::insVal(3), QVariant(2));
            QCOMPARE(test::insVal(11), QVariant(1));
            QCOMPARE(test::channelsOf(Program.WorkDBPath), channels);
            return;
        }
        QCOMPARE(test::installRows(), items);
        QCOMPARE(test::channelsOf(Program.WorkDBPath), channels);
        test::compareModelAndCounts(before);
        if (saved)
            QCOMPARE(Program.RMLFileTitle, QStringLiteral("hotel.rml"));
        if (installerWindow)
            QCOMPARE(installerWindow->lblChassisText->text(), shownModel);
        if (applianceWindow && operation != Operation::ApplianceWindowOpen)
            QCOMPARE(applianceWindow->lblInstall->text(), shownModel);
        if (editor) {
            QCOMPARE(Program.Edits, before.Edits);
            QCOMPARE(editor->lvwEditorMap->topLevelItemCount(), 1);
            QCOMPARE(editor->txtIcon->text(), shownLogo);
        }
    }

    // While defaults.mdb cannot be read, the list names each model by its
    // number, listed or not, counts no item against a template it cannot know,
    // and says so in one box; read again, the names are back.
    void unreadReferenceListsModelsByNumber()
    {
        test::MainWindows w;
        insertRXQRows(QList<RXQRow>{test::rxqSummary(3), test::rxqRow(7, 7, TVFirstPage)} +
                      test::rxqInstallerProfile(42, 11) + test::rxqInstallerProfile(44, 20) +
                      QList<RXQRow>{test::rxqRow(44, 20, TVFirstPage)});
        std::optional<test::OtherWriter> writer;
        QVERIFY(writer.emplace(Program.DefaultsDBPath).writing());
        QVERIFY_THROWS_EXCEPTION(ModelLookupError, listModel(44, 20));
        const QString notLookedUp =
            QString(NotLookedUp).replace(QStringLiteral("%D"), QDir::toNativeSeparators(Program.DefaultsDBPath)) + InUse;
        test::DialogScript dialogs;
        dialogs
            .expect(QStringLiteral("The models of the region North America") + notLookedUp +
                        QStringLiteral(". No model is offered."),
                    MsgAnswer::Ok, TemplateTitle)
            .expect(QStringLiteral("The model 7-7") + notLookedUp +
                        QStringLiteral(". The RXQ Configuration list shows its models by their numbers."),
                    MsgAnswer::Ok, ConfigurationListTitle)
            .withIcon(MsgIcon::Exclamation);
        frmRXQ* window = showApplianceWindow();
        QVERIFY(dialogs.verify());
        QCOMPARE(window->listTexts(),
                 (QStringList{"3 Mapped Channels", "TV 7-7", "IM 42-11", "IM 44-20", "TV 44-20"}));

        writer.reset();
        QTreeWidgetItem* unlisted = test::listItem(*window, QStringLiteral("7 7 142"));
        window->lvwRXQFile->selectRow(unlisted);
        window->lvwRXQFile_ItemClick(unlisted);
        window->cmdDelete_RXQ->click();
        QCOMPARE(window->listTexts(), (QStringList{"3 Mapped Channels", "IM (Items Default) HX-3200 Series v11",
                                                   "IM (Items Default) LM 40 Series", "TVLM 40 Series"}));
    }
};

QZV_TEST_MAIN(tst_DataFileFailures);
#include "tst_datafilefailures.moc"
