/*
 * Gives the base hook its defaults, forwarding handler binding and loading to the family functions
 * and making reset a no-op, and builds each group's hook from that group's slice of the controls.
 * Groups override only what they need and may call these defaults, as the start-channel hook does
 * for loading.
 */
#include "installer/ItemGroups.h"

#include "installer/ItemControls.h"
#include "installer/ItemGroupHooks.h"

namespace qzv::installer {

void ItemGroupHook::bindHandlers(const Item& item) { bindFamilyHandler(window_, item); }

void ItemGroupHook::resetItem(const Item&) {}

void ItemGroupHook::loadItem(const Item& item, int value, const QString& optDisable)
{
    loadByKind(window_, item, value, optDisable);
}

std::unique_ptr<ItemGroupHook> makeItemGroupHook(ItemGroup group, ItemWindow& window, const ItemControls& controls)
{
    switch (group) {
    case ItemGroup::DataChannel: return makeDataChannelHook(window, controls.dataChannel);
    case ItemGroup::StartChannel: return makeStartChannelHook(window, controls.startChannel);
    case ItemGroup::Volume: return makeVolumeHook(window, controls.volume);
    case ItemGroup::IrHospital: return makeIrHospitalHook(window, controls.irHospital);
    case ItemGroup::Inputs: return makeInputsHook(window, controls.inputs);
    case ItemGroup::Backlight: return makeBacklightHook(window, controls.backlight);
    case ItemGroup::PanelType: return makePanelTypeHook(window, controls.panelType);
    case ItemGroup::AudioMenu: return makeAudioMenuHook(window, controls.audioMenu);
    case ItemGroup::Family: return makeFamilyHook(window, controls.family);
    }
    // A group value outside the listed cases gets the base hook with family behaviour only.
    return std::make_unique<ItemGroupHook>(window);
}

} // namespace qzv::installer
