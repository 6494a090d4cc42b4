#pragma once
// The installer window as its item groups reach it: the loading state, the
// loader of each editor kind and the procedures on captions, hidden members
// and rows, storing and marking, and an item's frame, marker and Index entry
// by number. The window implements the rest; the hooks know nothing else of it.

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QObject;
class QSlider;
class QString;

namespace qzv::installer {

struct Item;
class CheckGroup;
class OptionGroup;

class ItemWindow {
public:
    ItemWindow(const ItemWindow&) = delete;
    ItemWindow& operator=(const ItemWindow&) = delete;

    // ---- Loading state ----
    bool ControlsLoaded = false;
    bool ValuesShown = false;
    bool HideExtra20 = false;
    bool HideExtra27 = false;
    bool HideExtra35 = false;
    bool HideExtra87 = false;
    bool HideExtra93 = false;
    bool HideExtra113 = false;
    // The hide-extra flag that loading keeps for the item, or null.
    bool* hideExtraFlag(int MenuNum);

    // ---- Loader procedures ----
    void Load_Option(int MenuNum, int Value, OptionGroup* Group, const QString& OptDisable);
    void Load_Check(int MenuNum, int Value, CheckGroup* Group, const QString& OptDisable);
    void Load_Slider(int MenuNum, int Value, QSlider* Slider);
    void Load_List(int MenuNum, int Value, QListWidget* List);
    // The combo-box branch of the loader as the families need it.
    void Load_Combo(const Item& item, int Value, QComboBox* Combo);
    static void Set_Option_Captions(OptionGroup* Group, const QString& OptCaption);
    static void Set_Option_Captions(CheckGroup* Group, const QString& OptCaption);
    static void Hide_Options(OptionGroup* Group, const QString& OptDisable, bool& HideExtra);
    static void Hide_Options(CheckGroup* Group, const QString& OptDisable, bool& HideExtra);
    static void Set_List_Items(QListWidget* List, const QString& OptCaption);
    static void Remove_List_Items(QListWidget* List, const QString& OptDisable);
    static void Remove_List_Items(QComboBox* List, const QString& OptDisable);
    static void Set_Options_State(const QString& Mode, OptionGroup* Group);
    static void Set_Options_State(const QString& Mode, CheckGroup* Group);
    static std::optional<int> Get_Option_Index(const OptionGroup* Group);
    static std::optional<int> Get_List_ItemData(const QListWidget* List);
    // Shows the combo box's row with this text and runs its handler; no row
    // selected when there is none.
    static void showComboText(QComboBox* combo, const QString& text);
    // Selects the row and runs the handler; no row when the index is out of range.
    static void selectComboRow(QComboBox* combo, int row);

    // ---- What the window does for the items ----
    // The item's editor (OptionGroup, CheckGroup, QComboBox, QListWidget or
    // QSlider), or null for an item without one.
    virtual QObject* Get_Item_Control(int MenuNum) const = 0;
    // The handler rule's last step: store and mark only while the controls show the table.
    virtual void storeItem(int MenuNum, int value) = 0;
    // Marks one item (or every item for 0) that differs from its default.
    virtual void Check_Default(int MenuNum) = 0;
    // Puts the rows of the backlight list for the model.
    virtual void fillBacklightList(int chassisId, int nvramVersion) = 0;
    virtual QGroupBox* fraMenuItem(int MenuNum) const = 0;
    virtual QLabel* imgDefault(int MenuNum) const = 0;
    virtual void setIndexActive(int MenuNum) = 0;
    virtual void setIndexInactive(int MenuNum) = 0;
    // Grey an item: frame disabled, marker hidden, Index entry inactive.
    virtual void greyItem(int MenuNum) = 0;

protected:
    ItemWindow() = default;
    ~ItemWindow() = default;
};

} // namespace qzv::installer
