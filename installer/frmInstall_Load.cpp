// Load_Control_Value: the walk over table Install that resets every item with
// an editor and shows the active items' values, the item groups' hooks taking
// their part.
#include "installer/frmInstall.h"

#include "core/ProgramState.h"
#include "core/Widgets.h"
#include "installer/WorkingItems.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace qzv::installer {
namespace {

// A null field gives an empty string rather than the text of a null variant.
QString textOf(const QVariant& field) { return field.isNull() ? QString() : field.toString(); }

} // namespace

void frmInstall::Load_Control_Value()
{
    // ControlsLoaded stays false for the whole walk and becomes true only at the end.
    ValuesShown = false;
    ControlsLoaded = false;
    QList<InstallRow> rows;
    try {
        // Only the defaults path recomputes InstallPresent: it is true when any row has a value.
        if (Program.LoadDefaults) {
            rows = valuesFromDefaults();
            // An item without a default keeps what it had, which may be no value.
            Program.InstallPresent = std::any_of(rows.cbegin(), rows.cend(),
                                                 [](const InstallRow& row) { return !row.InsVal.isNull(); });
        } else {
            rows = readInstallRows();
        }
    } catch (const DbError& error) {
        // Told in a box, in the data store's words.
        showDbError(error);
        // After an error the walk has no rows, but the flags at the end are still set and
        // LoadDefaults is still cleared.
        rows.clear();
    }

    for (const InstallRow& row : rows) {
        const Item* item = findItem(row.MenuNum);
        // Title: only an item with a frame shows one.
        if (!row.Caption.isNull() && item && item->hasFrame() && item->bound()) {
            const QString caption = row.Caption.toString();
            frames_.at(item->menuNum)->setTitle(caption);
            txtIndex(item->menuNum)->setText(QLatin1Char(' ') + caption);
            setIndexInactive(item->menuNum);
        }
        // An editor name that is not this item's own kind has no editor to reset or load.
        const bool bound = item && item->bound() && !row.BoxName.isNull()
                           && kindOfBoxName(row.BoxName.toString()) == item->kind;
        if (bound)
            resetItem(*item, row);
        if (row.active() && item && txtIndex(item->menuNum)) {
            setIndexActive(item->menuNum);
            if (bound)
                loadItem(*item, row);
        }
    }

    // Without an install, no afterWalk runs. With one, StartChannel, IrHospital and DataChannel
    // run first, then every other group in enum order, each group once.
    if (Program.InstallPresent) {
        Check_Default(0);
        for (const ItemGroup group : {ItemGroup::StartChannel, ItemGroup::IrHospital, ItemGroup::DataChannel})
            hook(group).afterWalk();
        for (int g = 0; g < ItemGroupCount; ++g) {
            const auto group = static_cast<ItemGroup>(g);
            if (group != ItemGroup::StartChannel && group != ItemGroup::IrHospital && group != ItemGroup::DataChannel)
                hook(group).afterWalk();
        }
    }
    ControlsLoaded = true;
    // Cleared so the next load reads the table again.
    Program.LoadDefaults = false;
}

void frmInstall::resetItem(const Item& item, const InstallRow& row)
{
    // Each bound item starts disabled, with its marker hidden; loadItem re-enables only the active
    // ones.
    if (item.hasFrame())
        frames_.at(item.menuNum)->setEnabled(false);
    imgDefault(item.menuNum)->hide();
    QObject* editor = Get_Item_Control(item.menuNum);
    const QString optCaption = textOf(row.OptCaption);
    switch (item.kind) {
    case ItemKind::Option:
        Set_Option_Captions(static_cast<OptionGroup*>(editor), optCaption);
        Set_Options_State(QStringLiteral("disable"), static_cast<OptionGroup*>(editor));
        break;
    case ItemKind::Check:
        Set_Option_Captions(static_cast<CheckGroup*>(editor), optCaption);
        Set_Options_State(QStringLiteral("disable"), static_cast<CheckGroup*>(editor));
        break;
    case ItemKind::Slider: {
        auto* slider = static_cast<QSlider*>(editor);
        // The slider goes back to its minimum.
        slider->setValue(slider->minimum());
        slider->setEnabled(false);
        break;
    }
    case ItemKind::Combo:
    case ItemKind::List: static_cast<QWidget*>(editor)->setEnabled(false); break;
    case ItemKind::None: break;
    }
    if (item.menuNum == 113)
        HideExtra113 = true;
    // The group hook runs after the generic reset.
    hook(item.group).resetItem(item);
}

void frmInstall::loadItem(const Item& item, const InstallRow& row)
{
    QObject* editor = Get_Item_Control(item.menuNum);
    const QString optDisable = textOf(row.OptDisable);
    // A null value leaves the editor enabled with no selection; the combo's index of -1 is set
    // with signals blocked.
    if (row.InsVal.isNull()) {
        // No value to show: the editor is ready but nothing is selected.
        switch (item.kind) {
        case ItemKind::Option: Set_Options_State(QStringLiteral("refresh"), static_cast<OptionGroup*>(editor)); break;
        case ItemKind::Check: Set_Options_State(QStringLiteral("refresh"), static_cast<CheckGroup*>(editor)); break;
        case ItemKind::Combo: {
            auto* combo = static_cast<QComboBox*>(editor);
            combo->setEnabled(true);
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(-1);
            break;
        }
        case ItemKind::List: static_cast<QWidget*>(editor)->setEnabled(true); break;
        case ItemKind::Slider: static_cast<QWidget*>(editor)->setEnabled(true); break;
        case ItemKind::None: break;
        }
    } else {
        if (item.kind == ItemKind::List) {
            // The list is rebuilt from the catalogue with each member's index under UserRole, with
            // signals blocked, before its captions and disabled rows are applied.
            auto* list = static_cast<QListWidget*>(editor);
            {
                const QSignalBlocker blocker(list);
                list->clear();
                for (const Member& m : item.members)
                    (new QListWidgetItem(m.caption, list))->setData(Qt::UserRole, m.index);
            }
            Set_List_Items(list, textOf(row.OptCaption));
            Remove_List_Items(list, optDisable);
        }
        // The value reaches the hook as an int; text that is not a number becomes 0.
        hook(item.group).loadItem(item, row.InsVal.toInt(), optDisable);
    }
    // The frame is re-enabled whether or not there was a value.
    if (item.hasFrame())
        frames_.at(item.menuNum)->setEnabled(true);
}

void frmInstall::fillBacklightList(int chassisId, int nvramVersion)
{
    QComboBox* combo = controls_.backlight.cboBacklight;
    // Signals stay blocked through clearing and selecting, so the combo emits no change signals
    // during the refill; row 0 is then selected.
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(comboRows(99, chassisId, nvramVersion));
    combo->setCurrentIndex(0);
}

} // namespace qzv::installer
