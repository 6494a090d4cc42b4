// The installer items with composite values through the window: a stored
// value shown by the controls and stored again unchanged, loading storing
// nothing, and the cascades between the items.
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/Widgets.h"
#include "installer/frmInstall.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

using namespace qzv;
using namespace qzv::installer;

namespace {

using test::applyModel;
using test::insVal;
using test::setRow;

const QColor InactiveBackground(227, 220, 200);

// Reads every InsVal of the Install table in MenuNum order through SQLite's quote(), so a NULL and
// a stored number come back as different text and a before/after snapshot shows any value that
// loading wrote or cleared.
QVariantList values()
{
    return test::column(Program.WorkDBPath, QStringLiteral("SELECT quote(InsVal) FROM Install ORDER BY MenuNum"));
}

OptionGroup* group(frmInstall& w, const char* name) { return w.optionGroup(QLatin1String(name)); }
CheckGroup* checks(frmInstall& w, const char* name) { return w.checkGroup(QLatin1String(name)); }
// Asserts that the lookup found something, so a misspelt control name stops at this lookup in
// debug builds instead of at a null dereference further on.
template <typename T = QWidget>
T* named(frmInstall& w, const char* name)
{
    T* control = w.control<T>(QLatin1String(name));
    Q_ASSERT(control);
    return control;
}
bool isOn(frmInstall& w, const char* name, int member) { return group(w, name)->member(member)->isChecked(); }

// A user's pick of the row with this text.
void pick(QComboBox* combo, const QString& text)
{
    // setCurrentIndex alone never emits activated, the signal a user's choice raises, so the
    // helper emits it itself to reach the handlers that store the item.
    const int row = combo->findText(text);
    QVERIFY2(row >= 0, qPrintable(text));
    combo->setCurrentIndex(row);
    emit combo->activated(row);
}
void pick(frmInstall& w, const char* combo, const QString& text) { pick(named<QComboBox>(w, combo), text); }

void click(frmInstall& w, const char* groupName, int member) { group(w, groupName)->member(member)->click(); }

// Runs the handler of one of the item's controls, as a change of that control would.
void storeFromControls(frmInstall& w, int item)
{
    // again runs the change handler of the named control; reselect selects the group's current
    // option once more, or option 0 when none is selected, so the group's handler packs and stores
    // the item.
    auto again = [&w](const char* name) { runChangeHandler(named<QObject>(w, name)); };
    auto reselect = [&w](const char* name) {
        OptionGroup* g = group(w, name);
        g->select(frmInstall::Get_Option_Index(g).value_or(0));
    };
    // Maps each composite item to one control whose handler rewrites that item from all of its
    // fields; every item in the data table below needs a case here or the row fails.
    switch (item) {
    case 4: again("cboStartChannel"); break;
    case 7: again("chkStartVol"); break;
    case 20: reselect("optIRSpkr"); break;
    case 27: reselect("optHospSpkr"); break;
    case 35: again("chkHPDHDMI1"); break;
    case 42: checks(w, "chkAutoInputs")->onClick(0); break;
    case 49: again("chkDisAudioMenu"); break;
    case 87: again("chkRGBAutoAdj"); break;
    case 93: again("chkWDXScaler"); break;
    case 99:
        // Item 99 is stored by the option group only while one of its mode options is selected
        // (values 201, 202, 255); a plain level such as 150 selects none, so the level combo's
        // handler stores it instead.
        if (frmInstall::Get_Option_Index(group(w, "optBacklight")))
            reselect("optBacklight");
        else
            again("cboBacklight");
        break;
    case 101: checks(w, "chkIRFeedback")->onClick(0); break;
    case 104: again("cboATSCMinor"); break;
    case 113: again("chkKZBDisable"); break;
    case 118: checks(w, "chkPwrSave")->onClick(1); break;
    case 119: again("cboDataChannel"); break;
    case 120: again("chkPsdoPwrOff"); break;
    case 121: again("cboRFWakeHr"); break;
    case 122: again("cboRFWakeMin"); break;
    default: QFAIL("no control for the item");
    }
}

} // namespace

class tst_ItemGroups : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initTestApplication(); }

    // value -> controls -> value, for every composite item.
    void aLoadedValueIsStoredBackUnchanged_data()
    {
        // Each row gives an item and a value to load; for item 20, 81 is bed row 1 + scheme 1 × 16
        // + speaker 1 × 64, the layout tst_itempacking checks.
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("value");
        QTest::newRow("20 bed 2 multi-code 1 pillow") << 20 << 81;
        QTest::newRow("20 bed 5 multi-code 1") << 20 << 20;
        QTest::newRow("20 multi-code 2 bed 8") << 20 << 39;
        QTest::newRow("27 bed 1 Philips TV speaker") << 27 << 97;
        QTest::newRow("27 bed 1 RCA both") << 27 << 161;
        QTest::newRow("35 PC HPD") << 35 << 6;
        QTest::newRow("87 DTV auto adjust") << 87 << 17;
        QTest::newRow("93 enabled scalar") << 93 << 5;
        // 5 sets bits 0 and 2, the first and third boxes; 255 sets all eight.
        QTest::newRow("42 AV 1 and Component 1") << 42 << 5;
        QTest::newRow("42 all") << 42 << 255;
        QTest::newRow("49 wireless menu off") << 49 << 7;
        // 150 is a plain level, 202 backlight mode 1 and 255 mode 2.
        QTest::newRow("99 level 150") << 99 << 150;
        QTest::newRow("99 auto dynamic") << 99 << 202;
        QTest::newRow("99 user set") << 99 << 255;
        QTest::newRow("101 second box") << 101 << 2;
        QTest::newRow("113 type 2 flag") << 113 << 130;
        QTest::newRow("118 both") << 118 << 3;
        QTest::newRow("4 channel 12") << 4 << 12;
        QTest::newRow("4 last channel") << 4 << 255;
        QTest::newRow("7 volume 32") << 7 << 32;
        QTest::newRow("7 last volume") << 7 << 255;
        QTest::newRow("119 channel 5") << 119 << 5;
        QTest::newRow("120 disabled") << 120 << 0;
        QTest::newRow("120 40 s") << 120 << 40;
        // 128 is the stored form of OFF, the value packWakeHour gives for no hour.
        QTest::newRow("121 OFF") << 121 << 128;
        QTest::newRow("121 7 h") << 121 << 7;
        QTest::newRow("122 255") << 122 << 255;
    }
    void aLoadedValueIsStoredBackUnchanged()
    {
        QFETCH(int, item);
        QFETCH(int, value);
        test::TestEnvironment env;
        applyModel();
        // Makes the item active with no disabled options so all of its controls are loaded and
        // enabled.
        setRow(item, QStringLiteral("InsVal = ?, Iactive = -1, OptDisable = NULL"), {value});
        // Item 119 is the data channel; any non-zero channel keeps items 121 and 122 enabled, so
        // it is 5 unless the row tests item 119 itself.
        setRow(119, QStringLiteral("InsVal = ?"), {item == 119 ? value : 5});
        setRow(104, QStringLiteral("InsVal = 3"));
        const QVariantList before = values();
        test::DialogScript dialogs;
        frmInstall w;
        // A byte-for-byte compare of the quoted column: any write during construction, even of an
        // equal number, or a NULL becoming a number, fails here.
        QCOMPARE(values(), before);   // loading stores nothing
        QVERIFY(Program.Saved);
        // Clears the stored value first, so the compare below shows a fresh store by the handler
        // and not the value left from loading.
        setRow(item, QStringLiteral("InsVal = NULL"));
        storeFromControls(w, item);
        QCOMPARE(insVal(item), QVariant(value));
    }

    void irControlLoadsItsFields()
    {
        test::TestEnvironment env;
        applyModel();
        // 81 unpacks to bed row 1 (shown as "2"), scheme 1 and speaker 1, so the speaker frame is
        // visible.
        setRow(20, QStringLiteral("InsVal = 81"));
        test::DialogScript dialogs;
        frmInstall w;
        auto* bed = named<QComboBox>(w, "cboIRbed");
        QCOMPARE(bed->count(), 9);
        QCOMPARE(bed->currentText(), QStringLiteral("2"));
        QVERIFY(isOn(w, "optIR", 1) && isOn(w, "optIRSpkr", 1));
        QVERIFY(!named(w, "fraIRSpkr")->isHidden());

        // Multi-code 1: beds 1 to 9, bed 1, TV speaker, 16; then bed 5 stores 20.
        click(w, "optIR", 2);
        click(w, "optIR", 1);
        QCOMPARE(bed->count(), 9);
        QCOMPARE(bed->currentText(), QStringLiteral("1"));
        QVERIFY(isOn(w, "optIRSpkr", 0));
        QCOMPARE(insVal(20), QVariant(16));
        pick(bed, QStringLiteral("5"));
        QCOMPARE(insVal(20), QVariant(20));
    }

    void hospitalModeAndIrControlActOnEachOther()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(20, QStringLiteral("InsVal = 0"));
        setRow(27, QStringLiteral("InsVal = 0"));
        test::DialogScript dialogs;
        frmInstall w;
        QCOMPARE(group(w, "optIR")->member(0)->text(), QStringLiteral("Kelvane Hospital"));
        // Kelvane Hospital with hospital mode off: beds 1 and 2, "2" chosen, the speaker choice open.
        click(w, "optIR", 1);
        click(w, "optIR", 0);
        QCOMPARE(named<QComboBox>(w, "cboIRbed")->count(), 2);
        // Bed row 1, scheme 0 and speaker 0 pack to 1; the pillow speaker then adds 64, giving 65.
        QCOMPARE(insVal(20), QVariant(1));
        QVERIFY(group(w, "optIRSpkr")->member(1)->isEnabled());
        click(w, "optIRSpkr", 1);
        QCOMPARE(insVal(20), QVariant(65));

        // Bed #1: item 20's scheme 0 reads "Disabled" and falls to bed row 1 with the TV speaker.
        click(w, "optHosp", 1);
        QCOMPARE(group(w, "optIR")->member(0)->text(), QStringLiteral("Disabled"));
        QCOMPARE(insVal(20), QVariant(1));
        QVERIFY(!named(w, "cboIRbed")->isEnabled() && !group(w, "optIRSpkr")->member(1)->isEnabled());
        QCOMPARE(insVal(27), QVariant(1));
        setListIndex(named<QListWidget>(w, "lstPillowSpkVolt"), 2);
        click(w, "optHospSpkr", 2);
        QCOMPARE(insVal(27), QVariant(161));

        // Off again: voltage and speakers back to their first rows, 0 stored, hospital codes offered.
        click(w, "optHosp", 0);
        QCOMPARE(insVal(27), QVariant(0));
        QCOMPARE(group(w, "optIR")->member(0)->text(), QStringLiteral("Kelvane Hospital"));
        QVERIFY(isOn(w, "optHospSpkr", 0));
    }

    void hospitalModeLoadsItsFieldsAndDisablesTheHospitalCodes()
    {
        test::TestEnvironment env;
        applyModel();
        // A hidden speaker frame: no voltage row and no speaker option count as 0.
        setRow(27, QStringLiteral("InsVal = 50, OptDisable = '7'"));
        setRow(20, QStringLiteral("InsVal = 0"));
        test::DialogScript dialogs;
        frmInstall w;
        QVERIFY(w.HideExtra27 && named(w, "fraHospSpkr")->isHidden());
        click(w, "optHosp", 2);
        QCOMPARE(insVal(27), QVariant(2));

        // 97 unpacks to mode 1, voltage 2 and speakers 1; reloading in the open window must select
        // the same rows and cascade mode 1 into item 20's controls.
        setRow(27, QStringLiteral("InsVal = 97, OptDisable = NULL"));
        w.Load_Control_Value();
        QVERIFY(isOn(w, "optHosp", 1) && isOn(w, "optHospSpkr", 1));
        QCOMPARE(named<QListWidget>(w, "lstPillowSpkVolt")->currentRow(), 2);
        QCOMPARE(group(w, "optIR")->member(0)->text(), QStringLiteral("Disabled"));
        QVERIFY(!named(w, "cboIRbed")->isEnabled());
    }

    void allInputsFollowsTheBoxesAndSetsThem()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(42, QStringLiteral("InsVal = 0"));
        test::DialogScript dialogs;
        frmInstall w;
        // Boxes 0 to 7 are bits 0 to 7 of item 42 and member 8 is the all-inputs box, whose state
        // here is 0 clear, 1 ticked and 2 grey.
        CheckGroup* boxes = checks(w, "chkAutoInputs");
        // Box 3 alone is 1 << 3 = 8, a partial set, so the all box turns grey (2).
        boxes->member(3)->click();   // HDMI 4
        QCOMPARE(insVal(42), QVariant(8));
        QCOMPARE(boxes->state(8), 2);
        // The remaining seven boxes make all eight bits, 255, and the all box ticks.
        for (const int i : {0, 1, 2, 4, 5, 6, 7})
            boxes->member(i)->click();
        QCOMPARE(insVal(42), QVariant(255));
        QCOMPARE(boxes->state(8), 1);
        boxes->member(8)->click();   // unticked: every box cleared
        QCOMPARE(insVal(42), QVariant(0));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(boxes->state(i), 0);
        boxes->member(8)->click();   // a user's click never makes it grey
        QCOMPARE(boxes->state(8), 1);
        QCOMPARE(insVal(42), QVariant(255));

        // From grey a click ticks it; hidden boxes stay as they are.
        boxes->member(0)->click();
        QCOMPARE(boxes->state(8), 2);
        boxes->member(5)->hide();
        boxes->member(5)->click();
        boxes->member(8)->click();
        QCOMPARE(boxes->state(8), 1);
        QCOMPARE(insVal(42), QVariant(255));
    }

    void optionsWithAnExtraBox()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(35, QStringLiteral("InsVal = 1, OptDisable = NULL"));
        setRow(93, QStringLiteral("OptDisable = NULL"));
        setRow(87, QStringLiteral("InsVal = 1, OptDisable = NULL"));
        test::DialogScript dialogs;
        frmInstall w;
        QVERIFY(!named(w, "fraHPDHDMI1")->isHidden());
        // The box is ticked first; option 2 then packs to 2 + 4 = 6. Option 0 clears and disables
        // the box and stores 0.
        named<QCheckBox>(w, "chkHPDHDMI1")->click();
        click(w, "optCOMPPort", 2);
        QCOMPARE(insVal(35), QVariant(6));
        click(w, "optCOMPPort", 0);
        QCOMPARE(insVal(35), QVariant(0));
        QVERIFY(!named<QCheckBox>(w, "chkHPDHDMI1")->isChecked() && !named(w, "chkHPDHDMI1")->isEnabled());
        // Item 87 loaded as option 1; its box adds 16, not the 4 used by items 35 and 93, giving
        // 17.
        named<QCheckBox>(w, "chkRGBAutoAdj")->click();
        QCOMPARE(insVal(87), QVariant(17));

        // With the hide flag a non-zero option leaves the box greyed.
        setRow(35, QStringLiteral("InsVal = 0, OptDisable = '5'"));
        w.Load_Control_Value();
        QVERIFY(w.HideExtra35 && named(w, "fraHPDHDMI1")->isHidden());
        click(w, "optCOMPPort", 1);
        QVERIFY(!named(w, "chkHPDHDMI1")->isEnabled());
        QCOMPARE(insVal(35), QVariant(1));
    }

    void startChannelDecidesTheAuxSourceAndMinor_data()
    {
        // autoCam loads item 40 and wallPanel item 93; each turned on removes some of item 46's
        // auxiliary sources.
        QTest::addColumn<int>("autoCam");
        QTest::addColumn<int>("wallPanel");
        QTest::addColumn<QString>("enabled");   // the members of item 46 enabled for start channel "0"
        QTest::newRow("both off") << 0 << 0 << "0,1,2,3,4,5,6,7,8,255";
        QTest::newRow("wall panel on") << 0 << 1 << "0,2,5,6,7,8";
        QTest::newRow("auto CAM on") << 1 << 0 << "0,1,3,4,5,6,7,8";
        QTest::newRow("both on") << 1 << 1 << "0,5,6,7,8";
    }
    void startChannelDecidesTheAuxSourceAndMinor()
    {
        QFETCH(int, autoCam);
        QFETCH(int, wallPanel);
        QFETCH(QString, enabled);
        test::TestEnvironment env;
        applyModel();
        setRow(40, QStringLiteral("InsVal = ?"), {autoCam});
        setRow(93, QStringLiteral("InsVal = ?"), {wallPanel});
        // Start channel 255 loads with both the auxiliary source (46) and the minor (104) disabled
        // and item 46's entry painted inactive.
        setRow(46, QStringLiteral("InsVal = 6"));
        setRow(104, QStringLiteral("InsVal = 0"));
        setRow(4, QStringLiteral("InsVal = 255"));
        test::DialogScript dialogs;
        frmInstall w;
        OptionGroup* sources = group(w, "optStAuxSrce");
        QVERIFY(!w.fraMenuItem(46)->isEnabled() && !w.fraMenuItem(104)->isEnabled());
        QCOMPARE(w.indexBackground(46), InactiveBackground);

        // Channel 0 enables only the auxiliary source and labels the channel "Aux Input".
        pick(w, "cboStartChannel", QStringLiteral("0"));
        QCOMPARE(insVal(4), QVariant(0));
        QVERIFY(w.fraMenuItem(46)->isEnabled() && !w.fraMenuItem(104)->isEnabled());
        QCOMPARE(named<QLabel>(w, "lblStartChannel")->text(), QStringLiteral("Aux Input"));
        QStringList on;
        // Collects the indexes of the enabled members in the order members() yields them, so the
        // joined string also checks their order.
        for (const auto& [index, button] : sources->members())
            if (button->isEnabled())
                on << QString::number(index);
        QCOMPARE(on.join(QLatin1Char(',')), enabled);

        // A numbered channel enables the minor instead; the label reads "Analog" while the minor
        // is 0 and "Digital" once a non-zero minor such as 5 is picked.
        pick(w, "cboStartChannel", QStringLiteral("12"));
        QVERIFY(!w.fraMenuItem(46)->isEnabled() && w.fraMenuItem(104)->isEnabled());
        QCOMPARE(named<QLabel>(w, "lblStartChannel")->text(), QStringLiteral("Analog"));
        pick(w, "cboATSCMinor", QStringLiteral("5"));
        QCOMPARE(insVal(104), QVariant(5));
        QCOMPARE(named<QLabel>(w, "lblStartChannel")->text(), QStringLiteral("Digital"));

        // Back to 255 disables both items, yet their stored values, 6 and 5, are kept.
        pick(w, "cboStartChannel", QStringLiteral("255"));
        QCOMPARE(insVal(4), QVariant(255));
        QVERIFY(!w.fraMenuItem(46)->isEnabled() && !w.fraMenuItem(104)->isEnabled());
        QCOMPARE(insVal(46), QVariant(6));
        QCOMPARE(insVal(104), QVariant(5));
    }

    void autoCamAndWallPanelMoveTheAuxSource()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(4, QStringLiteral("InsVal = 0"));
        setRow(40, QStringLiteral("InsVal = 0"));
        setRow(93, QStringLiteral("InsVal = 0"));
        setRow(46, QStringLiteral("InsVal = 2"));
        setRow(93, QStringLiteral("OptDisable = NULL"));
        test::DialogScript dialogs;
        frmInstall w;
        // Turning auto CAM on while source 2 is selected disables member 2 and moves item 46 to 6.
        click(w, "optAutoCAM", 1);
        QCOMPARE(insVal(46), QVariant(6));
        QVERIFY(!group(w, "optStAuxSrce")->member(2)->isEnabled());
        click(w, "optStAuxSrce", 1);
        // The scaler box is ticked by code, so nothing is stored yet; option 1 then packs 1 + 4 =
        // 5 into item 93 and the wall panel disables source 1, moving item 46 to 6 again.
        named<QCheckBox>(w, "chkWDXScaler")->setChecked(true);
        click(w, "optWDX", 1);
        QCOMPARE(insVal(46), QVariant(6));
        QCOMPARE(insVal(93), QVariant(5));
        QVERIFY(!group(w, "optStAuxSrce")->member(1)->isEnabled());
    }

    void dataChannelGreysTheItemsThatNeedIt()
    {
        test::TestEnvironment env;
        applyModel();
        // Channel 5 loads with items 98, 121 and 122 enabled and the label "Enabled".
        setRow(119, QStringLiteral("InsVal = 5"));
        setRow(121, QStringLiteral("InsVal = 7"));
        setRow(122, QStringLiteral("InsVal = 30"));
        setRow(98, QStringLiteral("InsVal = 2"));
        test::DialogScript dialogs;
        frmInstall w;
        QVERIFY(w.fraMenuItem(98)->isEnabled() && w.fraMenuItem(121)->isEnabled());
        QVERIFY(named(w, "cboRFWakeMin")->isEnabled());
        QCOMPARE(named<QLabel>(w, "lblDataChannel")->text(), QStringLiteral("Enabled"));

        // With marking off only the handler paints item 121's entry.
        w.MnuAutoTemp->trigger();
        QVERIFY(!w.MnuAutoTemp->isChecked());
        // Channel 0 disables item 98's third option, items 98 and 121 and both wake combos, paints
        // their entries inactive and hides the default marks, while the stored 2, 7 and 30 stay as
        // they were.
        pick(w, "cboDataChannel", QStringLiteral("0"));
        QCOMPARE(insVal(119), QVariant(0));
        QVERIFY(!w.fraMenuItem(98)->isEnabled() && !group(w, "optArdentra")->member(2)->isEnabled());
        QVERIFY(!w.fraMenuItem(121)->isEnabled() && !named(w, "cboRFWakeHr")->isEnabled());
        QVERIFY(!named(w, "cboRFWakeMin")->isEnabled());
        QCOMPARE(w.indexBackground(121), InactiveBackground);
        QCOMPARE(w.indexBackground(98), InactiveBackground);
        QVERIFY(w.imgDefault(121)->isHidden() && w.imgDefault(122)->isHidden());
        QCOMPARE(insVal(98), QVariant(2));
        QCOMPARE(insVal(121), QVariant(7));
        QCOMPARE(insVal(122), QVariant(30));

        // Back on: item 121 is active in the table, so the hour and the entry's
        // colours come back even without marking.
        pick(w, "cboDataChannel", QStringLiteral("5"));
        QVERIFY(w.fraMenuItem(121)->isEnabled() && named(w, "cboRFWakeHr")->isEnabled());
        QCOMPARE(w.indexBackground(121), IndexColour::AtDefault);
        QVERIFY(w.fraMenuItem(98)->isEnabled());
        // OFF stores 128 and disables the minute combo without touching the stored minute; a real
        // hour such as 7 enables the minute combo again.
        pick(w, "cboRFWakeHr", QStringLiteral("OFF"));
        QCOMPARE(insVal(121), QVariant(128));
        QVERIFY(!named(w, "cboRFWakeMin")->isEnabled());
        QCOMPARE(insVal(122), QVariant(30));
        pick(w, "cboRFWakeHr", QStringLiteral("7"));
        QVERIFY(named(w, "cboRFWakeMin")->isEnabled());
        pick(w, "cboRFWakeMin", QStringLiteral("255"));
        QCOMPARE(insVal(122), QVariant(255));

        // Loading channel 0 greys them too, after the walk.
        setRow(119, QStringLiteral("InsVal = 0"));
        w.Load_Control_Value();
        QVERIFY(!w.fraMenuItem(121)->isEnabled() && !w.fraMenuItem(98)->isEnabled());
    }

    void pseudoPowerOff()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(120, QStringLiteral("InsVal = 0"));
        test::DialogScript dialogs;
        frmInstall w;
        auto* slider = named<QSlider>(w, "sldPsdoPwrOff");
        auto* box = named<QCheckBox>(w, "chkPsdoPwrOff");
        // A stored 0 loads as the box ticked with the slider at 1.
        QVERIFY(box->isChecked());
        QCOMPARE(slider->value(), 1);
        // setSliderPosition with triggerAction(SliderMove) raises actionTriggered the way a user's
        // drag does; the move stores 60 and unticks the box.
        slider->setSliderPosition(60);
        slider->triggerAction(QAbstractSlider::SliderMove);
        QVERIFY(!box->isChecked());
        QCOMPARE(insVal(120), QVariant(60));
        // Ticking the box stores 0 and leaves the slider where it was.
        box->click();
        QCOMPARE(insVal(120), QVariant(0));
        QCOMPARE(slider->value(), 60);
    }

    void volumeSlidersAndLastVolume()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(7, QStringLiteral("InsVal = 255"));
        setRow(9, QStringLiteral("InsVal = 63"));
        test::DialogScript dialogs;
        frmInstall w;
        auto* start = named<QSlider>(w, "sldStartVol");
        auto* last = named<QCheckBox>(w, "chkStartVol");
        // 255 is last volume: the box is ticked and no converted level is shown; the maximum
        // volume 63 shows as 100.
        QVERIFY(last->isChecked() && named<QLabel>(w, "lblStVolConverted")->text().isEmpty());
        QCOMPARE(named<QLabel>(w, "lblMaxVolConverted")->text(), QStringLiteral("100"));
        // A setValue call raises no slider action, so item 7 keeps 255.
        start->setValue(20);   // by code: nothing stored
        QCOMPARE(insVal(7), QVariant(255));
        // Moving to 40 stores 40, unticks the box and shows 63, the displayedVolume of 40.
        start->setSliderPosition(40);
        start->triggerAction(QAbstractSlider::SliderMove);
        QCOMPARE(insVal(7), QVariant(40));
        QVERIFY(!last->isChecked());
        QCOMPARE(named<QLabel>(w, "lblStVolConverted")->text(), QStringLiteral("63"));
        // Ticking stores 255, moves the slider to 0 and disables the converted label; unticking
        // stores the slider's 0 and shows "0".
        last->click();
        QCOMPARE(insVal(7), QVariant(255));
        QCOMPARE(start->value(), 0);
        QVERIFY(!named(w, "lblStVolConverted")->isEnabled());
        last->click();
        QCOMPARE(insVal(7), QVariant(0));
        QCOMPARE(named<QLabel>(w, "lblStVolConverted")->text(), QStringLiteral("0"));
    }

    // The keyboard's large step is 5 and the small one 1; ticks as designed.
    void sliderStepsAndTicks_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("tick");
        // PageUp from 0 moves one large step of 5; Left from 63 moves one small step, giving 62.
        // The pseudo power off slider also has ticks every 20.
        QTest::newRow("start volume, PageUp") << 7 << "sldStartVol" << 0 << int(Qt::Key_PageUp) << 5 << 1;
        QTest::newRow("minimum volume, PageUp") << 8 << "sldMinVol" << 10 << int(Qt::Key_PageUp) << 15 << 1;
        QTest::newRow("maximum volume, PageDown") << 9 << "sldMaxVol" << 63 << int(Qt::Key_PageDown) << 58 << 1;
        QTest::newRow("maximum volume, Left") << 9 << "sldMaxVol" << 63 << int(Qt::Key_Left) << 62 << 1;
        QTest::newRow("pseudo power off, PageUp") << 120 << "sldPsdoPwrOff" << 1 << int(Qt::Key_PageUp) << 6 << 20;
        QTest::newRow("pseudo power off, Right") << 120 << "sldPsdoPwrOff" << 1 << int(Qt::Key_Right) << 2 << 20;
    }
    void sliderStepsAndTicks()
    {
        QFETCH(int, item);
        QFETCH(QString, slider);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, stored);
        QFETCH(int, tick);
        test::TestEnvironment env;
        applyModel();
        setRow(item, QStringLiteral("InsVal = %1").arg(from));
        test::DialogScript dialogs;
        frmInstall w;
        auto* control = named<QSlider>(w, slider.toLatin1().constData());
        QCOMPARE(control->sliderPosition(), from);

        // A key press goes through the slider's own key handling, which raises the same action a
        // user's key would, so the handler stores the new position.
        QTest::keyClick(control, Qt::Key(key));

        QCOMPARE(insVal(item), QVariant(stored));
        QCOMPARE(control->tickInterval(), tick);
        QVERIFY(control->tickPosition() != QSlider::NoTicks);
    }

    void backlightLevelsAndModes()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(99, QStringLiteral("InsVal = 20"));
        test::DialogScript dialogs;
        frmInstall w;
        auto* levels = named<QComboBox>(w, "cboBacklight");
        auto* caption = named<QLabel>(w, "lblBacklight");
        // Level 150 is a dynamic level (backlightLevelKind) and sets the caption "Manual Dynamic";
        // mode option 1 stores 202, shows "None" and sets "Manual Setting".
        pick(levels, QStringLiteral("150"));
        QCOMPARE(insVal(99), QVariant(150));
        QCOMPARE(caption->text(), QStringLiteral("Manual Dynamic"));
        click(w, "optBacklight", 1);
        QCOMPARE(insVal(99), QVariant(202));
        QCOMPARE(levels->currentText(), QStringLiteral("None"));
        QCOMPARE(caption->text(), QStringLiteral("Manual Setting"));
        // Opening the list drops "None" and, for a listed model, "0"; the first level replaces the mode.
        levels->showPopup();
        levels->hidePopup();
        QCOMPARE(levels->itemText(0), QStringLiteral("1"));
        QCOMPARE(insVal(99), QVariant(1));
        QVERIFY(!frmInstall::Get_Option_Index(group(w, "optBacklight")));
        // After these five clicks the list has "None" once at row 0, 201 rows, and mode 2 stores
        // 255.
        for (const int option : {0, 1, 2, 0, 2})
            click(w, "optBacklight", option);
        QCOMPARE(levels->findText(QStringLiteral("None")), 0);
        QCOMPARE(levels->count(), 201);
        QCOMPARE(insVal(99), QVariant(255));
    }

    void backlightListOfTheDocumentsModel()
    {
        test::TestEnvironment env;
        applyModel(42, 11);
        test::DialogScript dialogs;
        frmInstall w;
        auto* levels = named<QComboBox>(w, "cboBacklight");
        // Model (42, 11) loads a 202-row level list.
        QCOMPARE(levels->count(), 202);
        // File > New and the document of another model: the list follows the chassis and version.
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 12;
        setRow(99, QStringLiteral("InsVal = 3"));
        w.Load_Control_Value();
        QCOMPARE(levels->count(), 5);
        QCOMPARE(levels->itemText(4), QStringLiteral("4"));
        QCOMPARE(levels->currentText(), QStringLiteral("3"));
        // The five-row list never gains a second "None".
        click(w, "optBacklight", 0);
        click(w, "optBacklight", 1);
        click(w, "optBacklight", 0);
        QCOMPARE(levels->count(), 6);
        QCOMPARE(levels->findText(QStringLiteral("None"), Qt::MatchExactly), 0);
        QCOMPARE(insVal(99), QVariant(201));
    }

    void accessCodeRevealsTheHiddenPanelOption_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("revealed");
        // The code matches only the exact upper-case text and only once all three letters are
        // typed.
        QTest::newRow("KZB") << "KZB" << true;
        QTest::newRow("lower case") << "kzb" << false;
        QTest::newRow("two letters") << "KZ" << false;
    }
    void accessCodeRevealsTheHiddenPanelOption()
    {
        QFETCH(QString, typed);
        QFETCH(bool, revealed);
        test::TestEnvironment env;
        applyModel();
        setRow(113, QStringLiteral("InsVal = 2, OptDisable = NULL"));
        test::DialogScript dialogs;
        frmInstall w;
        auto* code = named<QLineEdit>(w, "txtKZBDisable");
        auto* box = named<QCheckBox>(w, "chkKZBDisable");
        QVERIFY(!code->isHidden() && box->isHidden());
        QTest::keyClicks(code, typed);
        QCOMPARE(!box->isHidden(), revealed);
        QCOMPARE(code->isHidden(), revealed);
        if (!revealed)
            return;
        // A reveal clears the typed code; ticking the box adds 128 to panel type 2, giving 130,
        // and type 4 gives 132.
        QVERIFY(code->text().isEmpty());
        box->click();
        QCOMPARE(insVal(113), QVariant(130));
        click(w, "optPanelType", 4);
        QCOMPARE(insVal(113), QVariant(132));
        // Back to the STB I/O page: hidden again, still ticked.
        w.tabRTF->setCurrentIndex(5);
        w.tabRTF_Click();
        QVERIFY(box->isHidden() && !code->isHidden());
        click(w, "optPanelType", 1);
        QCOMPARE(insVal(113), QVariant(129));
    }

    void audioMenuAndBitPairs()
    {
        test::TestEnvironment env;
        applyModel();
        setRow(49, QStringLiteral("InsVal = 0, OptDisable = NULL"));
        test::DialogScript dialogs;
        frmInstall w;
        // Ticking the box and picking the Wireless row (row 3) pack 3 × 2 + 1 = 7; unticking
        // leaves 6.
        named<QCheckBox>(w, "chkDisAudioMenu")->click();
        pick(w, "cboDisAudioMenu", QStringLiteral("Tonebridge (Wireless)"));
        QCOMPARE(insVal(49), QVariant(7));
        named<QCheckBox>(w, "chkDisAudioMenu")->click();
        QCOMPARE(insVal(49), QVariant(6));
        // The second box alone is 2.
        checks(w, "chkIRFeedback")->member(1)->click();
        QCOMPARE(insVal(101), QVariant(2));

        // The rows removed at loading move the later ones up.
        setRow(49, QStringLiteral("InsVal = 5, OptDisable = '1'"));
        w.Load_Control_Value();
        auto* modes = named<QComboBox>(w, "cboDisAudioMenu");
        QCOMPARE(modes->currentText(), QStringLiteral("Tonebridge (Wireless)"));
        named<QCheckBox>(w, "chkDisAudioMenu")->click();
        pick(modes, QStringLiteral("Tonebridge (Optical)"));
        QCOMPARE(insVal(49), QVariant(2));
    }
};

QZV_TEST_MAIN(tst_ItemGroups);
#include "tst_itemgroups.moc"
