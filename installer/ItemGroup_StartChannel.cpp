// Items 4 (start channel) and 104 (start minor), and the availability of the
// starting aux source (item 46) that items 4, 40 and 93 decide.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/frmInstall.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace qzv::installer {
namespace {

constexpr std::initializer_list<int> AllSources = {0, 1, 2, 3, 4, 5, 6, 7, 8, 255};

OptionGroup* sources(frmInstall& w) { return w.optionGroup(QStringLiteral("optStAuxSrce")); }
QComboBox* startChannel(frmInstall& w) { return w.control<QComboBox>(QStringLiteral("cboStartChannel")); }
QComboBox* minor(frmInstall& w) { return w.control<QComboBox>(QStringLiteral("cboATSCMinor")); }
QLabel* label(frmInstall& w, const char* name) { return w.control<QLabel>(QLatin1String(name)); }

bool wallPanelOff(frmInstall& w)
{
    return isSelected(w.optionGroup(QStringLiteral("optWDX")), 0) || !w.fraMenuItem(93)->isEnabled();
}

bool autoCamOff(frmInstall& w)
{
    return isSelected(w.optionGroup(QStringLiteral("optAutoCAM")), 0) || !w.fraMenuItem(40)->isEnabled();
}

// The start channel is an auxiliary input.
bool startsOnAux(frmInstall& w) { return shownNumber(startChannel(w)) == 0; }

// A source the neighbour no longer allows moves to "Component 1", or "RGB 2" when that is hidden.
void moveOffSource(frmInstall& w)
{
    OptionGroup* group = sources(w);
    group->select(group->member(6)->isHidden() ? 7 : 6);
}

class StartChannelGroup final : public ItemGroupHook {
public:
    using ItemGroupHook::ItemGroupHook;

    void bindHandlers(const Item& item) override
    {
        if (item.menuNum == 4)
            onChange(startChannel(window()), [this] { cboStartChannel_Click(); });
        else
            onChange(minor(window()), [this] { cboATSCMinor_Click(); });
    }

    void resetItem(const Item& item) override
    {
        frmInstall& w = window();
        if (item.menuNum == 4) {
            setEnabled(w, {"lblStartChannel", "lblStartAux"}, false);
            frmInstall::showComboText(startChannel(w), QStringLiteral("255"));
        } else {
            setEnabled(w, {"lblStartMinor"}, false);
            frmInstall::selectComboRow(minor(w), 0);
        }
    }

    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        ItemGroupHook::loadItem(item, value, optDisable);
        setEnabled(window(), {item.menuNum == 4 ? "lblStartChannel" : "lblStartMinor"}, true);
    }

    void afterWalk() override { cboStartChannel_Click(); }

    void cboStartChannel_Click()
    {
        frmInstall& w = window();
        QComboBox* combo = startChannel(w);
        OptionGroup* group = sources(w);
        const QString text = combo->currentText();
        QLabel* channelLabel = label(w, "lblStartChannel");
        QLabel* auxLabel = label(w, "lblStartAux");
        if (text == QLatin1String("0")) {
            channelLabel->setText(QStringLiteral("Aux Input"));
            channelLabel->show();
            auxLabel->show();
            auxLabel->setEnabled(true);
            setEnabled(w, {"lblStartMinor", "cboATSCMinor"}, false);
            w.greyItem(104);
            setMembersEnabled(group, {0, 5, 6, 7, 8}, true);
            if (!w.fraMenuItem(93)->isEnabled() && !w.fraMenuItem(40)->isEnabled())
                group->setMemberEnabled(255, true);
            if (wallPanelOff(w)) {
                setMembersEnabled(group, {1, 3, 4}, true);
                if (isSelected(w.optionGroup(QStringLiteral("optAutoCAM")), 0))
                    group->setMemberEnabled(255, true);
            }
            if (autoCamOff(w)) {
                group->setMemberEnabled(2, true);
                if (isSelected(w.optionGroup(QStringLiteral("optWDX")), 0))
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
            setEnabled(w, {"lblStartMinor", "cboATSCMinor"}, false);
            w.greyItem(104);
            setMembersEnabled(group, AllSources, false);
            w.greyItem(46);
        } else {
            auxLabel->hide();
            setEnabled(w, {"lblStartMinor", "cboATSCMinor"}, true);
            w.fraMenuItem(104)->setEnabled(true);
            w.Check_Default(104);
            setMembersEnabled(group, AllSources, false);
            w.greyItem(46);
            channelLabel->setText(shownNumber(minor(w)).value_or(0) == 0 ? QStringLiteral("Analog")
                                                                           : QStringLiteral("Digital"));
            channelLabel->show();
        }
        if (const std::optional<int> value = shownNumber(combo))
            w.storeItem(4, *value);
    }

    void cboATSCMinor_Click()
    {
        frmInstall& w = window();
        const std::optional<int> row = selectedRow(minor(w));
        label(w, "lblStartMinor")->setText(row.value_or(0) == 0 ? QStringLiteral("Analog") : QStringLiteral("Digital"));
        if (!w.ControlsLoaded || !row)
            return;
        w.storeItem(104, *row);
        cboStartChannel_Click();
    }
};

} // namespace

void autoCamReaction(frmInstall& w, int Index)
{
    OptionGroup* group = sources(w);
    if (Index == 0 && startsOnAux(w)) {
        group->setMemberEnabled(2, true);
        if (!w.fraMenuItem(93)->isEnabled() || isSelected(w.optionGroup(QStringLiteral("optWDX")), 0))
            group->setMemberEnabled(255, true);
        return;
    }
    if (Index == 1 && (isSelected(group, 2) || isSelected(group, 255)))
        moveOffSource(w);
    setMembersEnabled(group, {2, 255}, false);
}

void wallPanelReaction(frmInstall& w, int Index)
{
    OptionGroup* group = sources(w);
    if (Index == 0 && startsOnAux(w)) {
        setMembersEnabled(group, {1, 3, 4}, true);
        if (!w.fraMenuItem(40)->isEnabled() || isSelected(w.optionGroup(QStringLiteral("optAutoCAM")), 0))
            group->setMemberEnabled(255, true);
        return;
    }
    if (Index != 0 && (isSelected(group, 1) || isSelected(group, 3) || isSelected(group, 4) || isSelected(group, 255)))
        moveOffSource(w);
    setMembersEnabled(group, {1, 3, 4, 255}, false);
}

std::unique_ptr<ItemGroupHook> makeStartChannelHook(frmInstall& window)
{
    return std::make_unique<StartChannelGroup>(window);
}

} // namespace qzv::installer
