// The installer window with the card: its Read, Write and Learn buttons, the
// marking of values that differ from the model's default, Installer Defaults,
// the template maker and IR remote access.
#include "app/frmMain.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "installer/InstallerLayout.h"
#include "installer/frmInstall.h"
#include "tests/support/CardFixture.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/InstallerWindow.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <set>

using namespace qzv;
using namespace qzv::installer;

namespace {

using test::applyModel;
using test::choose;
using test::selected;
using test::insVal;
using test::readFrame;
using test::readFrames;
using test::setRow;

// Dialog texts are compared verbatim, tabs and CRLF pairs included, so they must match the
// window's own strings exactly. This is the message a Read shows when the card does not answer.
const QString ReadFailure = QStringLiteral("Unable to 'Read' Installer Menu.\r\n\r\nCheck QZV device connection or status.");
// The question Installer Defaults asks; each data row of installerDefaults answers it differently
// or, without a template, expects it not to appear.
const QString FactoryDefaults =
    QStringLiteral("This operation will set the Installer Menu items pertaining to this model to their default setting."
                   "\r\n\tFor these settings to take affect in the TV, Click Yes, then Click Write.\r\n\t\t\t\tContinue?");
// First question of the template maker: answering No ends the operation before any frame goes to
// the card.
const QString TemplateMustExist = QStringLiteral("Template table must exist before operation can be performed! Continue?");
// Second question of the template maker: Yes learns from the television, No reads the card only,
// and Cancel stops without card traffic.
const QString TemplateSource = QStringLiteral("Learn Installer Menu Values for template from HVM?\r\n"
                                              "Requires that HVM Installer Menu be returned to factory default!\r\n"
                                              "('No' reads values from QZV card only.)");
const QString TemplateSourceTitle = QStringLiteral("Transfer Installer Menu Values to template from QZV Card");
// Shown to the new card in the template maker after the source is chosen; in that case the
// template table must stay unchanged.
const QString NewCardDetected = QStringLiteral("Could Not Complete Operation - KB9W3N Detected");

// The template's defaults of a model as a new card's installer bytes, byte 0 holding 3.
QByteArray defaultsMenu(const QString& table)
{
    // Rows are taken in MenuNum order, so the tests that write menu[3] or menu[11] rely on the
    // n-th row landing at byte n.
    QByteArray bytes(1, char(3));
    // char() keeps only the low 8 bits of each default, and a NULL InsDefault becomes 0.
    for (const QVariant& value : test::column(Program.DefaultsDBPath,
                                              QStringLiteral("SELECT InsDefault FROM %1 ORDER BY MenuNum").arg(table)))
        bytes.append(char(value.toInt()));
    return bytes;
}

// Builds an older card's installer area: one item byte then one value byte per pair, padded with
// 0xFF to 96 bytes. For example, {{3, 2}, {11, 1}} gives 03 02 0B 01 followed by 92 bytes of 0xFF.
QByteArray pairs(const QList<QPair<int, int>>& items)
{
    QByteArray bytes;
    for (const auto& [item, value] : items)
        bytes.append(char(item)).append(char(value));
    return bytes.append(QByteArray(96 - bytes.size(), char(0xFF)));
}

// Collects the numbers of items whose default marker is on view; items the window gives no marker
// (a null imgDefault) are skipped rather than dereferenced.
std::set<int> markedItems(const frmInstall& w)
{
    std::set<int> marked;
    for (const Item& item : itemCatalogue())
        if (w.imgDefault(item.menuNum) && !w.imgDefault(item.menuNum)->isHidden())
            marked.insert(item.menuNum);
    return marked;
}

// One string per row in rowid order, so comparing a before and an after list catches any change of
// content or of order. quote() writes NULL as the bare word NULL, and the last three columns are
// joined without spaces, which the expected "NULLNULLNULL" strings depend on.
QVariantList templateTable(const QString& table)
{
    return test::column(Program.DefaultsDBPath,
                        QStringLiteral("SELECT quote(MenuNum)||' '||quote(InsDefault)||' '||quote(Iactive)||' '||"
                                       "quote(Caption)||quote(OptDisable)||quote(OptCaption) FROM %1 ORDER BY rowid")
                            .arg(table));
}

// The values a progress bar paints, distinct in a row, and whether it was on view each time.
class PaintWatch final : public QObject {
public:
    // Installs itself as an event filter on the bar, so the bar must live at least as long as this
    // watch; the test declares it after the main window for that reason.
    PaintWatch(QProgressBar* bar, std::function<bool()> onView) : bar_(bar), onView_(std::move(onView))
    {
        bar->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only nonzero values are kept, and a repeat of the last one is dropped: paints at 0, 2,
        // 2, 5, 7 record 2, 5, 7.
        if (event->type() == QEvent::Paint) {
            if (bar_->value() > 0 && (values.isEmpty() || values.last() != bar_->value()))
                values << bar_->value();
            // The highest maximum seen is kept, so a range widened during the transfer and
            // narrowed afterwards is still caught.
            maximum = std::max(maximum, bar_->maximum());
            // Once a single paint happens off view, the flag stays false for the rest of the
            // watch.
            alwaysOnView = alwaysOnView && onView_();
        }
        // Returning false lets the paint go through; the watch only observes.
        return false;
    }
    QList<int> values;
    int maximum = 0;
    bool alwaysOnView = true;

private:
    QProgressBar* bar_;
    std::function<bool()> onView_;
};

// The four buttons that IR remote access switches off; cmdLoop_Mode is left out because it must
// stay usable to switch access off again.
QList<QPushButton*> transferButtons(const frmInstall& w)
{
    return {w.cmdGet_Installer, w.cmdSend_Installer, w.cmdLearn, w.cmdTemplate};
}

} // namespace

class tst_InstallerCard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initTestApplication(); }

    // ---- Read and Write through the window ----

    // A new card with positional values and an older card with item/value pairs:
    // Read shows and marks the card's values, two edits, Write puts them on the card.
    void readEditWrite_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<int>("chassis");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("model");
        QTest::newRow("new card") << false << 42 << 12 << QStringLiteral("42-12: HX-3200 Series");
        QTest::newRow("older card") << true << 44 << 20 << QStringLiteral("44-20: LM 40 Series");
    }
    // One pass per data row: Read, check the shown and marked values, edit, then Write and check
    // the card's bytes.
    void readEditWrite()
    {
        QFETCH(bool, older);
        QFETCH(int, chassis);
        QFETCH(int, version);
        QFETCH(QString, model);
        test::CardFixture fx;
        QVERIFY(fx.started);
        // Item 3 (band) at HRC and item 11 (key defeat) enabled; the model's defaults are CATV and disabled.
        QByteArray menu = defaultsMenu(older ? QStringLiteral("Template_LM") : QStringLiteral("Template_HX"));
        // Item 3 set to 2 (HRC) and item 11 set to 1, both away from the template defaults, so
        // exactly these two should be marked after Read.
        menu[3] = 2;
        menu[11] = 1;
        // The new card gets the full positional image; the older card gets only the two changed
        // items as pairs.
        test::prepareInstallerCard(fx.card, older, chassis, version, older ? pairs({{3, 2}, {11, 1}}) : menu);
        test::DialogScript dialogs;
        frmInstall w;

        QTest::mouseClick(w.cmdGet_Installer, Qt::LeftButton);

        QVERIFY(dialogs.verify());
        // The final frame of a Read differs by card type: page 60 for the older card and page 61
        // for the new one.
        const int lastPage = older ? 60 : 61;
        QCOMPARE(fx.wire().last(), readFrame(lastPage));
        QCOMPARE(w.lblChassisText->text(), model);
        QVERIFY(selected(w, QStringLiteral("optBand"), 2));
        QVERIFY(selected(w, QStringLiteral("optKeyDefeat"), 1));
        QCOMPARE(markedItems(w), (std::set<int>{3, 11}));
        QCOMPARE(w.indexBackground(3), IndexColour::Changed);
        // After a successful Read the template button is enabled, in contrast to the failed Read
        // below, where it stays off.
        QVERIFY(w.cmdFrame->isEnabled());
        QVERIFY(w.cmdTemplate->isEnabled());
        // Reading from the card clears any RML file title shown before.
        QVERIFY(w.lblRMLFileText->text().isEmpty());

        // Back to the default band: unmarked. Key defeat off again on the older
        // card (only paired items are active there); channel lock on for the new one.
        choose(w, 3, QStringLiteral("CATV"));
        QVERIFY(w.imgDefault(3)->isHidden());
        QCOMPARE(w.indexBackground(3), IndexColour::AtDefault);
        if (older)
            choose(w, 11, QStringLiteral("Disabled"));
        else
            choose(w, 5, QStringLiteral("Enabled"));
        // Older card: both items back at their defaults, so nothing is marked. New card: item 5 is
        // now changed and item 11 is still enabled, so both are marked.
        QCOMPARE(markedItems(w), (older ? std::set<int>() : std::set<int>({5, 11})));
        // Dropping the Read's frames makes wire() below show only what Write sent.
        fx.card.clearFrames();

        QTest::mouseClick(w.cmdSend_Installer, Qt::LeftButton);

        QVERIFY(dialogs.verify());
        // Write begins with page 64; the older card also reads page 63 before page 57, while the
        // new card skips page 63.
        QCOMPARE(fx.wire().mid(0, older ? 3 : 2),
                 older ? QStringList({readFrame(64), readFrame(63), readFrame(57)})
                       : QStringList({readFrame(64), readFrame(57)}));
        if (older) {
            // The older card keeps its two pairs, now holding the edited values, even though both
            // equal the defaults.
            QCOMPARE(fx.card.installerBytes(96), pairs({{3, 1}, {11, 0}}));
        } else {
            // Expected new-card image: item 3 back to CATV (1), item 5 turned on, item 11 still on
            // from the Read.
            menu[3] = 1;
            menu[5] = 1;
            QCOMPARE(fx.card.installerBytes(128), menu);
        }
        QVERIFY(w.cmdFrame->isEnabled());
        // The progress view is reset to 0 once the transfer ends.
        QCOMPARE(fx.view.value, 0);
    }

    void readFailureLeavesTheButtonsUsable()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        // Silent: the card never replies, so every request runs into the timeout.
        fx.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        test::DialogScript dialogs;
        // Order matters: the timeout text comes first, then the read-failure message with its
        // title.
        dialogs.expect(test::TimeoutText).expect(ReadFailure, MsgAnswer::Ok, QStringLiteral("Communication Error"));
        frmInstall w;
        QTest::mouseClick(w.cmdGet_Installer, Qt::LeftButton);
        QVERIFY(dialogs.verify());
        QVERIFY(w.cmdFrame->isEnabled());
        // With no successful Read, the template button stays disabled.
        QVERIFY(!w.cmdTemplate->isEnabled());
    }

    void learnThroughTheWindow()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        QByteArray menu = defaultsMenu(QStringLiteral("Template_HX"));
        // The card's own installer bytes are all 0xFF and the television holds the defaults with
        // item 11 on, so a marked item 11 proves the values came from the television.
        test::prepareInstallerCard(fx.card, false, 42, 12, QByteArray(128, char(0xFF)));
        menu[11] = 1;
        cardsim::CardSimulator television;
        test::prepareInstallerCard(television, false, 42, 12, menu);
        fx.card.setTelevision(television.image());
        test::DialogScript dialogs;
        dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle);
        frmInstall w;

        QTest::mouseClick(w.cmdLearn, Qt::LeftButton);

        QVERIFY(dialogs.verify());
        // The third frame of Learn must be exactly this text.
        QCOMPARE(fx.wire().mid(2, 1), QStringList({QStringLiteral("F0 10 0")}));
        QVERIFY(selected(w, QStringLiteral("optKeyDefeat"), 1));
        QCOMPARE(markedItems(w), (std::set<int>{11}));
        QVERIFY(w.cmdFrame->isEnabled());
        // The view's maximum is 7 again after Learn, although Learn widens it to 30 while it runs.
        QCOMPARE(fx.view.maximum, 7);
        // Learn clears the global learning flag when it finishes.
        QVERIFY(!Program.Learning);
    }

    // ---- Marking ----

    void markingStates_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("byDefault");
        QTest::addColumn<QVariant>("active");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QColor>("background");
        // A null QVariant binds as SQL NULL in setRow.
        const QVariant null;
        QTest::newRow("changed") << QVariant(1) << QVariant(0) << QVariant(-1) << true << IndexColour::Changed;
        QTest::newRow("at its default") << QVariant(1) << QVariant(1) << QVariant(-1) << false << IndexColour::AtDefault;
        QTest::newRow("no default") << QVariant(1) << null << QVariant(-1) << false << IndexColour::AtDefault;
        QTest::newRow("no value") << null << QVariant(1) << QVariant(-1) << false << IndexColour::AtDefault;
        // An inactive item is never marked, even when changed; its index gets the Inactive
        // background instead.
        QTest::newRow("inactive and changed") << QVariant(1) << QVariant(0) << QVariant(0) << false
                                              << IndexColour::Inactive;
        // A NULL in Iactive is treated like -1: a changed value is marked.
        QTest::newRow("Null activity counts as active") << QVariant(1) << QVariant(0) << null << true
                                                        << IndexColour::Changed;
    }
    void markingStates()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, byDefault);
        QFETCH(QVariant, active);
        QFETCH(bool, marked);
        QFETCH(QColor, background);
        test::TestEnvironment env;
        applyModel();
        // The three values are bound in order to item 15's row before the window loads it.
        setRow(15, QStringLiteral("InsVal = ?, InsDefault = ?, Iactive = ?"), {value, byDefault, active});
        test::DialogScript dialogs;
        frmInstall w;
        // The window's load marks every item.
        QCOMPARE(!w.imgDefault(15)->isHidden(), marked);
        QCOMPARE(w.indexBackground(15), background);
        QCOMPARE(markedItems(w).size(), std::size_t(marked ? 1 : 0));

        // Marking all keeps the text colour the loader gave; marking one sets it.
        w.setIndexColours(15, Qt::red, Qt::white);
        // Check_Default(0) marks all items: the background is recomputed while the red text set
        // above survives.
        w.Check_Default(0);
        QCOMPARE(w.indexTextColour(15), QColor(Qt::red));
        QCOMPARE(w.indexBackground(15), background);
        // Marking a single item resets its text colour: InactiveText for an inactive item,
        // otherwise the palette's window text colour.
        w.Check_Default(15);
        QCOMPARE(w.indexTextColour(15), background == IndexColour::Inactive ? IndexColour::InactiveText
                                                                            : w.palette().color(QPalette::WindowText));
        QCOMPARE(!w.imgDefault(15)->isHidden(), marked);
    }

    void markingNeedsShownValuesATemplateAndTheMenuEntry_data()
    {
        QTest::addColumn<QString>("missing");
        QTest::newRow("values shown") << QStringLiteral("values");
        QTest::newRow("template") << QStringLiteral("template");
        QTest::newRow("menu entry") << QStringLiteral("menu");
    }
    void markingNeedsShownValuesATemplateAndTheMenuEntry()
    {
        QFETCH(QString, missing);
        test::TestEnvironment env;
        applyModel();
        if (missing == QLatin1String("menu"))
            Program.AutoTemp = false;   // the window takes its check mark from it at load
        test::DialogScript dialogs;
        frmInstall w;
        QVERIFY(w.MnuAutoTemp->isChecked() == (missing != QLatin1String("menu")));
        // Each data row removes exactly one of the three conditions; the value is changed anyway,
        // so any marker left on view would fail the test.
        if (missing == QLatin1String("values"))
            w.ValuesShown = false;
        if (missing == QLatin1String("template"))
            Program.TemplateLoaded = false;
        // The row is changed after the window loaded, so only the two Check_Default calls can mark
        // it.
        setRow(15, QStringLiteral("InsVal = 1, InsDefault = 0"));
        w.Check_Default(15);
        w.Check_Default(0);
        QVERIFY(w.imgDefault(15)->isHidden());
        QCOMPARE(w.indexBackground(15), IndexColour::AtDefault);
    }

    void markMenuEntrySwitchesMarkingOffAndOn()
    {
        test::TestEnvironment env;
        applyModel();
        // Item 3 is changed and active; item 5 is changed but inactive, so only item 3 is marked
        // at load.
        setRow(3, QStringLiteral("InsVal = 2"));
        setRow(5, QStringLiteral("InsVal = 1, Iactive = 0"));
        test::DialogScript dialogs;
        frmInstall w;
        QCOMPARE(markedItems(w), (std::set<int>{3}));

        // Triggering the menu entry unchecks it, clears Program.AutoTemp and removes every marker,
        // while inactive items keep their Inactive background.
        w.MnuAutoTemp->trigger();
        QVERIFY(!w.MnuAutoTemp->isChecked());
        QVERIFY(!Program.AutoTemp);
        QVERIFY(markedItems(w).empty());
        QCOMPARE(w.indexBackground(3), IndexColour::AtDefault);
        QCOMPARE(w.indexBackground(5), IndexColour::Inactive);
        // Off: a change marks nothing.
        choose(w, 11, QStringLiteral("Enabled"));
        // With marking off, the edit is still stored in the work database.
        QCOMPARE(insVal(11), QVariant(1));
        QVERIFY(markedItems(w).empty());

        w.MnuAutoTemp->trigger();
        QVERIFY(w.MnuAutoTemp->isChecked());
        QVERIFY(Program.AutoTemp);
        // Switching back on marks all items again, including item 11, which changed while marking
        // was off.
        QCOMPARE(markedItems(w), (std::set<int>{3, 11}));
        QCOMPARE(w.indexBackground(5), IndexColour::Inactive);
    }

    // ---- Installer Defaults ----

    void installerDefaults_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::addColumn<int>("answer");   // -1: no question
        QTest::addColumn<bool>("applied");
        QTest::newRow("Yes") << true << int(MsgAnswer::Yes) << true;
        QTest::newRow("No") << true << int(MsgAnswer::No) << false;
        QTest::newRow("no template") << false << -1 << false;
    }
    void installerDefaults()
    {
        QFETCH(bool, withTemplate);
        QFETCH(int, answer);
        QFETCH(bool, applied);
        test::TestEnvironment env;
        applyModel();
        // Items 3 and 11 are moved away from their defaults so that applying the defaults is
        // visible.
        setRow(3, QStringLiteral("InsVal = 2"));
        setRow(11, QStringLiteral("InsVal = 1"));
        // Maximum Volume without a default (a skipped one): no default is no value to load.
        setRow(9, QStringLiteral("InsVal = 40, InsDefault = NULL"));
        Program.TemplateLoaded = withTemplate;
        // These flags are preset to the opposite of what Installer Defaults leaves, so each effect
        // below can be checked.
        Program.InstallPresent = false;
        Program.Saved = true;
        Program.RMLFileTitle = QStringLiteral("Lobby.rml");
        test::DialogScript dialogs;
        frmInstall w;
        // Outside factory mode the template button is labelled Installer Defaults and needs a
        // loaded template to be enabled.
        QCOMPARE(w.cmdTemplate->text(), QStringLiteral("Installer Defaults"));
        QCOMPARE(w.cmdTemplate->isEnabled(), withTemplate);
        if (answer >= 0)
            dialogs.expect(FactoryDefaults, MsgAnswer(answer), QStringLiteral("Factory Defaults"));

        // The handler is called directly, so the "no template" row also shows it acts and asks
        // nothing while the button is disabled.
        w.cmdTemplate_Click();

        QVERIFY(dialogs.verify());
        QCOMPARE(insVal(3), QVariant(applied ? 1 : 2));
        QCOMPARE(insVal(11), QVariant(applied ? 0 : 1));
        QCOMPARE(insVal(9), QVariant(40));
        QCOMPARE(Program.Saved, !applied);
        // Only an applied reset counts as an edit of the installer half and clears the saved
        // state.
        QCOMPARE(Program.Edits.changed(DocumentHalf::Installer), applied);
        QCOMPARE(Program.InstallPresent, applied);
        QCOMPARE(w.lblRMLFileText->text(), applied ? QString() : QStringLiteral("Lobby.rml"));
        if (applied) {
            QVERIFY(selected(w, QStringLiteral("optBand"), 1));
            QVERIFY(markedItems(w).empty());
        }
    }

    // ---- The template maker ----

    void templateMaker_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<int>("source");      // the answer to where the values come from; -1: not asked
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("not confirmed") << true << -1 << false << false;
        QTest::newRow("cancelled") << true << int(MsgAnswer::Cancel) << false << false;
        QTest::newRow("read of an older card") << true << int(MsgAnswer::No) << false << true;
        QTest::newRow("learn on an older card") << true << int(MsgAnswer::Yes) << false << true;
        QTest::newRow("card on status page 64") << false << int(MsgAnswer::No) << false << false;
        QTest::newRow("read fails") << true << int(MsgAnswer::No) << true << false;
    }
    void templateMaker()
    {
        QFETCH(bool, older);
        QFETCH(int, source);
        QFETCH(bool, silent);
        QFETCH(bool, replaced);
        test::CardFixture fx;
        QVERIFY(fx.started);
        const QString table = older ? QStringLiteral("Template_LM") : QStringLiteral("Template_HX");
        // The older card holds item 3 at 2 and item 11 at 1; the new card holds the template
        // defaults.
        const QByteArray menu = older ? pairs({{3, 2}, {11, 1}}) : defaultsMenu(table);
        test::prepareInstallerCard(fx.card, older, older ? 44 : 42, older ? 20 : 12, menu);
        cardsim::CardSimulator television;
        // The television is always given the older chassis and version, with the same bytes as the
        // card.
        test::prepareInstallerCard(television, older, 44, 20, menu);
        fx.card.setTelevision(television.image());
        if (silent)
            fx.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        // Snapshot taken before the window opens, for the cases that must leave the template
        // untouched.
        const QVariantList before = templateTable(table);
        // In factory mode the template button becomes Create Template.
        Program.FactoryMode = true;
        test::DialogScript dialogs;
        frmInstall w;
        QCOMPARE(w.cmdTemplate->text(), QStringLiteral("Create Template"));
        QVERIFY(w.cmdTemplate->isEnabled());
        // Expectations follow the order in which the dialogs appear: must-exist, source, learn
        // question, read failure, new-card notice.
        dialogs.expect(TemplateMustExist, source < 0 ? MsgAnswer::No : MsgAnswer::Yes, QStringLiteral("Load Template"));
        if (source >= 0)
            dialogs.expect(TemplateSource, MsgAnswer(source), TemplateSourceTitle);
        if (source == int(MsgAnswer::Yes))
            dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle);
        if (silent)
            dialogs.expect(test::TimeoutText).expect(ReadFailure, MsgAnswer::Ok, QStringLiteral("Communication Error"));
        if (!older)
            dialogs.expect(NewCardDetected, MsgAnswer::Ok, QStringLiteral("Operation Not Possible"));

        QTest::mouseClick(w.cmdTemplate, Qt::LeftButton);

        QVERIFY(dialogs.verify());
        // The creating flag is cleared on every path, finished or not.
        QVERIFY(!w.CreatingTemplate);
        // Stopping at either of the first two questions sends nothing to the card.
        if (source == -1 || source == int(MsgAnswer::Cancel))
            QVERIFY(fx.card.frames().isEmpty());
        if (!replaced) {
            QCOMPARE(templateTable(table), before);
        } else {
            // The card's values are the model's defaults now, and applied.
            const QVariantList expected = test::column(
                Program.WorkDBPath, QStringLiteral("SELECT quote(MenuNum)||' '||quote(InsVal)||' '||quote(Iactive)||"
                                                   "' NULLNULLNULL' FROM Install ORDER BY MenuNum"));
            QCOMPARE(templateTable(table), expected);
            QCOMPARE(expected.size(), 127);
            // Item 3's default is the card's value 2, not the model's earlier default.
            QVERIFY(expected.contains(QStringLiteral("3 2 -1 NULLNULLNULL")));
            QVERIFY(Program.TemplateLoaded);
            QCOMPARE(insVal(3), QVariant(2));
            // The values now equal the new defaults, so nothing is marked.
            QVERIFY(markedItems(w).empty());
        }
        // After a cancel the template is still usable: a Read marks items 3 and 11 against the
        // unchanged template defaults.
        if (source == int(MsgAnswer::Cancel)) {
            // A following Read applies the model's template as usual.
            QTest::mouseClick(w.cmdGet_Installer, Qt::LeftButton);
            QVERIFY(dialogs.verify());
            QVERIFY(Program.TemplateLoaded);
            QVERIFY(selected(w, QStringLiteral("optBand"), 2));
            QCOMPARE(markedItems(w), (std::set<int>{3, 11}));
        }
    }

    // ---- IR remote access ----

    // The main window's progress bar, lent to this window: in the status frame,
    // visible and uncovered, 0 to 7, moving during Read and Write; 0 to 30 during Learn.
    void borrowedProgressBarShowsTheTransfer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("maximum");
        QTest::newRow("Read") << "cmdGet_Installer" << 7;
        QTest::newRow("Write") << "cmdSend_Installer" << 7;
        QTest::newRow("Learn") << "cmdLearn" << 30;
    }
    void borrowedProgressBarShowsTheTransfer()
    {
        QFETCH(QString, button);
        QFETCH(int, maximum);
        test::CardFixture fx;
        QVERIFY(fx.started);
        test::prepareInstallerCard(fx.card, false, 42, 12, defaultsMenu(QStringLiteral("Template_HX")));
        // The model applied matches the card's chassis 42 and version 12.
        applyModel(42, 12);
        test::DialogScript dialogs;
        if (button == QLatin1String("cmdLearn"))
            dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle);
        // The main window must be shown, because the bar under test belongs to it and is lent to
        // the installer window.
        frmMain main;
        main.show();
        const std::unique_ptr<frmInstall> window(showInstallerWindow());
        frmInstall* w = window.get();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QProgressBar* bar = main.Progressbar1;
        // While lent, the bar is reparented into the installer window's status frame, with a range
        // of 0 to 7.
        QCOMPARE(bar->parentWidget(), w->fraInstallStatus);
        QCOMPARE(bar->maximum(), 7);
        // The bar counts as on view only if it is visible, wider than 40 pixels, fully inside the
        // status frame and the topmost widget at its centre.
        const auto onView = [w, bar] {
            const QRect place(bar->mapTo(w, QPoint(0, 0)), bar->size());
            const QRect frame(w->fraInstallStatus->mapTo(w, QPoint(0, 0)), w->fraInstallStatus->size());
            return bar->isVisible() && bar->width() > 40 && frame.contains(place) &&
                   w->childAt(place.center()) == bar;
        };
        QVERIFY(onView());

        // What the user sees is what the bar paints.
        PaintWatch painted(bar, onView);
        QTest::mouseClick(w->findChild<QPushButton*>(button), Qt::LeftButton);

        QVERIFY(dialogs.verify());
        QVERIFY(painted.alwaysOnView);
        QCOMPARE(painted.maximum, maximum);
        // More than two distinct values show the bar moved through the transfer rather than
        // jumping to its end.
        QVERIFY2(painted.values.size() > 2, qPrintable(QString::number(painted.values.size())));
        QCOMPARE(painted.values.last(), maximum);
        // After the transfer the bar is back at 0 with a maximum of 7, also after Learn's range of
        // 30.
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->maximum(), 7);
    }

    void remoteAccessOnAndOff_data()
    {
        QTest::addColumn<bool>("withTemplate");
        QTest::newRow("template loaded") << true;
        QTest::newRow("no template") << false;
    }
    void remoteAccessOnAndOff()
    {
        QFETCH(bool, withTemplate);
        test::CardFixture fx;
        QVERIFY(fx.started);
        applyModel();
        test::DialogScript dialogs;
        frmInstall w;
        QCOMPARE(w.cmdLoop_Mode->text(), QStringLiteral("IR Remote Access OFF"));

        QTest::mouseClick(w.cmdLoop_Mode, Qt::LeftButton);

        // Switching access on sends this single frame and nothing else.
        QCOMPARE(fx.wire(), QStringList({QStringLiteral("A0 A0")}));
        QVERIFY(fx.card.remoteAccess());
        QCOMPARE(w.cmdLoop_Mode->text(), QStringLiteral("IR Remote Access ON"));
        QVERIFY(!w.LoopModeOff);
        for (QPushButton* button : transferButtons(w))
            QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(w.cmdLoop_Mode->isEnabled());
        // Pages stay put; editing goes on, and leaves the template button off.
        w.tabRTF->setCurrentIndex(2);
        QCOMPARE(w.pageInFront(), 0);
        QTest::mouseClick(w.txtIndex(3), Qt::LeftButton);
        QCOMPARE(w.pageInFront(), 0);
        choose(w, 3, QStringLiteral("HRC"));
        QCOMPARE(insVal(3), QVariant(2));
        // Editing still updates the work database, but the template button stays disabled while
        // access is on.
        QVERIFY(!w.cmdTemplate->isEnabled());

        // Set before switching off, because this flag decides whether the template button comes
        // back on.
        Program.TemplateLoaded = withTemplate;
        QTest::mouseClick(w.cmdLoop_Mode, Qt::LeftButton);

        QCOMPARE(fx.wire().last(), QStringLiteral("B0 B0"));
        QVERIFY(!fx.card.remoteAccess());
        QCOMPARE(w.cmdLoop_Mode->text(), QStringLiteral("IR Remote Access OFF"));
        QVERIFY(w.LoopModeOff);
        for (QPushButton* button : transferButtons(w))
            if (button != w.cmdTemplate)
                QVERIFY2(button->isEnabled(), qPrintable(button->objectName()));
        // Installer Defaults only where it can act.
        QCOMPARE(w.cmdTemplate->isEnabled(), withTemplate);
        QVERIFY(dialogs.verify());
    }

    void remoteAccessWithoutACard()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        // With a silent card, switching access on times out and leaves everything as before.
        fx.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        applyModel();
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText);
        frmInstall w;
        QTest::mouseClick(w.cmdLoop_Mode, Qt::LeftButton);
        QVERIFY(dialogs.verify());
        // The request is sent four times in all before the window gives up.
        QCOMPARE(fx.card.frames().size(), 4);
        QCOMPARE(w.cmdLoop_Mode->text(), QStringLiteral("IR Remote Access OFF"));
        QVERIFY(w.LoopModeOff);
        for (QPushButton* button : transferButtons(w))
            QVERIFY(button->isEnabled());
    }

    void closingWithRemoteAccessOnSwitchesItOff()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        test::DialogScript dialogs;
        frmInstall w;
        w.show();
        QTest::mouseClick(w.cmdLoop_Mode, Qt::LeftButton);
        QVERIFY(fx.card.remoteAccess());
        // Closing must succeed and, with access on, first sends the frame that switches it off
        // again.
        QVERIFY(w.close());
        QCOMPARE(fx.wire(), QStringList({QStringLiteral("A0 A0"), QStringLiteral("B0 B0")}));
        QVERIFY(!fx.card.remoteAccess());
        QVERIFY(dialogs.verify());
    }
};

QZV_TEST_MAIN(tst_InstallerCard);
#include "tst_installercard.moc"
