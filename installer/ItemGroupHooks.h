#pragma once
// The hooks of the item groups with composite values and cascades, and the
// small helpers they share. One file per group: ItemGroup_<name>.cpp.

#include "installer/ItemGroups.h"

#include <initializer_list>
#include <memory>
#include <optional>

class QComboBox;
class QString;
class QListWidget;
class QWidget;

namespace qzv::installer {

class OptionGroup;

std::unique_ptr<ItemGroupHook> makeDataChannelHook(frmInstall& window);
std::unique_ptr<ItemGroupHook> makeStartChannelHook(frmInstall& window);
std::unique_ptr<ItemGroupHook> makeVolumeHook(frmInstall& window);
std::unique_ptr<ItemGroupHook> makeIrHospitalHook(frmInstall& window);
std::unique_ptr<ItemGroupHook> makeInputsHook(frmInstall& window);
std::unique_ptr<ItemGroupHook> makeBacklightHook(frmInstall& window);
std::unique_ptr<ItemGroupHook> makePanelTypeHook(frmInstall& window);
std::unique_ptr<ItemGroupHook> makeAudioMenuHook(frmInstall& window);

// What items 40 and 93 do to the starting aux source (item 46).
void autoCamReaction(frmInstall& window, int Index);
void wallPanelReaction(frmInstall& window, int Index);

// The code that reveals item 113's hidden check box; a setting, "KZB" unless changed.
QString installerAccessCode();

// The named controls of the window enabled or disabled.
void setEnabled(frmInstall& window, std::initializer_list<const char*> names, bool enabled);
void setMembersEnabled(OptionGroup* group, std::initializer_list<int> members, bool enabled);
QWidget* widget(frmInstall& window, const char* name);
// The selected row, nothing when none.
std::optional<int> selectedRow(const QComboBox* combo);
std::optional<int> selectedRow(const QListWidget* list);
// The number a combo box shows, nothing when no row is selected.
std::optional<int> shownNumber(const QComboBox* combo);
// The item's row has Iactive other than False (Null counts as active). Not the
// Index entry's colour, which says nothing while marking is off or the row has
// no caption. An item without a row, or a table that cannot be read, is inactive.
bool itemActive(int MenuNum);
// The member is selected.
bool isSelected(const OptionGroup* group, int member);
// The extra-control flag that loading an option item would raise.
bool namesExtra(OptionGroup* group, const QString& optDisable);

} // namespace qzv::installer
