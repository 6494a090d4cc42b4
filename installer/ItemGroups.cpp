#include "installer/ItemGroups.h"

#include "installer/frmInstall.h"

namespace qzv::installer {

void ItemGroupHook::bindHandlers(const Item& item) { bindFamilyHandler(window_, item); }

void ItemGroupHook::resetItem(const Item&) {}

void ItemGroupHook::loadItem(const Item& item, int value, const QString& optDisable)
{
    loadByKind(window_, item, value, optDisable);
}

std::unique_ptr<ItemGroupHook> makeItemGroupHook(ItemGroup, frmInstall& window)
{
    // Every group keeps the family behaviour until its own hook is written.
    return std::make_unique<ItemGroupHook>(window);
}

} // namespace qzv::installer
