// The loaders of the editor kinds and the procedures on an editor's captions,
// hidden members and rows, shared by the window's loading and the item groups.
#include "installer/ItemWindow.h"

#include "core/Widgets.h"
#include "installer/ControlArrays.h"
#include "installer/ItemCatalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

#include <type_traits>

namespace qzv::installer {
namespace {

// The comma-separated entries of an OptCaption or OptDisable text.
QStringList entriesOf(const QString& text) { return text.split(QLatin1Char(',')); }

// Trims the entry before parsing, so " 3" gives 3; an empty entry or "x" gives nothing.
std::optional<int> numberOf(const QString& entry)
{
    bool ok = false;
    const int value = entry.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// An empty OptDisable leaves hideExtra as it was. Any other text first resets it to false. Then
// each number between lowest() and highest() hides that member, and any number outside that span
// sets hideExtra. For example, with members 0..5, "2,9" hides member 2 and sets hideExtra. Entries
// that are not numbers change nothing.
template <typename Group>
void hideOptions(Group* group, const QString& optDisable, bool& hideExtra)
{
    if (optDisable.isEmpty())
        return;
    hideExtra = false;
    for (const QString& entry : entriesOf(optDisable)) {
        const std::optional<int> index = numberOf(entry);
        if (!index)
            continue;   // not a number: no meaning
        if (*index >= group->lowest() && *index <= group->highest())
            group->setMemberVisible(*index, false);   // a gap in the group hides nothing
        else
            hideExtra = true;
    }
}

// The position of an entry in the list is the member index it captions. An empty entry keeps the
// old caption, so "A,,C" sets captions 0 and 2 and leaves 1 unchanged.
template <typename Group>
void setCaptions(Group* group, const QString& optCaption)
{
    if (optCaption.isEmpty())
        return;
    const QStringList entries = entriesOf(optCaption);
    for (int i = 0; i < entries.size(); ++i)
        if (!entries.at(i).isEmpty())
            group->setCaption(i, entries.at(i));
}

// Removes the rows named, each counted in the list left by the earlier removals; rows that do not exist are skipped.
template <typename List, typename Remove>
void removeRows(List* list, const QString& optDisable, Remove remove)
{
    if (optDisable.isEmpty())
        return;
    // Signals stay blocked while rows go, so removals never run the list's selection handlers.
    // Each index counts in the list as already shortened, so "1,1" removes the rows first at 1 and
    // 2.
    const QSignalBlocker blocker(list);
    for (const QString& entry : entriesOf(optDisable)) {
        const std::optional<int> row = numberOf(entry);
        if (row && *row >= 0 && *row < list->count())
            remove(*row);
    }
}

// Every visited member visible; "disable" also disables it (a check box also cleared).
template <typename Group>
void setOptionsState(Group* group, bool disable)
{
    // Only the visited members change. A disabled OptionGroup loses its selection in
    // Set_Options_State instead of here.
    forEachVisited(*group, [group, disable](int index) {
        auto* member = group->member(index);
        member->setVisible(true);
        member->setEnabled(!disable);
        // Resolved at compile time, so only a CheckGroup has its states cleared when disabled.
        if constexpr (std::is_same_v<Group, CheckGroup>) {
            if (disable)
                group->setState(index, 0);
        }
    });
}

} // namespace

// Only these six items keep a hide-extra flag. For any other number the flag that Load_Option
// computes is dropped.
bool* ItemWindow::hideExtraFlag(int MenuNum)
{
    switch (MenuNum) {
    case 20: return &HideExtra20;
    case 27: return &HideExtra27;
    case 35: return &HideExtra35;
    case 87: return &HideExtra87;
    case 93: return &HideExtra93;
    case 113: return &HideExtra113;
    default: return nullptr;
    }
}

// ---- Loaders ----

void ItemWindow::Load_Option(int MenuNum, int Value, OptionGroup* Group, const QString& OptDisable)
{
    // "refresh" makes every visited member visible and enabled again, so members hidden by an
    // earlier load do not stay hidden. Hide_Options then hides afresh.
    Set_Options_State(QStringLiteral("refresh"), Group);
    // Stays false when OptDisable is empty, because Hide_Options then returns at once.
    bool flag = false;
    Hide_Options(Group, OptDisable, flag);
    if (bool* kept = hideExtraFlag(MenuNum))
        *kept = flag;
    // A value that names no member shows no selection.
    if (Group->has(Value))
        Group->select(Value);
    ValuesShown = true;
}

void ItemWindow::Load_Check(int MenuNum, int Value, CheckGroup* Group, const QString&)
{
    // Bit i of Value sets member i. For item 42 no bit above 7 is read. For example, Value 5
    // checks members 0 and 2 and clears the rest from lowest() to the last.
    const int last = MenuNum == 42 ? std::min(7, Group->highest()) : Group->highest();
    for (int i = Group->lowest(); i <= last; ++i)
        Group->setState(i, (Value >> i) & 1);
    ValuesShown = true;
}

// A value outside the range leaves the slider at its previous position, yet the slider is still
// enabled.
void ItemWindow::Load_Slider(int, int Value, QSlider* Slider)
{
    // A position beyond the range is not shown.
    if (Value >= Slider->minimum() && Value <= Slider->maximum())
        Slider->setValue(Value);
    Slider->setEnabled(true);
    ValuesShown = true;
}

// Rows are matched by their UserRole data, not by position, and the first row that matches is
// chosen. When no row matches, the index -1 goes to setListIndex.
void ItemWindow::Load_List(int, int Value, QListWidget* List)
{
    ValuesShown = true;
    List->setEnabled(true);
    for (int row = 0; row < List->count(); ++row) {
        if (List->item(row)->data(Qt::UserRole).toInt() == Value) {
            setListIndex(List, row);
            return;
        }
    }
    setListIndex(List, -1);
}

// Under RowIndex, Value is the row number. Otherwise its decimal text is looked up: 12 selects the
// row whose text is exactly "12".
void ItemWindow::Load_Combo(const Item& item, int Value, QComboBox* Combo)
{
    ValuesShown = true;
    Combo->setEnabled(true);
    if (item.rule == ValueRule::RowIndex)
        selectComboRow(Combo, Value);
    else
        showComboText(Combo, QString::number(Value));
}

void ItemWindow::showComboText(QComboBox* combo, const QString& text)
{
    // findText returns -1 when no row has the text, and selectComboRow takes -1 as out of range.
    selectComboRow(combo, combo->findText(text, Qt::MatchExactly));
}

void ItemWindow::selectComboRow(QComboBox* combo, int row)
{
    // Clearing happens with signals blocked, so no row change reaches the handler. Only an
    // in-range row goes through setComboIndex.
    if (row < 0 || row >= combo->count()) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(-1);
        return;
    }
    setComboIndex(combo, row);
}

std::optional<int> ItemWindow::Get_Option_Index(const OptionGroup* Group) { return Group->selectedIndex(); }

std::optional<int> ItemWindow::Get_List_ItemData(const QListWidget* List)
{
    // Only the first 256 rows are examined, and the first selected one wins.
    const int rows = std::min(List->count(), 256);
    for (int row = 0; row < rows; ++row)
        if (List->item(row)->isSelected())
            return List->item(row)->data(Qt::UserRole).toInt();
    return std::nullopt;
}

// ---- OptCaption and OptDisable ----

void ItemWindow::Set_Option_Captions(OptionGroup* Group, const QString& OptCaption) { setCaptions(Group, OptCaption); }
void ItemWindow::Set_Option_Captions(CheckGroup* Group, const QString& OptCaption) { setCaptions(Group, OptCaption); }

void ItemWindow::Hide_Options(OptionGroup* Group, const QString& OptDisable, bool& HideExtra)
{
    hideOptions(Group, OptDisable, HideExtra);
}

void ItemWindow::Hide_Options(CheckGroup* Group, const QString& OptDisable, bool& HideExtra)
{
    hideOptions(Group, OptDisable, HideExtra);
}

// Unlike the group captions, entries beyond the list's row count are ignored.
void ItemWindow::Set_List_Items(QListWidget* List, const QString& OptCaption)
{
    if (OptCaption.isEmpty())
        return;
    const QStringList entries = entriesOf(OptCaption);
    for (int i = 0; i < entries.size() && i < List->count(); ++i)
        if (!entries.at(i).isEmpty())
            List->item(i)->setText(entries.at(i));
}

void ItemWindow::Remove_List_Items(QListWidget* List, const QString& OptDisable)
{
    // takeItem hands the row over to the caller, so it is deleted here.
    removeRows(List, OptDisable, [List](int row) { delete List->takeItem(row); });
}

void ItemWindow::Remove_List_Items(QComboBox* List, const QString& OptDisable)
{
    removeRows(List, OptDisable, [List](int row) { List->removeItem(row); });
}

void ItemWindow::Set_Options_State(const QString& Mode, OptionGroup* Group)
{
    // Only the exact text "disable" disables. Any other mode, such as "refresh", enables.
    const bool disable = Mode == QLatin1String("disable");
    setOptionsState(Group, disable);
    if (disable)
        Group->clear();
}

void ItemWindow::Set_Options_State(const QString& Mode, CheckGroup* Group)
{
    setOptionsState(Group, Mode == QLatin1String("disable"));
}

} // namespace qzv::installer
