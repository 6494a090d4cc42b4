#include "installer/ItemGroups.h"

#include "installer/ItemGroupHooks.h"
#include "installer/frmInstall.h"

namespace qzv::installer {

void ItemGroupHook::bindHandlers(const Item& item) { bindFamilyHandler(window_, item); }

void ItemGroupHook::resetItem(const Item&) {}

void ItemGroupHook::loadItem(const Item& item, int value, const QString& optDisable)
{
    loadByKind(window_, item, value, optDisable);
}

std::unique_ptr<ItemGroupHook> makeItemGroupHook(ItemGroup group, frmInstall& window)
{
    switch (group) {
    case ItemGroup::DataChannel: return makeDataChannelHook(window);
    case ItemGroup::StartChannel: return makeStartChannelHook(window);
    case ItemGroup::Volume: return makeVolumeHook(window);
    case ItemGroup::IrHospital: return makeIrHospitalHook(window);
    case ItemGroup::Inputs: return makeInputsHook(window);
    case ItemGroup::Backlight: return makeBacklightHook(window);
    case ItemGroup::PanelType: return makePanelTypeHook(window);
    case ItemGroup::AudioMenu: return makeAudioMenuHook(window);
    case ItemGroup::Family: break;
    }
    return std::make_unique<ItemGroupHook>(window);
}

} // namespace qzv::installer
