// Items 4 (start channel) and 104 (start minor), and the availability of the
// starting aux source (item 46) that items 4, 40 and 93 decide.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ControlArrays.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace qzv::installer {
namespace {

// Member keys of the starting aux source group, 255 included.
constexpr std::initializer_list<int> AllSources = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};

// Counts as off when its option is at member 0 or item 93's frame is disabled.
bool wallPanelOff(ItemWindow& w, const AuxSourceControls& aux)
{
    return isSelected(aux.optWDX, 0) || !w.fraMenuItem(93)->isEnabled();
}

// Counts as off when its option is at member 0 or item 40's frame is disabled.
bool autoCamOff(ItemWindow& w, const AuxSourceControls& aux)
{
    return isSelected(aux.optAutoCAM, 0) || !w.fraMenuItem(40)->isEnabled();
}

// The start channel is an auxiliary input.
bool startsOnAux(const AuxSourceControls& aux) { return shownNumber(aux.cboStartChannel) == 0; }

// A source the neighbour no longer allows moves to "Component 1", or "RGB 2" when that is hidden.
void moveOffSource(const AuxSourceControls& aux)
{
    OptionGroup* group = aux.optStAuxSrce;
    // Member 6 is preferred; member 7 is used only when 6 is hidden.
    group->select(group->member(6)->isHidden() ? 7 : 6);
}

class StartChannelGroup final : public ItemGroupHook {
public:
    StartChannelGroup(ItemWindow& window, const StartChannelControls& controls) : ItemGroupHook(window), c_(controls)
    {
    }

    // Item 4 binds the channel combo; any other item binds the minor combo.
    void bindHandlers(const Item& item) override
    {
        if (item.menuNum == 4)
            onChange(c_.aux.cboStartChannel, [this] { cboStartChannel_Click(); });
        else
            onChange(c_.cboATSCMinor, [this] { cboATSCMinor_Click(); });
    }

    void resetItem(const Item& item) override
    {
        if (item.menuNum == 4) {
            setEnabled({c_.lblStartChannel, c_.lblStartAux}, false);
            ItemWindow::showComboText(c_.aux.cboStartChannel, QStringLiteral("255"));
        } else {
            c_.lblStartMinor->setEnabled(false);
            ItemWindow::selectComboRow(c_.cboATSCMinor, 0);
        }
    }

    // The kind's loader runs first, then the item's label is enabled.
    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        ItemGroupHook::loadItem(item, value, optDisable);
        (item.menuNum == 4 ? c_.lblStartChannel : c_.lblStartMinor)->setEnabled(true);
    }

    // Reapplies item 4's choice to items 104 and 46 once all three are loaded.
    void afterWalk() override { cboStartChannel_Click(); }

    // The combo text picks the case: "0" is an aux input, "255" the last channel, anything else a
    // channel that enables the minor item.
    void cboStartChannel_Click()
    {
        ItemWindow& w = window();
        const AuxSourceControls& aux = c_.aux;
        QComboBox* combo = aux.cboStartChannel;
        OptionGroup* group = aux.optStAuxSrce;
        const QString text = combo->currentText();
        QLabel* channelLabel = c_.lblStartChannel;
        QLabel* auxLabel = c_.lblStartAux;
        if (text == QLatin1String("0")) {
            channelLabel->setText(QStringLiteral("Aux Input"));
            channelLabel->show();
            auxLabel->show();
            auxLabel->setEnabled(true);
            setEnabled({c_.lblStartMinor, c_.cboATSCMinor}, false);
            w.greyItem(104);
            setMembersEnabled(group, {0, 5, 6, 7, 8}, true);
            // Source 255 is enabled outright only when items 93 and 40 are both disabled.
            if (!w.fraMenuItem(93)->isEnabled() && !w.fraMenuItem(40)->isEnabled())
                group->setMemberEnabled(255, true);
            if (wallPanelOff(w, aux)) {
                setMembersEnabled(group, {1, 3, 4}, true);
                if (isSelected(aux.optAutoCAM, 0))
                    group->setMemberEnabled(255, true);
            }
            // An active AutoCAM disables sources 2 and 255 even if lines above enabled 255; with
            // both options at member 0 and both items enabled, 1, 2, 3, 4 and 255 end up enabled.
            if (autoCamOff(w, aux)) {
                group->setMemberEnabled(2, true);
                if (isSelected(aux.optWDX, 0))
                    group->setMemberEnabled(255, true);
            } else {
                setMembersEnabled(group, {2, 255}, false);
            }
            w.fraMenuItem(46)->setEnabled(true);
            w.Check_Default(46);
        } else if (text == QLatin1String("255")) {
            channelLabel->setText(QStringLiteral("Last Channel"));
            channelLabel->show();
            auxLabel->hide();
            setEnabled({c_.lblStartMinor, c_.cboATSCMinor}, false);
            w.greyItem(104);
            setMembersEnabled(group, AllSources, false);
            w.greyItem(46);
        } else {
            auxLabel->hide();
            setEnabled({c_.lblStartMinor, c_.cboATSCMinor}, true);
            w.fraMenuItem(104)->setEnabled(true);
            w.Check_Default(104);
            setMembersEnabled(group, AllSources, false);
            w.greyItem(46);
            // No minor row, or row 0, labels the channel Analog.
            channelLabel->setText(shownNumber(c_.cboATSCMinor).value_or(0) == 0 ? QStringLiteral("Analog")
                                                                                : QStringLiteral("Digital"));
            channelLabel->show();
        }
        // A combo text without a number stores nothing.
        if (const std::optional<int> value = shownNumber(combo))
            w.storeItem(4, *value);
    }

    void cboATSCMinor_Click()
    {
        ItemWindow& w = window();
        const std::optional<int> row = selectedRow(c_.cboATSCMinor);
        // The label follows the row even during a load.
        c_.lblStartMinor->setText(row.value_or(0) == 0 ? QStringLiteral("Analog") : QStringLiteral("Digital"));
        if (!w.ControlsLoaded || !row)
            return;
        w.storeItem(104, *row);
        // Reruns the channel handler so its label reflects the new minor row.
        cboStartChannel_Click();
    }

private:
    const StartChannelControls c_;
};

} // namespace

// Index is the AutoCAM option: 0 on an aux start enables source 2, plus 255 when item 93 is
// disabled or its option is at 0; every other case disables both, moving off them first when Index
// is 1.
void autoCamReaction(ItemWindow& w, const AuxSourceControls& aux, int Index)
{
    OptionGroup* group = aux.optStAuxSrce;
    if (Index == 0 && startsOnAux(aux)) {
        group->setMemberEnabled(2, true);
        if (!w.fraMenuItem(93)->isEnabled() || isSelected(aux.optWDX, 0))
            group->setMemberEnabled(255, true);
        return;
    }
    if (Index == 1 && (isSelected(group, 2) || isSelected(group, 255)))
        moveOffSource(aux);
    setMembersEnabled(group, {2, 255}, false);
}

void wallPanelReaction(ItemWindow& w, const AuxSourceControls& aux, int Index)
{
    OptionGroup* group = aux.optStAuxSrce;
    if (Index == 0 && startsOnAux(aux)) {
        setMembersEnabled(group, {1, 3, 4}, true);
        if (!w.fraMenuItem(40)->isEnabled() || isSelected(aux.optAutoCAM, 0))
            group->setMemberEnabled(255, true);
        return;
    }
    // Any non-zero Index moves a selected wall-panel source away before those sources are
    // disabled.
    if (Index != 0 && (isSelected(group, 1) || isSelected(group, 3) || isSelected(group, 4) || isSelected(group, 255)))
        moveOffSource(aux);
    setMembersEnabled(group, {1, 3, 4, 255}, false);
}

std::unique_ptr<ItemGroupHook> makeStartChannelHook(ItemWindow& window, const StartChannelControls& controls)
{
    return std::make_unique<StartChannelGroup>(window, controls);
}

} // namespace qzv::installer
