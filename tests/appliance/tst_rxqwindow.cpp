// The appliance window: loading, the labels, the list and its buttons, the
// copies and templates from the window, the file buttons, switching and the
// shutdown question about the list.
#include "appliance/ApplianceState.h"
#include "appliance/RXQTable.h"
#include "appliance/frmRXQ.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "installer/frmInstall.h"
#include "tests/appliance/MainWindows.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/FolderSwap.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace qzv;

namespace {

// Sends only the DeferredDelete events already posted, so windows closed with deleteLater are
// destroyed now. The QPointer checks after each window switch rely on this, since no event loop
// runs between the steps.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Reads column 0 of each top-level item in list order, so one QCOMPARE can check the whole visible
// list, order included; an empty list gives an empty QStringList.
QStringList itemTexts(const frmRXQ& window)
{
    QStringList texts;
    for (int i = 0; i < window.lvwRXQFile->topLevelItemCount(); ++i)
        texts << window.lvwRXQFile->topLevelItem(i)->text(0);
    return texts;
}

using test::listItem;

// Inserts rows with Logical k and Physical k+1 for k from 1 to count into Cannel_Map of the
// working database. For example, count 3 gives the pairs (1,2), (2,3) and (3,4). A count of 0
// inserts nothing and leaves MapPresent false.
void addChannels(int count)
{
    Database work(Program.WorkDBPath);
    for (int k = 1; k <= count; ++k)
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, Attrib) "
                                 "VALUES (?, ?, 0, 0, 'CH', 0, 'E')"),
                  {k, k + 1});
    // The inserts bypass the program state, so the channel count and the map flag are set here by
    // hand to match the rows.
    Program.ChannelCount = count;
    Program.MapPresent = count > 0;
}


using Windows = test::MainWindows;

} // namespace

// Each test function, but not the _data tables, starts from a fresh test::MainWindows and
// test::DialogScript. dialogs.expect queues each box a step must raise, with the answer to give,
// and dialogs.verify() checks that they all appeared.
class tst_RXQWindow : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before any test, to set up the test application.
    void initTestCase() { test::initTestApplication(); }

    // Checks the window as it first appears with no list rows and no installer values. The list
    // and all its buttons except Read are disabled, DST is checked and the TFTP label is hidden.
    // Showing the window also leaves the list marked saved and RXQSwitching cleared.
    void loadsItsControls()
    {
        Windows w;
        test::DialogScript dialogs;
        frmRXQ* window = showApplianceWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("QZV Management Appliance (RXQ) Configuration Utility"));
        QCOMPARE(window->cboBroadcastRate->count(), 942);
        // The rate combo starts on its blank entry, and the rate button is disabled alongside it.
        QCOMPARE(window->cboBroadcastRate->currentText(), QStringLiteral(" "));
        QCOMPARE(window->cboBroadcastRate->itemText(2), QStringLiteral("60"));
        QVERIFY(!window->cmdBroadcastRate->isEnabled());
        QCOMPARE(window->cboRegion->currentText(), QStringLiteral("North America"));
        QCOMPARE(window->cboDefaultTemplates->currentText(), QStringLiteral("Select Model"));
        QVERIFY(!window->cmdDefault->isEnabled());
        QVERIFY(!window->lvwRXQFile->isEnabled());
        QVERIFY(!window->cmdNew_RXQ->isEnabled());
        QVERIFY(!window->cmdDelete_RXQ->isEnabled());
        QVERIFY(!window->cmdSave_RXQ->isEnabled());
        QVERIFY(!window->cmdWrite_RXQ->isEnabled());
        QVERIFY(window->cmdRead_RXQ->isEnabled());
        QVERIFY(!window->cmdCopy_From_Install->isEnabled());
        QVERIFY(window->chkDST->isChecked());
        QVERIFY(window->lblRXQtftp->isHidden());
        QVERIFY(window->MnuTV->isVisible() == false);
        QCOMPARE(window->MnuMain->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
        QVERIFY(!window->MnuNew->isEnabled());
        QCOMPARE(window->lblChannelEntries->text(), QStringLiteral("0"));
        // The IP field is filled from the program state, not from a fixed default.
        QCOMPARE(window->txtRXQIPAddr->text(), Program.RXQIPAddr);
        QCOMPARE(window->lblRXQClock->text(), QStringLiteral("Date & Time"));
        QVERIFY(Program.RXQListSaved);
        QVERIFY(!Program.RXQSwitching);
    }

    // Maps the number of modified Install rows to the label suffix. 0 gives "(Items Default)", 1
    // takes the singular "Item", and 2 takes the plural "Items".
    void installerLabelCountsModifiedItems_data()
    {
        QTest::addColumn<int>("modified");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("none") << 0 << " (Items Default)";
        QTest::newRow("one") << 1 << " (1 Item Mod)";
        QTest::newRow("two") << 2 << " (2 Items Mod)";
    }
    // Every Install row is set to InsVal 0 and InsDefault 0, then InsVal 1 is given to MenuNum 1
    // through the data row's count. For example, with modified = 2, rows 1 and 2 differ from their
    // default and the label reads ModelDesc plus " (2 Items Mod)". Opening the window in this
    // unsaved state must also clear both the RML label and Program.RMLFileTitle.
    void installerLabelCountsModifiedItems()
    {
        QFETCH(int, modified);
        QFETCH(QString, suffix);
        Windows w;
        test::DialogScript dialogs;
        {
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("UPDATE Install SET InsVal = 0, InsDefault = 0, Iactive = -1"));
            // With modified = 0 the range 1..0 matches no row, so every item stays at its default.
            work.exec(QStringLiteral("UPDATE Install SET InsVal = 1 WHERE MenuNum BETWEEN 1 AND ?"), {modified});
        }
        Program.InstallPresent = true;
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        Program.ModelDesc = QStringLiteral("42-11: HX-3200 Series v11");
        Program.Saved = false;
        Program.RMLFileTitle = QStringLiteral("hotel.rml");
        frmRXQ* window = showApplianceWindow();
        QCOMPARE(window->lblInstall->text(), QStringLiteral("42-11: HX-3200 Series v11") + suffix);
        QVERIFY(window->cmdCopy_From_Install->isEnabled());
        QCOMPARE(window->lblRMLFileText->text(), QString());
        QCOMPARE(Program.RMLFileTitle, QString());
        QVERIFY(window->MnuNew->isEnabled());
    }

    // With installer values present but ChassisID 0, opening the window raises one Ok box titled
    // "No Chassis ID". The label then shows ModelDesc with no item-count suffix, and
    // copy-from-installer stays disabled.
    void installerValuesWithoutChassisAreRefused()
    {
        Windows w;
        Program.InstallPresent = true;
        Program.ChassisID = 0;
        Program.ModelDesc = QStringLiteral("Unknown");
        test::DialogScript dialogs;
        // The box is queued before the window is shown because it appears while the window is
        // being shown.
        dialogs.expect(QStringLiteral("Chassis ID required before Installer Menu data\r\n can be added to RXQ "
                                      "Configuration File"),
                       MsgAnswer::Ok, QStringLiteral("No Chassis ID"));
        frmRXQ* window = showApplianceWindow();
        QVERIFY(dialogs.verify());
        QCOMPARE(window->lblInstall->text(), QStringLiteral("Unknown"));
        QVERIFY(!window->cmdCopy_From_Install->isEnabled());
    }

    // Builds a map item, an installer item with two modified items, and two TVPQ rows; the two
    // TVPQ rows appear as a single list item. Clicking each item enables Delete. The copy buttons
    // are enabled only for the matching kind of item.
    void clickingItemsEnablesTheirButtons()
    {
        Windows w;
        test::DialogScript dialogs;
        insertRXQRows({test::rxqRow(0, 255, 0), test::rxqSummary(1)});
        // Items 31 and 32 away from their defaults.
        insertRXQRows(test::rxqInstallerProfile(42, 11, {{31, 0}, {32, 0}}));
        insertRXQRows({test::rxqRow(50, 3, 142), test::rxqRow(50, 3, 143)});
        frmRXQ* window = showApplianceWindow();
        QCOMPARE(itemTexts(*window), (QStringList{"1 Mapped Channels", "IM (2 Items Mod) HX-3200 Series v11",
                                                  "TVPQ 55 Revision 3"}));
        QVERIFY(window->cmdSave_RXQ->isEnabled());
        QVERIFY(window->cmdNew_RXQ->isEnabled());
        // Each case gives the key handed to listItem, then the expected enabled state of
        // copy-to-map and of copy-to-installer after that item is clicked.
        const struct { const char* key; bool map; bool install; } cases[] = {
            {"0 255 64", true, false}, {"42 11 58", false, true}, {"50 3 142", false, false}};
        for (const auto& c : cases) {
            window->lvwRXQFile_ItemClick(listItem(*window, QLatin1String(c.key)));
            QVERIFY(window->cmdDelete_RXQ->isEnabled());
            QCOMPARE(window->cmdCopy_To_Cannel_Map->isEnabled(), c.map);
            QCOMPARE(window->cmdCopy_To_Install->isEnabled(), c.install);
        }
        // The last click was on the "50 3 142" item, and SelPage must hold its third key field,
        // 142.
        QCOMPARE(window->SelPage, 142);
        // A click outside the list, in the IP field, must leave Delete disabled again.
        QTest::mouseClick(window->txtRXQIPAddr, Qt::LeftButton);
        QVERIFY(!window->cmdDelete_RXQ->isEnabled());
        window->lvwRXQFile_ItemClick(listItem(*window, QStringLiteral("0 255 64")));
        window->lvwRXQFile_ItemClick(listItem(*window, QStringLiteral("42 11 58")));
        // LVW_RXQFile is called directly after clicks that enabled both copy buttons in turn. It
        // must leave Delete and both copy buttons disabled.
        window->LVW_RXQFile();
        QVERIFY(!window->cmdDelete_RXQ->isEnabled());
        QVERIFY(!window->cmdCopy_To_Cannel_Map->isEnabled());
        QVERIFY(!window->cmdCopy_To_Install->isEnabled());
    }

    // Remove asks nothing; New asks first for the list that Remove left unsaved.
    void removeAndNew()
    {
        Windows w;
        test::DialogScript dialogs;
        insertRXQRows({test::rxqSummary(0)});
        // Items 31 and 32 away from their defaults.
        insertRXQRows(test::rxqInstallerProfile(42, 11, {{31, 0}, {32, 0}}));
        // The title is set before the window opens, so the header shows it from the start.
        Appliance().RXQFileTitle = QStringLiteral("site.rxq");
        frmRXQ* window = showApplianceWindow();
        QCOMPARE(window->lvwRXQFile->headerItem()->text(0), QStringLiteral("site.rxq"));
        // The row is both selected and passed to the click handler, so Remove acts on the map
        // item.
        window->lvwRXQFile->selectRow(listItem(*window, QStringLiteral("0 255 64")));
        window->lvwRXQFile_ItemClick(listItem(*window, QStringLiteral("0 255 64")));
        window->cmdDelete_RXQ->click();
        // Only the installer item remains. With the map gone the list cannot be saved, it is
        // marked unsaved, and the header title is cleared.
        QCOMPARE(itemTexts(*window).size(), 1);
        QVERIFY(!Program.RXQListHasMap);
        QVERIFY(!Program.RXQListSaved);
        QVERIFY(!window->cmdSave_RXQ->isEnabled());
        QCOMPARE(window->lvwRXQFile->headerItem()->text(0), QString());
        // Nothing was queued, so this verify confirms that Remove raised no box.
        QVERIFY(dialogs.verify());
        // New must ask about the unsaved list. The answer No discards it: the list is emptied,
        // marked saved again, and disabled.
        dialogs.expect(test::ListQuestion, MsgAnswer::No, QStringLiteral("RXQ Configuration File"));
        window->cmdNew_RXQ->click();
        QVERIFY(dialogs.verify());
        QVERIFY(itemTexts(*window).isEmpty());
        QVERIFY(Program.RXQListSaved);
        QVERIFY(!window->lvwRXQFile->isEnabled());
    }

    // The program folder taken from under the running copy: no change of the
    // list, nor of the map by it, reaches RXQ.mdb or the working database now
    // at its name, and one box says why; the window shows the list as it was.
    void listChangeInAMovedProgramFolderIsRefused_data()
    {
        // Each of the four list changes is paired with every swap kind from test::swaps(), and
        // each row is named "change, words".
        QTest::addColumn<test::Swap>("swap");
        QTest::addColumn<QString>("change");
        for (const char* change : {"Remove", "New", "map into the list", "list into the map"})
            for (const auto& [swap, words] : test::swaps())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(change), words))) << swap << change;
    }
    // Builds a list holding a map item and an installer item, with the map item selected and
    // everything marked saved, and records the shown items. After the folder swap, each change
    // must raise only the moved-folder box. Afterwards the list, the saved flags, the channel-map
    // edit state and the channel count must all be unchanged.
    void listChangeInAMovedProgramFolderIsRefused()
    {
        QFETCH(test::Swap, swap);
        QFETCH(QString, change);
        Windows w;
        test::FolderSwap folder(w.env, swap);
        test::DialogScript dialogs;
        addChannels(3);
        insertRXQRows(test::rxqInstallerProfile(42, 11, {{31, 0}}));
        frmRXQ* window = showApplianceWindow();
        window->cmdCopy_From_Cannel_Map->click();
        QTreeWidgetItem* map = listItem(*window, QStringLiteral("0 255 64"));
        window->lvwRXQFile->selectRow(map);
        window->lvwRXQFile_ItemClick(map);
        // Both saved flags are forced true so that any write by the refused change would show up
        // in the final checks.
        Program.RXQListSaved = true;
        Program.Saved = true;
        const QStringList shown = itemTexts(*window);
        // This verify confirms that the setup raised no box before the swap, so the box queued
        // next can only come from the change.
        QVERIFY(dialogs.verify());
        folder.swap();
        dialogs.expect(test::FolderSwap::movedText(), MsgAnswer::Ok, DefaultTitle);

        if (change == QLatin1String("Remove"))
            window->cmdDelete_RXQ->click();
        else if (change == QLatin1String("New"))
            window->cmdNew_RXQ->click();
        else if (change == QLatin1String("map into the list"))
            window->cmdCopy_From_Cannel_Map->click();
        else
            window->cmdCopy_To_Cannel_Map->click();

        QVERIFY(dialogs.verify());
        // constLast takes the last box shown, which must carry the exclamation icon.
        QCOMPARE(dialogs.shown().constLast().icon, MsgIcon::Exclamation);
        QCOMPARE(folder.contentsAtName(), folder.atName());
        // The program folder exists at its path in every swap kind except MovedAway.
        QCOMPARE(QFileInfo::exists(Program.ProgramFolder), swap != test::Swap::MovedAway);
        QCOMPARE(itemTexts(*window), shown);
        QVERIFY(Program.Saved && !Program.Edits.changed(DocumentHalf::ChannelMap));
        // The count of 3 from addChannels proves that "list into the map" did not replace the map.
        QCOMPARE(Program.ChannelCount, 3);
    }

    // Copies a 12-channel map into the list and back again. Copying into the list clears the
    // header title and leaves the list unsaved but saveable. Copying back must restore the count,
    // mark the document unsaved with a channel-map edit, and refresh both windows' labels and the
    // main window's map list.
    void channelMapBothWays()
    {
        Windows w;
        test::DialogScript dialogs;
        addChannels(12);
        frmRXQ* window = showApplianceWindow();
        // The title is set after the window opens, so the empty header checked after the copy
        // shows that the copy cleared it.
        Appliance().RXQFileTitle = QStringLiteral("old.rxq");
        window->cmdCopy_From_Cannel_Map->click();
        QCOMPARE(itemTexts(*window), QStringList{"12 Mapped Channels"});
        QCOMPARE(window->lvwRXQFile->headerItem()->text(0), QString());
        QVERIFY(!Program.RXQListSaved);
        QVERIFY(window->cmdSave_RXQ->isEnabled());
        QVERIFY(!window->cmdDelete_RXQ->isEnabled());

        // The map and its count are emptied, and Saved is set true, so the copy back must restore
        // all 12 rows and visibly mark the document changed.
        Database(Program.WorkDBPath).clearTable(QStringLiteral("Cannel_Map"));
        Program.ChannelCount = 0;
        Program.Saved = true;
        window->lvwRXQFile_ItemClick(listItem(*window, QStringLiteral("0 255 64")));
        window->cmdCopy_To_Cannel_Map->click();
        QCOMPARE(Program.ChannelCount, 12);
        QVERIFY(!Program.Saved && Program.Edits.changed(DocumentHalf::ChannelMap));
        QCOMPARE(window->lblChannelEntries->text(), QStringLiteral("12"));
        QCOMPARE(w.main->lblChannelEntries->text(), QStringLiteral("12"));
        QCOMPARE(w.main->lvwChannelMap->topLevelItemCount(), 12);
        QVERIFY(!window->lblChannelEntries->font().bold());
        QVERIFY(!window->cmdCopy_To_Cannel_Map->isEnabled());
    }

    void doubleClickCopiesOnlyTheItemUnderThePointer()
    {
        Windows w;
        test::DialogScript dialogs;
        addChannels(2);
        // Items 31 and 32 away from their defaults.
        insertRXQRows(test::rxqInstallerProfile(42, 11, {{31, 0}, {32, 0}}));
        frmRXQ* window = showApplianceWindow();
        window->cmdCopy_From_Cannel_Map->click();
        Database(Program.WorkDBPath).clearTable(QStringLiteral("Cannel_Map"));
        Program.ChannelCount = 0;
        Program.Saved = true;
        window->lvwRXQFile_ItemClick(listItem(*window, QStringLiteral("42 11 58")));
        // A null item stands for a double click on empty space. It must copy nothing, even with
        // the installer item selected: ChassisID stays 0 and Saved stays true.
        window->lvwRXQFile_DblClick(nullptr);   // empty space
        QCOMPARE(Program.ChassisID, 0);
        QVERIFY(Program.Saved);
        // Double-clicking the map item copies only the map, although the installer item was the
        // last one clicked. The installer half stays unedited and ChassisID stays 0.
        window->lvwRXQFile_DblClick(listItem(*window, QStringLiteral("0 255 64")));
        QCOMPARE(Program.ChannelCount, 2);
        QCOMPARE(Program.ChassisID, 0);
        QVERIFY(Program.Edits.changed(DocumentHalf::ChannelMap) && !Program.Edits.changed(DocumentHalf::Installer));
        window->lvwRXQFile_DblClick(listItem(*window, QStringLiteral("42 11 58")));
        QCOMPARE(Program.ChassisID, 42);
        QVERIFY(Program.Edits.changed(DocumentHalf::Installer));
        QCOMPARE(Program.HVMNVRAMVer, 11);
        // After the installer copy no row is left selected.
        QVERIFY(!window->lvwRXQFile->selectedRow());
    }

    void templateThenInstallerIntoTheList()
    {
        Windows w;
        test::DialogScript dialogs;
        frmRXQ* window = showApplianceWindow();
        // Loading the template resets the combo to index 0 and disables its button again. It also
        // sets the model to 42-255, with every item at its default and the installer half edited.
        setComboIndex(window->cboDefaultTemplates, 2);   // 042-255: HX-3200 Series
        QVERIFY(window->cmdDefault->isEnabled());
        window->cmdDefault->click();
        QCOMPARE(window->cboDefaultTemplates->currentIndex(), 0);
        QVERIFY(!window->cmdDefault->isEnabled());
        QCOMPARE(Program.ChassisID, 42);
        QCOMPARE(Program.HVMNVRAMVer, 255);
        QCOMPARE(window->lblInstall->text(), QStringLiteral("42-255: HX-3200 Series (Items Default)"));
        QVERIFY(window->cmdCopy_From_Install->isEnabled());
        QVERIFY(!Program.Saved && Program.Edits.changed(DocumentHalf::Installer));
        window->cmdCopy_From_Install->click();
        QCOMPARE(itemTexts(*window), QStringList{"IM (Items Default) HX-3200 Series"});
        // The installer item copied into the list becomes the selected row.
        QCOMPARE(window->lvwRXQFile->selectedRow(), listItem(*window, QStringLiteral("42 255 58")));
        // Installer values alone: the list has no channel map and cannot be saved.
        QVERIFY(!window->cmdSave_RXQ->isEnabled());

        // Changing the region to index 1 rebuilds the template combo with 2 entries and leaves its
        // button disabled.
        setComboIndex(window->cboRegion, 1);
        QCOMPARE(window->cboDefaultTemplates->count(), 2);
        QVERIFY(!window->cmdDefault->isEnabled());
    }

    // The template load and the list copy "<<" of model 44-20 over the values
    // of a saved 42-11 document: a reset that fails leaves the document as it
    // was; a failure once values were emptied leaves it unsaved, showing them.
    void installerReplacementThatFails_data()
    {
        // The columns hold: copy, which picks the list copy "<<" over the template load; SQL run
        // on the working database; SQL run on the empty database; a text the error must contain;
        // and whether the document ends up changed.
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("workChange");
        QTest::addColumn<QString>("emptyChange");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("changed");
        const QString shortInstall = QStringLiteral("DELETE FROM Install WHERE MenuNum > 120");
        // The trigger aborts only updates that set InsVal to a non-null value. Emptying values to
        // NULL still succeeds, so in the copy row the values are emptied first and writing the
        // list's values fails after that, which is why that row expects changed.
        const QString refuseValues = QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF InsVal ON Install "
                                                    "WHEN NEW.InsVal IS NOT NULL "
                                                    "BEGIN SELECT RAISE(ABORT, 'values refused'); END");
        const QString noPristine = QStringLiteral("DROP TABLE Install");
        QTest::newRow("load, Install shorter than the template")
            << false << shortInstall << QString() << "cannot be applied: it has more rows than table Install" << true;
        QTest::newRow("copy, Install shorter than the template")
            << true << shortInstall << QString() << "cannot be applied: it has more rows than table Install" << true;
        QTest::newRow("load, the defaults refused")
            << false << refuseValues << QString() << "cannot be applied to the working database" << true;
        QTest::newRow("copy, the list's values refused")
            << true << refuseValues << QString() << "cannot be written into the working database" << true;
        QTest::newRow("load, empty.mdb without Install")
            << false << QString() << noPristine << "cannot be reset because of the data file" << false;
        QTest::newRow("copy, empty.mdb without Install")
            << true << QString() << noPristine << "cannot be reset because of the data file" << false;
        // Every item reset, the row after them not.
        QTest::newRow("copy, reset part-way") << true << "INSERT INTO Install (MenuNum, InsVal) VALUES (128, 1)"
                                              << QString() << "no pristine row left" << true;
    }
    // Sets up a saved 42-11 document in which every Install value is 1 and TVVal is 4, then runs
    // the load or the copy of 44-20. Exactly one exclamation box must appear. Afterwards either
    // the document is unsaved with its values emptied, or the Install table, the model and the
    // template name match the snapshot exactly.
    void installerReplacementThatFails()
    {
        QFETCH(bool, copy);
        QFETCH(QString, workChange);
        QFETCH(QString, emptyChange);
        QFETCH(QString, reason);
        QFETCH(bool, changed);
        Windows w;
        test::DialogScript dialogs;
        insertRXQRows(test::rxqInstallerProfile(44, 20));
        {
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("UPDATE Install SET InsVal = 1, Iactive = -1"));
            work.exec(QStringLiteral("UPDATE TV_Setup SET TVVal = 4"));
            // The change runs after the two updates above, so the refuse trigger cannot abort the
            // setup's own InsVal = 1.
            if (!workChange.isEmpty())
                work.exec(workChange);
        }
        if (!emptyChange.isEmpty())
            Database(Program.EmptyDBPath).exec(emptyChange);
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        Program.ModelDesc = QStringLiteral("42-11: HX-3200 Series v11");
        Program.IMTemplate = QStringLiteral("Template_HX");
        Program.InstallPresent = true;
        Program.RMLFileTitle = QStringLiteral("hotel.rml");
        Program.Saved = true;
        // quote() writes NULL differently from any string, and each row's four columns are joined,
        // so the snapshot catches a value that was set to NULL.
        const QString install = QStringLiteral("SELECT quote(InsVal)||quote(InsDefault)||quote(Iactive)||"
                                               "quote(Caption) FROM Install ORDER BY rowid");
        const QVariantList before = test::column(Program.WorkDBPath, install);
        frmRXQ* window = showApplianceWindow();
        const QString shownBefore = window->lblInstall->text();
        QVERIFY(shownBefore.startsWith(QStringLiteral("42-11: HX-3200 Series v11")));

        // The expected text is left empty, and the text actually shown is checked below against
        // reason.
        dialogs.expect({}, MsgAnswer::Ok, QStringLiteral("Error: Installer Menu Configuration"))
            .withIcon(MsgIcon::Exclamation);
        if (copy) {
            window->lvwRXQFile_ItemClick(listItem(*window, QStringLiteral("44 20 58")));
            window->cmdCopy_To_Install->click();
        } else {
            setComboIndex(window->cboDefaultTemplates, 1);   // 044-020: LM 40 Series
            window->cmdDefault->click();
        }
        QVERIFY(dialogs.verify());
        // value(0) gives an empty entry if no box was shown, so the contains checks fail instead
        // of indexing past the end.
        const QString text = dialogs.shown().value(0).text;
        QVERIFY2(text.contains(reason), qPrintable(text));
        QVERIFY2(text.contains(changed ? QStringLiteral("emptied: the document now holds model 44-20: LM 40 Series")
                                       : QStringLiteral("Nothing was changed.")),
                 qPrintable(text));
        QVERIFY(!Program.LoadDefaults);
        QCOMPARE(Program.Saved, !changed);
        QCOMPARE(Program.Edits.changed(DocumentHalf::Installer), changed);
        QCOMPARE(window->lblRMLFileText->text(), changed ? QString() : QStringLiteral("hotel.rml"));
        // Emptied values are no installer values: the model alone, without a count.
        QCOMPARE(window->lblInstall->text(), changed ? QStringLiteral("44-20: LM 40 Series") : shownBefore);
        if (changed) {
            QCOMPARE(Program.ChassisID, 44);
            const QString values =
                QStringLiteral("SELECT COUNT(*) FROM Install WHERE MenuNum <= 127 AND InsVal IS NOT NULL");
            QCOMPARE(test::column(Program.WorkDBPath, values), QVariantList{0});
        } else {
            // No template over values that were not reset, and the model as it was.
            QCOMPARE(test::column(Program.WorkDBPath, install), before);
            QCOMPARE(Program.ChassisID, 42);
            QCOMPARE(Program.HVMNVRAMVer, 11);
            QCOMPARE(Program.IMTemplate, QStringLiteral("Template_HX"));
        }
        if (copy && changed)
            QVERIFY(!window->cmdCopy_To_Install->isEnabled());   // the list built afresh
        // The TV settings go only with a load that succeeds.
        const QString tvValues = QStringLiteral("SELECT DISTINCT TVVal FROM TV_Setup");
        // TVVal is still 4 in every row, whichever failure occurred.
        QCOMPARE(test::column(Program.WorkDBPath, tvValues), QVariantList{4});
    }

    void saveAndOpenFromTheWindow()
    {
        Windows w;
        test::DialogScript dialogs;
        // Saves a 3-channel list through the file dialog. The file must contain the summary line,
        // and the header must take the file's name. New then empties the list, and Open restores
        // both the item and the title.
        addChannels(3);
        frmRXQ* window = showApplianceWindow();
        window->cmdCopy_From_Cannel_Map->click();
        const QString path = w.env.path(QStringLiteral("RXQ/hotel.rxq"));
        dialogs.expectFile(path);
        window->cmdSave_RXQ->click();
        QVERIFY(dialogs.verify());
        QVERIFY(Program.RXQListSaved);
        QCOMPARE(window->lvwRXQFile->headerItem()->text(0), QStringLiteral("hotel.rxq"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("/ 3 Mapped Channels"));

        // The list has just been saved, so New is clicked with no answer scripted.
        window->cmdNew_RXQ->click();
        QVERIFY(itemTexts(*window).isEmpty());
        dialogs.expectFile(path);
        window->cmdOpen_RXQ->click();
        QCOMPARE(itemTexts(*window), QStringList{"3 Mapped Channels"});
        QCOMPARE(window->lvwRXQFile->headerItem()->text(0), QStringLiteral("hotel.rxq"));
    }

    void switchingKeepsTheListTitle()
    {
        Windows w;
        test::DialogScript dialogs;
        insertRXQRows({test::rxqSummary(0)});
        Appliance().RXQFileTitle = QStringLiteral("site.rxq");
        // QPointer becomes null once the window is deleted, which the checks after each
        // flushDeletes rely on.
        QPointer<frmRXQ> window = showApplianceWindow();
        w.main->hide();
        // Without installer values the label leads nowhere.
        Program.InstallPresent = false;
        // With InstallPresent false, a double click on the installer label must keep this window
        // open and create no installer window.
        QTest::mouseDClick(window->lblInstall, Qt::LeftButton);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!installer::frmInstall::instance());
        // Configure > Installer unloads the list window; the installer window brings it back.
        window->MnuInstall_Click();
        flushDeletes();
        QVERIFY(!window);
        QVERIFY(Program.RXQSwitching);
        QCOMPARE(Appliance().RXQFileTitle, QStringLiteral("site.rxq"));
        QPointer<installer::frmInstall> installerWindow = installer::frmInstall::instance();
        QVERIFY(installerWindow);
        QVERIFY(installerWindow->isVisible());
        installerWindow->MnuRXQ_Click();
        flushDeletes();
        QVERIFY(!installerWindow);
        window = frmRXQ::instance();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QVERIFY(!Program.RXQSwitching);
        QCOMPARE(window->lvwRXQFile->headerItem()->text(0), QStringLiteral("site.rxq"));
        // With them, a double click on the label is Configure > Installer.
        Program.InstallPresent = true;
        QTest::mouseDClick(window->lblInstall, Qt::LeftButton);
        Program.InstallPresent = false;
        flushDeletes();
        QVERIFY(!window);
        installerWindow = installer::frmInstall::instance();
        QVERIFY(installerWindow);
        installerWindow->MnuRXQ_Click();
        flushDeletes();
        window = frmRXQ::instance();
        QVERIFY(window);
        // A double click on the mapped-channel label returns to the main window, again with
        // RXQSwitching set and the title kept. Showing the window once more clears the flag and
        // rebuilds the list from its summary row.
        QTest::mouseDClick(window->lblMappedCH, Qt::LeftButton);
        flushDeletes();
        QVERIFY(!window);
        QVERIFY(w.main->isVisible());
        QVERIFY(Program.RXQSwitching);
        QCOMPARE(Appliance().RXQFileTitle, QStringLiteral("site.rxq"));
        window = showApplianceWindow();
        QVERIFY(!Program.RXQSwitching);
        QCOMPARE(window->lvwRXQFile->headerItem()->text(0), QStringLiteral("site.rxq"));
        QCOMPARE(itemTexts(*window), QStringList{"0 Mapped Channels"});
    }

    void shutdownFromTheApplianceWindow_data()
    {
        // answer is the reply to the list question, saveDialog is whether a file dialog follows,
        // and closes is whether close() succeeds. "Yes, Save cancelled" answers Yes and then
        // cancels the file dialog, so the window stays open.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveDialog");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Cancel") << int(MsgAnswer::Cancel) << false << false;
        QTest::newRow("Yes, Save cancelled") << int(MsgAnswer::Yes) << true << false;
        QTest::newRow("No") << int(MsgAnswer::No) << false << true;
        QTest::newRow("Yes, saved") << int(MsgAnswer::Yes) << true << true;
    }
    void shutdownFromTheApplianceWindow()
    {
        QFETCH(int, answer);
        QFETCH(bool, saveDialog);
        QFETCH(bool, closes);
        Windows w;
        test::DialogScript dialogs;
        addChannels(1);
        QPointer<frmRXQ> window = showApplianceWindow();
        w.main->hide();
        window->cmdCopy_From_Cannel_Map->click();
        // The document is marked saved, so the only question on close concerns the unsaved list.
        Program.Saved = true;
        const QString path = w.env.path(QStringLiteral("RXQ/exit.rxq"));
        dialogs.expect(test::ListQuestion, MsgAnswer(answer), QStringLiteral("RXQ Configuration File"));
        if (saveDialog)
            dialogs.expectFile(closes ? std::optional<QString>(path) : std::nullopt);
        QCOMPARE(window->close(), closes);
        QVERIFY(dialogs.verify());
        flushDeletes();
        // A QPointer that is null means the window was deleted, which happens only when close()
        // succeeded.
        QCOMPARE(!window, closes);
        QCOMPARE(w.main->isHidden(), true);
        if (!closes) {
            QVERIFY(window->isVisible());
            // A refused close leaves RXQSwitching clear, and MnuMain_Click must still switch to
            // the main window.
            QVERIFY(!Program.RXQSwitching);
            // Still usable: switching back works.
            window->MnuMain_Click();
            flushDeletes();
            QVERIFY(!window);
            QVERIFY(w.main->isVisible());
        }
        // The file exists only when Yes was answered and the file dialog was given a path.
        QCOMPARE(QFile::exists(path), closes && saveDialog);
    }

    void configureRxqOpensTheWindowAndHidesTheMainWindow()
    {
        Windows w;
        test::DialogScript dialogs;
        w.main->show();
        // The Configure RXQ action, bound to Ctrl+F, must open the list window and hide the main
        // window.
        w.main->MnuRXQ->trigger();
        QVERIFY(frmRXQ::instance());
        QVERIFY(frmRXQ::instance()->isVisible());
        QVERIFY(w.main->isHidden());
        QCOMPARE(w.main->MnuRXQ->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    }

    void cancelledShutdownFromTheMainWindowClearsSwitching()
    {
        Windows w;
        test::DialogScript dialogs;
        insertRXQRows({test::rxqSummary(0)});
        // The flags are set directly, so the main window's close sees an unsaved list that holds a
        // map.
        Program.RXQListHasMap = true;
        Program.RXQListSaved = false;
        w.main->show();
        // Yes followed by a cancelled file dialog must refuse the close, leave the main window
        // shown and clear RXQSwitching.
        dialogs.expect(test::ListQuestion, MsgAnswer::Yes).expectFile(std::nullopt);
        QVERIFY(!w.main->close());
        QVERIFY(dialogs.verify());
        QVERIFY(w.main->isVisible());
        QVERIFY(!Program.RXQSwitching);
    }

    void shutdownFromTheMainWindowSavesTheList()
    {
        Windows w;
        test::DialogScript dialogs;
        insertRXQRows({test::rxqSummary(0)});
        Program.RXQListHasMap = true;
        Program.RXQListSaved = false;
        w.main->show();
        const QString path = w.env.path(QStringLiteral("RXQ/exit.rxq"));
        // Yes with a path lets the main window close, and the saved file must contain the summary
        // line built from the inserted row.
        dialogs.expect(test::ListQuestion, MsgAnswer::Yes).expectFile(path);
        QVERIFY(w.main->close());
        QVERIFY(dialogs.verify());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The list lines come from the list as the window would build it.
        QVERIFY(file.readAll().contains("/ 0 Mapped Channels"));
    }
};

QZV_TEST_MAIN(tst_RXQWindow);
#include "tst_rxqwindow.moc"
