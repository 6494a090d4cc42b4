/*
 * Small helpers shared by the group hooks. They enable or disable a list of widgets or option
 * members, and report a combo's or list's selection, or the number a combo shows, as an optional.
 * They also read an item's active state from its install row, and probe the extra-control flag an
 * option load would raise.
 */
#include "installer/ItemGroupHooks.h"

#include "core/Database.h"
#include "installer/ControlArrays.h"
#include "installer/WorkingItems.h"

#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>

namespace qzv::installer {

void setEnabled(std::initializer_list<QWidget*> controls, bool enabled)
{
    for (QWidget* control : controls)
        control->setEnabled(enabled);
}

void setMembersEnabled(OptionGroup* group, std::initializer_list<int> members, bool enabled)
{
    for (const int member : members)
        group->setMemberEnabled(member, enabled);
}

std::optional<int> selectedRow(const QComboBox* combo)
{
    const int row = combo->currentIndex();
    // A current index of -1, as on an emptied combo, gives no row.
    return row >= 0 ? std::optional<int>(row) : std::nullopt;
}

std::optional<int> selectedRow(const QListWidget* list)
{
    const QList<QListWidgetItem*> rows = list->selectedItems();
    // With several rows selected, only the first one listed counts.
    return rows.isEmpty() ? std::nullopt : std::optional<int>(list->row(rows.first()));
}

std::optional<int> shownNumber(const QComboBox* combo)
{
    return combo->currentIndex() >= 0 ? std::optional<int>(leadingNumber(combo->currentText())) : std::nullopt;
}

bool itemActive(int MenuNum)
{
    try {
        const std::optional<InstallRow> row = readInstallRow(MenuNum);
        // A missing row counts as inactive, the same as one marked inactive.
        return row && !row->inactive();
    } catch (const DbError&) {
        // Silent: shown as inactive, in a window whose load of the same rows tells the failure.
        return false;
    }
}

bool isSelected(const OptionGroup* group, int member)
{
    const QRadioButton* button = group->member(member);
    return button && button->isChecked();
}

bool namesExtra(OptionGroup* group, const QString& optDisable)
{
    // Hide_Options hides only what Load_Option hides again after its refresh.
    bool flag = false;
    ItemWindow::Hide_Options(group, optDisable, flag);
    return flag;
}

} // namespace qzv::installer
