// The simple families of installer items: option, row index, number,
// ItemData and slider (and check bits, the family behaviour of the check
// groups). Their handlers store a value read straight from the editor.
#include "installer/ItemGroupHooks.h"

#include "core/Widgets.h"
#include "installer/ControlArrays.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QSlider>

namespace qzv::installer {
namespace {

// The family items with companions or a reset of their own (1, 22, 36, 77, 86, 91, 96, 97, 110).
class FamilyGroup final : public ItemGroupHook {
public:
    // Keeps its own copy of the control pointers, so the struct passed in need not outlive the
    // hook.
    FamilyGroup(ItemWindow& window, const FamilyControls& controls) : ItemGroupHook(window), c_(controls) {}

    // Puts the item back to its empty look. Companion labels are greyed and combo boxes go back to
    // row 0. Items 36 and 91 hide option member 2, and items 77 and 96 empty their list. Any other
    // item number does nothing here.
    void resetItem(const Item& item) override
    {
        const int n = item.menuNum;
        switch (n) {
        case 1:
            setEnabled({c_.lblPM, c_.lblPMHrs}, false);
            ItemWindow::selectComboRow(c_.cboPM, 0);
            break;
        case 22:
            setEnabled({c_.lblMaxHrs, c_.lblVHrs}, false);
            ItemWindow::selectComboRow(c_.cboMaxHours, 0);
            break;
        case 36:
        case 91:
            static_cast<OptionGroup*>(window().Get_Item_Control(n))->setMemberVisible(2, false);
            break;
        case 77:
        case 96: {
            auto* list = static_cast<QListWidget*>(window().Get_Item_Control(n));
            // Blocking the list's signals means emptying it runs none of the change handlers bound
            // to it.
            const QSignalBlocker blocker(list);
            list->clear();
            break;
        }
        case 86: ItemWindow::selectComboRow(c_.cboVideoMuteTime, 0); break;
        case 97:
            c_.lblSpkOut->setEnabled(false);
            c_.lblLineOut->setVisible(true);
            c_.lblLineOut->setEnabled(false);
            break;
        case 110: ItemWindow::selectComboRow(c_.cboPDelay, 0); break;
        default: break;
        }
    }

    // Undoes what resetItem greyed, then leaves the load itself to the base class. For item 97, an
    // optDisable containing '9' hides the line-out label rather than enabling it, so "9" hides it
    // and "3" enables it.
    void loadItem(const Item& item, int value, const QString& optDisable) override
    {
        switch (item.menuNum) {
        case 1: setEnabled({c_.lblPM, c_.lblPMHrs}, true); break;
        case 22: setEnabled({c_.lblMaxHrs, c_.lblVHrs}, true); break;
        case 97:
            c_.lblSpkOut->setEnabled(true);
            if (optDisable.contains(QLatin1Char('9')))
                c_.lblLineOut->hide();
            else
                c_.lblLineOut->setEnabled(true);
            break;
        default: break;
        }
        ItemGroupHook::loadItem(item, value, optDisable);
    }

private:
    const FamilyControls c_;
};

} // namespace

// Reads the decimal digits at the start of the text and stops at the first non-digit, so "30 min"
// gives 30 and "OFF" or "" give 0. It also stops once the value passes 0xFFFF, so it cannot
// overflow. "700000" stops at 70000, and no result exceeds 655359.
int leadingNumber(const QString& text)
{
    int value = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        if (value > 0xFFFF)
            break;
    }
    return value;
}

// Connects the item's editor to storeItem according to its kind. The handlers hold the window by
// reference, so the window must outlive the editor's connections.
void bindFamilyHandler(ItemWindow& window, const Item& item)
{
    const int n = item.menuNum;
    QObject* editor = window.Get_Item_Control(n);
    switch (item.kind) {
    case ItemKind::Option:
        static_cast<OptionGroup*>(editor)->onClick = [&window, n](int index) { window.storeItem(n, index); };
        break;
    case ItemKind::Check: {
        auto* group = static_cast<CheckGroup*>(editor);
        // Rebuilds a bit mask from members with index below 8 whose state is 1. With members 0 and
        // 3 ticked it stores 9. Any other state, or an index of 8 or more, adds no bit.
        group->onClick = [&window, group, n](int) {
            int value = 0;
            for (const auto& [index, box] : group->members())
                if (index < 8 && group->state(index) == 1)
                    value |= 1 << index;
            window.storeItem(n, value);
        };
        break;
    }
    case ItemKind::Combo: {
        auto* combo = static_cast<QComboBox*>(editor);
        const ValueRule rule = item.rule;
        // Under the Number rule the number leading the shown text is stored, so "45 sec" stores
        // 45. Under any other rule the row index is stored.
        onChange(combo, [&window, combo, rule, n] {
            if (combo->currentIndex() < 0)
                return;   // nothing shown, nothing to store
            window.storeItem(n, rule == ValueRule::Number ? leadingNumber(combo->currentText()) : combo->currentIndex());
        });
        break;
    }
    case ItemKind::List: {
        auto* list = static_cast<QListWidget*>(editor);
        const ValueRule rule = item.rule;
        onChange(list, [&window, list, rule, n] {
            // Under the ItemData rule the stored value is whatever Get_List_ItemData gives. Under
            // any other rule it is the current row. When neither yields a value, nothing is
            // stored.
            const std::optional<int> value = rule == ValueRule::ItemData ? ItemWindow::Get_List_ItemData(list)
                                             : list->currentRow() >= 0 ? std::optional<int>(list->currentRow())
                                                                       : std::nullopt;
            if (value)
                window.storeItem(n, *value);
        });
        break;
    }
    case ItemKind::Slider: {
        auto* slider = static_cast<QSlider*>(editor);
        // The user's moves only; positions set by code run no handler.
        QObject::connect(slider, &QSlider::actionTriggered, slider, [&window, slider, n](int action) {
            // sliderPosition is read because Qt emits actionTriggered after the position moves but
            // before the value is updated.
            if (action != QAbstractSlider::SliderNoAction)
                window.storeItem(n, slider->sliderPosition());
        });
        break;
    }
    case ItemKind::None: break;
    }
}

// Chooses the window's loader by the item's kind. Check groups are refreshed first, and the
// options named in optDisable are hidden before Load_Check. The extra flag raised by Hide_Options
// is discarded.
void loadByKind(ItemWindow& window, const Item& item, int value, const QString& optDisable)
{
    QObject* editor = window.Get_Item_Control(item.menuNum);
    switch (item.kind) {
    case ItemKind::Option:
        window.Load_Option(item.menuNum, value, static_cast<OptionGroup*>(editor), optDisable);
        break;
    case ItemKind::Check: {
        auto* group = static_cast<CheckGroup*>(editor);
        bool unused = false;
        ItemWindow::Set_Options_State(QStringLiteral("refresh"), group);
        ItemWindow::Hide_Options(group, optDisable, unused);
        window.Load_Check(item.menuNum, value, group, optDisable);
        break;
    }
    case ItemKind::Combo: window.Load_Combo(item, value, static_cast<QComboBox*>(editor)); break;
    case ItemKind::List: window.Load_List(item.menuNum, value, static_cast<QListWidget*>(editor)); break;
    case ItemKind::Slider: window.Load_Slider(item.menuNum, value, static_cast<QSlider*>(editor)); break;
    case ItemKind::None: break;
    }
}

// The hook returned keeps a copy of the family controls.
std::unique_ptr<ItemGroupHook> makeFamilyHook(ItemWindow& window, const FamilyControls& controls)
{
    return std::make_unique<FamilyGroup>(window, controls);
}

} // namespace qzv::installer
