#pragma once
// One hook per group of installer items whose editors pack several controls
// into one value or act on each other. The window calls the hook of an item's
// group to bind the item's handlers, for the item's own reset, to load an
// active item's value and once after the loader's walk. The base class gives
// the family behaviour: the handler and loader of the item's kind.
//
// At every load each item with an editor is reset (its frame disabled, marker
// hidden, members captioned, visible, disabled and cleared, or its box
// disabled, then resetItem); an active item with a value is then loaded
// (loadItem, then its frame enabled). An active item without a value (Null)
// is not given to loadItem: its editor is enabled and left without a
// selection. Lists (77, 96) are refilled with their OptCaption and OptDisable
// applied before loadItem. Handlers store through ItemWindow::storeItem,
// which stores and marks only while ControlsLoaded is set. Each hook is given
// the typed controls of its group (ItemControls.h) when the window is built.

#include "installer/ItemCatalogue.h"

#include <QString>

#include <memory>

namespace qzv::installer {

class ItemWindow;
struct ItemControls;

class ItemGroupHook {
public:
    explicit ItemGroupHook(ItemWindow& window) : window_(window) {}
    virtual ~ItemGroupHook() = default;
    ItemGroupHook(const ItemGroupHook&) = delete;
    ItemGroupHook& operator=(const ItemGroupHook&) = delete;

    // Connects the change handlers of the item's editor and companions.
    virtual void bindHandlers(const Item& item);
    // The item's own reset, after the reset of its kind.
    virtual void resetItem(const Item& item);
    // Shows an active item's value; optDisable is "" for Null.
    virtual void loadItem(const Item& item, int value, const QString& optDisable);
    // After the walk, when installer values are present, with ControlsLoaded
    // still False. Called for the groups in the order start channel, IR and
    // hospital, data channel, then the others.
    virtual void afterWalk() {}

protected:
    ItemWindow& window() const { return window_; }

private:
    ItemWindow& window_;
};

std::unique_ptr<ItemGroupHook> makeItemGroupHook(ItemGroup group, ItemWindow& window, const ItemControls& controls);

// The simple families (ItemFamilies.cpp): the change handler of the item's
// kind and value rule, and the loader of its kind.
void bindFamilyHandler(ItemWindow& window, const Item& item);
void loadByKind(ItemWindow& window, const Item& item, int value, const QString& optDisable);
// The number at the start of a text, 0 when it starts with no digit.
int leadingNumber(const QString& text);

} // namespace qzv::installer
