#pragma once
// The hooks of the item groups, each given its group's controls, and the small
// helpers they share. One file per group: ItemGroup_<name>.cpp; the simple
// families in ItemFamilies.cpp.

#include "installer/ItemControls.h"
#include "installer/ItemGroups.h"
#include "installer/ItemWindow.h"

#include <initializer_list>
#include <memory>
#include <optional>

class QComboBox;
class QString;
class QListWidget;
class QWidget;

namespace qzv::installer {

std::unique_ptr<ItemGroupHook> makeFamilyHook(ItemWindow& window, const FamilyControls& controls);
std::unique_ptr<ItemGroupHook> makeDataChannelHook(ItemWindow& window, const DataChannelControls& controls);
std::unique_ptr<ItemGroupHook> makeStartChannelHook(ItemWindow& window, const StartChannelControls& controls);
std::unique_ptr<ItemGroupHook> makeVolumeHook(ItemWindow& window, const VolumeControls& controls);
std::unique_ptr<ItemGroupHook> makeIrHospitalHook(ItemWindow& window, const IrHospitalControls& controls);
std::unique_ptr<ItemGroupHook> makeInputsHook(ItemWindow& window, const InputsControls& controls);
std::unique_ptr<ItemGroupHook> makeBacklightHook(ItemWindow& window, const BacklightControls& controls);
std::unique_ptr<ItemGroupHook> makePanelTypeHook(ItemWindow& window, const PanelTypeControls& controls);
std::unique_ptr<ItemGroupHook> makeAudioMenuHook(ItemWindow& window, const AudioMenuControls& controls);

// What items 40 and 93 do to the starting aux source (item 46).
void autoCamReaction(ItemWindow& window, const AuxSourceControls& aux, int Index);
void wallPanelReaction(ItemWindow& window, const AuxSourceControls& aux, int Index);

// The code that reveals item 113's hidden check box; a setting, "KZB" unless changed.
QString installerAccessCode();

// The controls enabled or disabled.
void setEnabled(std::initializer_list<QWidget*> controls, bool enabled);
void setMembersEnabled(OptionGroup* group, std::initializer_list<int> members, bool enabled);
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
