// The installer-menu window: its editors and Index page, loading values
// (which stores nothing), the simple families' stores, the template's captions
// and hidden members, values an editor cannot show, the borrowed bars and
// the switching between the main windows.
#include "core/Database.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "installer/frmInstall.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/InstallerWindow.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace qzv;
using namespace qzv::installer;

namespace {

using test::applyModel;
using test::choose;
using test::selected;
using test::insVal;
using test::setRow;

// Index entries of inactive items are painted in this colour; indexPageOnTheEmptyDocument expects
// it for every entry of the empty document, and File > New brings item 2 back to it.
const QColor InactiveBackground(227, 220, 200);
// Colour of an active item's index entry; after loading the model, item 2 has it in place of
// InactiveBackground.
const QColor ActiveBackground(241, 235, 220);

// Returns one string per Install row, in rowid order, so comparing two snapshots shows any change
// to any of the eight columns, such as a row added, removed or reordered, or a Null replaced by a
// value, since quote() writes Null as a literal distinct from any text or number.
QVariantList wholeTable()
{
    // Every column is wrapped in quote() and joined, so one value per row carries all eight
    // fields; the tests that must store nothing compare this list before and after.
    return test::column(Program.WorkDBPath,
                        QStringLiteral("SELECT quote(MenuNum)||quote(InsVal)||quote(InsDefault)||quote(Iactive)||"
                                       "quote(Caption)||quote(BoxName)||quote(OptCaption)||quote(OptDisable) "
                                       "FROM Install ORDER BY rowid"));
}

} // namespace

// Each slot builds its own TestEnvironment and DialogScript before any window, so every window
// reads a fresh document and any message box it shows is answered by the script.
class tst_frmInstall : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initTestApplication(); }

    // Checks the window against itemCatalogue(): a bound item has an editor of its kind named as
    // its BoxName, a hidden default marker, an index entry and its companions, while an unbound
    // one has none of these.
    void everyBoundItemHasItsEditorFrameMarkerAndIndexEntry()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        frmInstall w;
        QCOMPARE(w.windowTitle(), QStringLiteral("QZV Installer Menu Configuration Utility"));
        // The tab bar has eight pages; the Index is page 0, as pageInFront() shows on a new
        // window.
        QCOMPARE(w.tabRTF->count(), 8);
        for (const Item& item : itemCatalogue()) {
            const int n = item.menuNum;
            QObject* editor = w.Get_Item_Control(n);
            if (!item.bound()) {
                QVERIFY(!editor && !w.txtIndex(n) && !w.imgDefault(n));
                continue;
            }
            QVERIFY2(editor && editor->objectName() == item.boxName, qPrintable(item.boxName));
            const bool kindMatches = (item.kind == ItemKind::Option && qobject_cast<OptionGroup*>(editor)) ||
                                     (item.kind == ItemKind::Check && qobject_cast<CheckGroup*>(editor)) ||
                                     (item.kind == ItemKind::Combo && qobject_cast<QComboBox*>(editor)) ||
                                     (item.kind == ItemKind::List && qobject_cast<QListWidget*>(editor)) ||
                                     (item.kind == ItemKind::Slider && qobject_cast<QSlider*>(editor));
            QVERIFY2(kindMatches, qPrintable(item.boxName));
            QVERIFY(w.imgDefault(n) && w.imgDefault(n)->isHidden());
            QVERIFY(w.txtIndex(n));
            // Item 122 is the one bound item without a frame of its own; its editor is
            // cboRFWakeMin (checked below) and its title shows on frame 121.
            QCOMPARE(w.fraMenuItem(n) != nullptr, n != 122);
            for (const Companion& c : item.companions)
                QVERIFY2(w.findChild<QObject*>(c.name), qPrintable(c.name));
        }
        // These numbers give no editor; 102 among them, though fraMenuItem(102) exists, so having
        // a frame does not imply having an editor.
        for (const int n : {0, 6, 29, 102, 123, 200})
            QVERIFY(!w.Get_Item_Control(n));
        QCOMPARE(w.Get_Item_Control(122), w.control<QComboBox>(QStringLiteral("cboRFWakeMin")));
        QCOMPARE(w.Get_Item_Control(99), w.control<QComboBox>(QStringLiteral("cboBacklight")));
        // Page 8's frame and the frames of items 102 and 12 start hidden in the empty document.
        QVERIFY(w.fraTab(8)->isHidden() && w.fraMenuItem(102)->isHidden() && w.fraMenuItem(12)->isHidden());
        for (const char* name : {"cmdGet_Installer", "cmdSend_Installer", "cmdLearn", "cmdTemplate", "cmdLoop_Mode"})
            QVERIFY(w.findChild<QPushButton*>(QLatin1String(name)));
    }

    // Rows of some lists depend on ChassisID and HVMNVRAMVer, for example 42 with 12 gives five
    // backlight rows "0" to "4", any other version gives "None" plus 0 to 200, 202 rows; shown is
    // the text selected in the empty document.
    void lists_data()
    {
        QTest::addColumn<int>("chassis");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("shown");
        QTest::newRow("backlight 42/12") << 42 << 12 << "cboBacklight" << 5 << "0" << "4" << "0";
        QTest::newRow("backlight others") << 42 << 11 << "cboBacklight" << 202 << "None" << "200" << "None";
        QTest::newRow("video mute time") << 0 << 255 << "cboVideoMuteTime" << 51 << "0.0 seconds" << "5.0 seconds"
                                         << "0.0 seconds";
        QTest::newRow("start channel") << 0 << 255 << "cboStartChannel" << 129 << "0" << "255" << "255";
        QTest::newRow("power management") << 0 << 255 << "cboPM" << 8 << "Off" << "7" << "Off";
        QTest::newRow("wake hour") << 0 << 255 << "cboRFWakeHr" << 25 << "OFF" << "23" << "OFF";
        QTest::newRow("audio menu") << 0 << 255 << "cboDisAudioMenu" << 5 << "TV Speaker"
                                    << "TV+ Ext Speaker (Optical)" << "TV Speaker";
    }
    void lists()
    {
        QFETCH(int, chassis);
        QFETCH(int, version);
        QFETCH(QString, list);
        QFETCH(int, rows);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, shown);
        test::TestEnvironment env;
        // Both values are set before the window is built and the lists are read straight after
        // construction, with no reload in between.
        Program.ChassisID = chassis;
        Program.HVMNVRAMVer = version;
        test::DialogScript dialogs;
        frmInstall w;
        auto* combo = w.control<QComboBox>(list);
        QCOMPARE(combo->count(), rows);
        QCOMPARE(combo->itemText(0), first);
        QCOMPARE(combo->itemText(rows - 1), last);
        QCOMPARE(combo->currentText(), shown);
    }

    // Every entry of indexOrder() is visible with the inactive colour and a disabled frame, and
    // the entries' left edges take exactly five distinct x positions.
    void indexPageOnTheEmptyDocument()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        frmInstall w;
        QCOMPARE(w.pageInFront(), 0);
        int shown = 0;
        QSet<int> lefts;
        for (const int n : indexOrder()) {
            QLineEdit* entry = w.txtIndex(n);
            QVERIFY(!entry->isHidden());
            QCOMPARE(w.indexBackground(n), InactiveBackground);
            QVERIFY(!w.fraMenuItem(n)->isEnabled());
            lefts.insert(entry->x());
            ++shown;
        }
        // indexOrder() lists 68 entries; hiddenIndexEntries() are checked separately below.
        QCOMPARE(shown, 68);
        QCOMPARE(lefts.size(), 5);
        // Entry text starts with a space, then "#", the item number and the caption.
        QCOMPARE(w.txtIndex(99)->text(), QStringLiteral(" #99 Back Lighting"));
        for (const int n : hiddenIndexEntries())
            QVERIFY(w.txtIndex(n)->isHidden());
    }

    // For each bound item the Index is brought to the front first, so every click starts from page
    // 0 and must land on the item's page with the tab bar following.
    void indexEntriesJumpToTheirItemsPage()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        frmInstall w;
        for (const Item& item : itemCatalogue()) {
            if (!item.bound())
                continue;
            w.bringToFront(0);
            QTest::mouseClick(w.txtIndex(item.menuNum), Qt::LeftButton);
            QCOMPARE(w.pageInFront(), static_cast<int>(item.page));
            QCOMPARE(w.tabRTF->currentIndex(), static_cast<int>(item.page));
        }
        // The STB I/O page through the Index always asks for the access code again; its tab only without HideExtra113.
        w.HideExtra113 = true;
        // The field is hidden before each route so that a visible field afterwards can only come
        // from that route asking for the access code again.
        w.control<QLineEdit>(QStringLiteral("txtKZBDisable"))->hide();
        w.txtIndex_Click(113);
        QVERIFY(!w.control<QLineEdit>(QStringLiteral("txtKZBDisable"))->isHidden());
        w.control<QLineEdit>(QStringLiteral("txtKZBDisable"))->hide();
        w.tabRTF->setCurrentIndex(5);
        w.tabRTF_Click();
        QVERIFY(w.control<QLineEdit>(QStringLiteral("txtKZBDisable"))->isHidden());

        // While IR remote access is on nothing moves.
        w.bringToFront(0);
        // With LoopModeOff false, neither an index click nor a tab change leaves page 0.
        w.LoopModeOff = false;
        w.txtIndex_Click(99);
        w.tabRTF->setCurrentIndex(3);
        w.tabRTF_Click();
        QCOMPARE(w.pageInFront(), 0);
    }

    // Loading must leave every row as it was and Program.Saved true, while setting ControlsLoaded
    // and clearing LoadDefaults; the rest checks what the model's template shows.
    void loadingStoresNothingAndShowsTheTemplate()
    {
        test::TestEnvironment env;
        applyModel();
        const QVariantList before = wholeTable();
        test::DialogScript dialogs;
        frmInstall w;
        w.Load_Control_Value();
        QCOMPARE(wholeTable(), before);
        QVERIFY(Program.Saved);
        QVERIFY(w.ControlsLoaded && !Program.LoadDefaults);
        // Template_HX: its own title for item 2, no IRC band, own captions for the IR feedback boxes.
        QCOMPARE(w.fraMenuItem(2)->title(), QStringLiteral("#2 AC Power Mode"));
        QCOMPARE(w.txtIndex(2)->text(), QStringLiteral(" #2 AC Power Mode"));
        QCOMPARE(w.indexBackground(2), ActiveBackground);
        QVERIFY(w.fraMenuItem(2)->isEnabled());
        QVERIFY(selected(w, QStringLiteral("optAC"), 0));
        // Member 3 of the band group is hidden by the template, and the stored value selects
        // member 1.
        QVERIFY(w.optionGroup(QStringLiteral("optBand"))->member(3)->isHidden());
        QVERIFY(selected(w, QStringLiteral("optBand"), 1));
        QCOMPARE(w.checkGroup(QStringLiteral("chkIRFeedback"))->member(0)->text(), QStringLiteral("Blink on IR"));
        QCOMPARE(w.checkGroup(QStringLiteral("chkIRFeedback"))->member(1)->text(), QStringLiteral("Enabled"));
        QVERIFY(w.HideExtra35);
        // Unlike member 2 of optCOMPPort, which the template leaves visible, member 0 of the aux
        // source group is hidden while the value 255 selects the member past the gap.
        QVERIFY(!w.optionGroup(QStringLiteral("optCOMPPort"))->member(2)->isHidden());
        QVERIFY(selected(w, QStringLiteral("optStAuxSrce"), 255));
        QVERIFY(w.optionGroup(QStringLiteral("optStAuxSrce"))->member(0)->isHidden());
        QCOMPARE(w.control<QComboBox>(QStringLiteral("cboVideoMuteTime"))->currentText(), QStringLiteral("0.5 seconds"));
        QCOMPARE(w.control<QSlider>(QStringLiteral("sldPpreVol"))->value(), 30);

        // File > New: the empty document, every item inactive with its designed title.
        w.MnuNew_Click();
        QCOMPARE(w.fraMenuItem(2)->title(), QStringLiteral("#2 AC ON"));
        QCOMPARE(w.indexBackground(2), InactiveBackground);
        QVERIFY(!w.fraMenuItem(2)->isEnabled() && !frmInstall::Get_Option_Index(w.optionGroup(QStringLiteral("optAC"))));
        QVERIFY(!w.optionGroup(QStringLiteral("optBand"))->member(3)->isHidden());
        QVERIFY(w.control<QListWidget>(QStringLiteral("lstQuick"))->count() == 0);
        QCOMPARE(w.control<QSlider>(QStringLiteral("sldPpreVol"))->value(), 0);
    }

    // Stored values follow each family's own mapping, not the text: "7.0 seconds" on item 77
    // stores 11, while "5.0 seconds" on item 86 stores 50; "Last Aux" on 46 stores 255.
    void familyChoicesStoreTheirValue_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("stored");
        // Before and stored are both 0 here, yet the test still expects Program.Saved to become
        // false, since a store counts as a change even when the value stays.
        QTest::newRow("1 Off") << 1 << 0 << "Off" << 0;
        QTest::newRow("1 seven hours") << 1 << 0 << "7" << 7;
        QTest::newRow("2 TV always ON") << 2 << 0 << "TV always ON" << 1;
        QTest::newRow("22 99 hours") << 22 << 0 << "99" << 99;
        QTest::newRow("46 Last Aux") << 46 << 1 << "Last Aux" << 255;
        QTest::newRow("77 7.0 seconds") << 77 << 0 << "7.0 seconds" << 11;
        QTest::newRow("77 Disabled") << 77 << 3 << "Disabled" << 0;
        QTest::newRow("86 5.0 seconds") << 86 << 0 << "5.0 seconds" << 50;
        QTest::newRow("96 Zoom 2") << 96 << 0 << "Zoom 2" << 5;
        QTest::newRow("97 Fixed Line Level") << 97 << 0 << "Fixed Line Level" << 9;
        QTest::newRow("110 15") << 110 << 0 << "15" << 15;
        QTest::newRow("111 slider") << 111 << 0 << "40" << 40;
        QTest::newRow("118 box 1") << 118 << 0 << "1" << 2;
    }
    void familyChoicesStoreTheirValue()
    {
        QFETCH(int, item);
        QFETCH(int, before);
        QFETCH(QString, choice);
        QFETCH(int, stored);
        test::TestEnvironment env;
        applyModel();
        setRow(item, QStringLiteral("InsVal = ?"), {before});
        if (item == 46)
            setRow(4, QStringLiteral("InsVal = 0"));   // the aux source is chosen only for start channel 0
        // A store clears the file label and Program.Saved, so both start set to show the choice
        // was what changed them.
        Program.RMLFileTitle = QStringLiteral("saved.rml");
        test::DialogScript dialogs;
        frmInstall w;
        QCOMPARE(w.lblRMLFileText->text(), QStringLiteral("saved.rml"));
        // Item 118 is a check group, which choose does not drive; clicking member 1 stores 2.
        if (item == 118)
            w.checkGroup(QStringLiteral("chkPwrSave"))->member(choice.toInt())->click();
        else
            choose(w, item, choice);
        QCOMPARE(insVal(item), QVariant(stored));
        QVERIFY(!Program.Saved);
        QVERIFY(w.lblRMLFileText->text().isEmpty());
    }

    // Two cases store nothing: any choice while ControlsLoaded is false, and a slider value set by
    // code even once ControlsLoaded is back on.
    void nothingIsStoredWhileTheControlsAreNotLoadedOrWhenCodeMovesASlider()
    {
        test::TestEnvironment env;
        applyModel();
        test::DialogScript dialogs;
        frmInstall w;
        const QVariantList before = wholeTable();
        w.ControlsLoaded = false;
        choose(w, 2, QStringLiteral("TV always ON"));
        choose(w, 86, QStringLiteral("5.0 seconds"));
        w.ControlsLoaded = true;
        w.control<QSlider>(QStringLiteral("sldPMaxVol"))->setValue(12);
        QCOMPARE(wholeTable(), before);
        QVERIFY(Program.Saved);
    }

    // OptCaption entries are matched to members by position, an empty entry keeping the designed
    // caption; OptDisable hides the members it names, and for item 87 it sets HideExtra87 instead
    // of hiding a member.
    void captionsHiddenMembersAndRemovedRowsFromTheRow()
    {
        test::TestEnvironment env;
        applyModel();
        // Names that are not numbers, members or rows that do not exist and surplus captions are skipped.
        setRow(2, QStringLiteral("OptCaption = ',Always On,,,Extra,More', OptDisable = 'x,3,17'"));
        // With '1,1,40', lstQuick still has ten rows, and InsVal 3 selects the row whose text is
        // "3.0 seconds", here row 1.
        setRow(77, QStringLiteral("OptDisable = '1,1,40', InsVal = 3"));
        // The fifth caption renames list row 4 to "Wide", and InsVal 4 selects that same row.
        setRow(96, QStringLiteral("OptCaption = ',,,,Wide', InsVal = 4"));
        setRow(46, QStringLiteral("OptDisable = '0,8,100'"));
        setRow(101, QStringLiteral("OptDisable = '1'"));
        setRow(87, QStringLiteral("OptDisable = '7'"));
        test::DialogScript dialogs;
        frmInstall w;
        OptionGroup* ac = w.optionGroup(QStringLiteral("optAC"));
        QCOMPARE(ac->member(0)->text(), QStringLiteral("Standby/Normal"));
        QCOMPARE(ac->member(1)->text(), QStringLiteral("Always On"));
        QVERIFY(ac->member(3)->isHidden() && !ac->member(1)->isHidden());
        auto* quick = w.control<QListWidget>(QStringLiteral("lstQuick"));
        QCOMPARE(quick->count(), 10);
        QCOMPARE(quick->item(1)->text(), QStringLiteral("3.0 seconds"));
        QCOMPARE(quick->currentItem()->text(), QStringLiteral("3.0 seconds"));
        auto* ratio = w.control<QListWidget>(QStringLiteral("lstAspRatio"));
        QCOMPARE(ratio->item(4)->text(), QStringLiteral("Wide"));
        QCOMPARE(ratio->currentRow(), 4);
        OptionGroup* sources = w.optionGroup(QStringLiteral("optStAuxSrce"));
        QVERIFY(sources->member(0)->isHidden() && sources->member(8)->isHidden() && !sources->member(255)->isHidden());
        QVERIFY(w.checkGroup(QStringLiteral("chkIRFeedback"))->member(1)->isHidden());
        QVERIFY(w.HideExtra87);
        QVERIFY(Program.Saved);
    }

    // The loader goes by its own catalogue, not the row's BoxName or Caption: row 6 naming optAC
    // does not change its selection, row 122's caption does not retitle frame 121, and row 5
    // naming cboChLock does not touch optChLock; no row is rewritten.
    void rowsThatBreakTheLoadersExpectationsAreSkipped()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(6, QStringLiteral("BoxName = 'optAC', Caption = '#6 Ghost', InsVal = 3, Iactive = -1"));
        setRow(122, QStringLiteral("Caption = '#122 Minute'"));
        setRow(29, QStringLiteral("Iactive = -1, InsVal = 1"));
        setRow(5, QStringLiteral("BoxName = 'cboChLock', InsVal = 1"));
        const QVariantList before = wholeTable();
        test::DialogScript dialogs;
        frmInstall w;
        QVERIFY(selected(w, QStringLiteral("optAC"), 0));
        QCOMPARE(w.fraMenuItem(121)->title(), QStringLiteral("#121 - #122 A:T RF Wake"));
        QVERIFY(!frmInstall::Get_Option_Index(w.optionGroup(QStringLiteral("optChLock"))));
        QCOMPARE(wholeTable(), before);
    }

    // Each row puts a value its editor has no place for: Null, a member or row past the end, 100
    // between the source group's members 8 and 255, or item data no entry carries.
    void aValueTheEditorCannotShowLeavesNoSelection_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("option Null") << 2 << QVariant();
        QTest::newRow("option beyond the members") << 2 << QVariant(9);
        QTest::newRow("option in the gap") << 46 << QVariant(100);
        QTest::newRow("row beyond the list") << 1 << QVariant(50);
        QTest::newRow("number not in the list") << 110 << QVariant(99);
        QTest::newRow("combo Null") << 22 << QVariant();
        QTest::newRow("item data not in the list") << 96 << QVariant(9);
        QTest::newRow("list Null") << 77 << QVariant();
    }
    void aValueTheEditorCannotShowLeavesNoSelection()
    {
        QFETCH(int, item);
        QFETCH(QVariant, value);
        test::TestEnvironment env;
        applyModel();
        setRow(item, QStringLiteral("InsVal = ?"), {value});
        if (item == 46)
            setRow(4, QStringLiteral("InsVal = 0"));
        const QVariantList before = wholeTable();
        test::DialogScript dialogs;
        frmInstall w;
        QObject* editor = w.Get_Item_Control(item);
        // Sliders are absent from the data, so only the three editor kinds are checked; for each,
        // "no selection" is read differently.
        if (auto* group = qobject_cast<OptionGroup*>(editor))
            QVERIFY(!frmInstall::Get_Option_Index(group));
        else if (auto* combo = qobject_cast<QComboBox*>(editor))
            QCOMPARE(combo->currentIndex(), -1);
        else if (auto* list = qobject_cast<QListWidget*>(editor))
            QVERIFY(list->selectedItems().isEmpty());
        // Frame enabled, table unchanged and Saved still true: the unshowable value is kept, not
        // replaced by the editor's default.
        QVERIFY(w.fraMenuItem(item)->isEnabled());
        QCOMPARE(wholeTable(), before);
        QVERIFY(Program.Saved);
    }

    // Get_Option_Index gives an empty optional with nothing selected, and finds member 255 across
    // the group's gap.
    void optionIndexWalksTheGroupWithItsGap()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        frmInstall w;
        OptionGroup* sources = w.optionGroup(QStringLiteral("optStAuxSrce"));
        QVERIFY(!frmInstall::Get_Option_Index(sources));
        sources->select(255);
        QCOMPARE(frmInstall::Get_Option_Index(sources), std::optional<int>(255));
        OptionGroup* ardentra = w.optionGroup(QStringLiteral("optArdentra"));
        ardentra->select(2);
        QCOMPARE(frmInstall::Get_Option_Index(ardentra), std::optional<int>(2));
        int clicks = 0;
        ardentra->onClick = [&clicks](int) { ++clicks; };
        // select() from code calls onClick even when that member is already selected, so exactly
        // one call is counted.
        ardentra->select(2);   // already selected: code still runs the handler
        QCOMPARE(clicks, 1);
    }

    // The row is deleted after the window is built, so Update_InsVal finds it missing: it shows an
    // exclamation message titled "QZV" and leaves the installer half unchanged with Saved still
    // true.
    void storingForAMissingRowSaysSo()
    {
        test::TestEnvironment env;
        applyModel();
        test::DialogScript dialogs;
        frmInstall w;
        Database(Program.WorkDBPath).exec(QStringLiteral("DELETE FROM Install WHERE MenuNum = 2"));
        dialogs.expect(QStringLiteral("Installer item 2 not found in the current document."));
        w.Update_InsVal(2, 1);
        QVERIFY(Program.Saved && !Program.Edits.changed(DocumentHalf::Installer));
        QCOMPARE(dialogs.shown().last().icon, MsgIcon::Exclamation);
        QCOMPARE(dialogs.shown().last().title, QStringLiteral("QZV"));
        // An existing row is stored, and the document counts as changed even when the value stays.
        w.Update_InsVal(3, insVal(3).toInt());
        QVERIFY(!Program.Saved && Program.Edits.changed(DocumentHalf::Installer));
    }

    // The main window is created on the heap with WA_DeleteOnClose because closing it deletes it;
    // while the installer is in front it holds main's progress bar and status bar, with the bar's
    // maximum at 7.
    void barsAreBorrowedAndGivenBackWhenSwitching()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        auto* main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->show();
        main->MnuInstall_Click();
        QPointer<frmInstall> w = frmInstall::instance();
        QVERIFY(w && w->isVisible());
        QVERIFY(main->isHidden());
        QVERIFY(w->isAncestorOf(main->Progressbar1) && w->isAncestorOf(main->StatusBar1));
        QCOMPARE(main->Progressbar1->maximum(), 7);

        // Going back deletes the installer later, so QTRY_VERIFY spins the event loop until the
        // QPointer clears; the bars are then back in Frame7 and fraStatusBar, with the range 0 to
        // 30 and the bar shown.
        w->MnuMain_Click();
        QTRY_VERIFY(!w);
        QVERIFY(main->isVisible());
        QVERIFY(main->Frame7->isAncestorOf(main->Progressbar1) && main->fraStatusBar->isAncestorOf(main->StatusBar1));
        QCOMPARE(main->Progressbar1->minimum(), 0);
        QCOMPARE(main->Progressbar1->maximum(), 30);
        QVERIFY(!main->Progressbar1->isHidden());

        // Back and forth leaves one installer window.
        main->MnuInstall_Click();
        frmInstall::instance()->MnuMain_Click();
        main->MnuInstall_Click();
        QApplication::processEvents();
        int windows = 0;
        // Counts visible installer windows among the top-level widgets; processEvents above lets
        // the one left by the previous switch be deleted before counting.
        for (QWidget* top : QApplication::topLevelWidgets())
            windows += qobject_cast<frmInstall*>(top) && !top->testAttribute(Qt::WA_WState_Hidden) ? 1 : 0;
        QCOMPARE(windows, 1);
        // Both windows are closed and events processed so the deferred deletions happen inside
        // this test.
        frmInstall::instance()->InstallSwitching = true;
        frmInstall::instance()->close();
        main->close();
        QApplication::processEvents();
    }

    // With the document unsaved, Exit asks the document question; Cancel keeps both windows, and
    // answering No to the next question lets both close, each QPointer clearing once its deletion
    // runs.
    void exitAsksTheShutdownQuestionsAndCancelKeepsTheWindow()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        auto* main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<frmMain> mainAlive = main;
        main->MnuInstall_Click();
        QPointer<frmInstall> w = frmInstall::instance();
        Program.Saved = false;
        dialogs.expect(test::DocumentQuestion, MsgAnswer::Cancel);
        w->MnuExit_Click();
        QApplication::processEvents();
        QVERIFY(w && w->isVisible() && mainAlive);
        dialogs.expect(QString(), MsgAnswer::No);
        w->MnuExit_Click();
        QTRY_VERIFY(!w);
        QTRY_VERIFY(!mainAlive);
    }
};

QZV_TEST_MAIN(tst_frmInstall);
#include "tst_frminstall.moc"
