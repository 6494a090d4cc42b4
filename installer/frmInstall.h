#pragma once
// The installer-menu window: one page per group of installer items on a tab
// strip, the Index page, the document labels and the transfer buttons. Built
// from the item catalogue; loaded afresh every time it is shown.

#include "installer/ControlArrays.h"
#include "installer/ItemCatalogue.h"
#include "core/WindowSwitcher.h"
#include "installer/ItemGroups.h"

#include <QColor>
#include <QMainWindow>
#include <QPalette>

#include <array>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSlider;
class QTabBar;

namespace qzv {
struct InstallRow;
}

namespace qzv::installer {

// Colours of an Index-page entry.
namespace IndexColour {
inline const QColor Inactive(227, 220, 200);   // the pages' own background
inline const QColor Changed(255, 176, 179);    // an active value that is not the default
inline const QColor AtDefault(241, 235, 220);
inline const QColor InactiveText(171, 171, 171);   // the system's application-workspace colour
} // namespace IndexColour

class frmInstall final : public QMainWindow {
    Q_OBJECT
public:
    // Form_Load: builds the window from the catalogue, borrows the main
    // window's bars and loads the values of table Install.
    explicit frmInstall(QWidget* parent = nullptr);
    ~frmInstall() override;

    // The loaded installer window, or null.
    static frmInstall* instance();

    // ---- Public operations of the window ----
    void Load_Control_Value();
    void Update_Status();
    // Marks one item (or every item for 0) that differs from its default.
    void Check_Default(int MenuNum);

    // ---- Bindings ----
    // The item's editor (OptionGroup, CheckGroup, QComboBox, QListWidget or
    // QSlider), or null for an item without one.
    QObject* Get_Item_Control(int MenuNum) const;
    // Stores the value in the item's row, marks the document changed.
    void Update_InsVal(int MenuNum, int Value);
    static std::optional<int> Get_Option_Index(const OptionGroup* Group);
    static std::optional<int> Get_List_ItemData(const QListWidget* List);
    // The handler rule's last step: store and mark only while the controls show the table.
    void storeItem(int MenuNum, int value);

    // ---- Loader procedures (used by the item groups) ----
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
    // The hide-extra flag that loading keeps for the item, or null.
    bool* hideExtraFlag(int MenuNum);
    // Puts the rows of the backlight list for the model.
    void fillBacklightList(int chassisId, int nvramVersion);
    // Shows the combo box's row with this text and runs its handler; no row
    // selected when there is none.
    static void showComboText(QComboBox* combo, const QString& text);
    // Selects the row and runs the handler; no row when the index is out of range.
    static void selectComboRow(QComboBox* combo, int row);

    // ---- Controls by name ----
    QGroupBox* fraMenuItem(int MenuNum) const;
    QLabel* imgDefault(int MenuNum) const;
    QLineEdit* txtIndex(int MenuNum) const;
    QGroupBox* fraTab(int page) const { return pages_.at(page); }
    OptionGroup* optionGroup(const QString& name) const;
    CheckGroup* checkGroup(const QString& name) const;
    template <typename T>
    T* control(const QString& name) const { return findChild<T*>(name); }

    // Index-page colours: active, inactive, and the entry's current background.
    void setIndexActive(int MenuNum);
    void setIndexInactive(int MenuNum);
    void setIndexColours(int MenuNum, const QColor& text, const QColor& background);
    void setIndexBackground(int MenuNum, const QColor& background) { setIndexColour(MenuNum, QPalette::Base, background); }
    QColor indexBackground(int MenuNum) const { return indexColour(MenuNum, QPalette::Base); }
    QColor indexTextColour(int MenuNum) const { return indexColour(MenuNum, QPalette::Text); }
    // Grey an item: frame disabled, marker hidden, Index entry inactive.
    void greyItem(int MenuNum);
    // The page frame in front (0..8).
    int pageInFront() const { return frontPage_; }
    void bringToFront(int page);

    // ---- Event handlers ----
    void tabRTF_Click();
    void txtIndex_Click(int Index);
    void MnuNew_Click();
    void MnuOpen_Click();
    void MnuSave_Click();
    void MnuExit_Click();
    void MnuMain_Click();
    void MnuRXQ_Click();
    void MnuPort_Click();
    void MnuAbout_Click();
    void MnuAutoTemp_Click();
    // The transfer, template and IR remote access buttons.
    void cmdGet_Installer_Click();
    void cmdSend_Installer_Click();
    void cmdLearn_Click();
    void cmdTemplate_Click();
    void cmdLoop_Mode_Click();

    // ---- Window state ----
    bool LoopModeOff = true;
    // The template maker has the card read or learned: no template load, no refresh.
    bool CreatingTemplate = false;
    bool ControlsLoaded = false;
    bool ValuesShown = false;
    bool HideExtra20 = false;
    bool HideExtra27 = false;
    bool HideExtra35 = false;
    bool HideExtra87 = false;
    bool HideExtra93 = false;
    bool HideExtra113 = false;

    // ---- Controls, named as the program names them ----
    QTabBar* tabRTF = nullptr;
    QFrame* fraInstallStatus = nullptr;
    QLabel* lblChassisText = nullptr;
    QLabel* lblRMLFileText = nullptr;
    QFrame* cmdFrame = nullptr;
    QPushButton* cmdTemplate = nullptr;
    QPushButton* cmdLoop_Mode = nullptr;
    QPushButton* cmdSend_Installer = nullptr;
    QPushButton* cmdGet_Installer = nullptr;
    QPushButton* cmdLearn = nullptr;
    QFrame* fraStatusBar = nullptr;

    QMenu* MnuFile = nullptr;
    QAction* MnuNew = nullptr;
    QAction* MnuOpen = nullptr;
    QAction* MnuSave = nullptr;
    QAction* MnuExit = nullptr;
    QMenu* MnuConfigure = nullptr;
    QAction* MnuMain = nullptr;
    QAction* MnuTV = nullptr;
    QAction* MnuRXQ = nullptr;
    QAction* MnuPort = nullptr;
    QMenu* MnuHelp = nullptr;
    QMenu* MnuTroubleshooting = nullptr;
    QAction* MnuAutoTemp = nullptr;
    QAction* MnuAbout = nullptr;

    ItemGroupHook& hook(ItemGroup group) const { return *hooks_.at(static_cast<int>(group)); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPages();
    void buildItemFrame(const Item& item);
    void buildIndexPage();
    void buildStatusArea();
    void buildMenus();
    void layoutPages();
    int frameWidth(const QGroupBox* frame) const;
    QFont normalFont() const;
    void Form_Load();
    // Returns Cancel.
    bool Form_Unload();
    void borrowBars();
    void switchTo(MainWindowKind kind);
    void giveBarsBack();

    // Runs the transfer with this window as its view.
    bool readCard();
    bool learnCard();
    void installerDefaults();
    void createTemplate();
    // One item's marker and Index entry by Check_Default's three cases.
    void markItem(const InstallRow& row, bool withTextColour);

    // One colour of the item's Index entry (Text or Base); nothing for an item without one.
    void setIndexColour(int MenuNum, QPalette::ColorRole role, const QColor& colour);
    QColor indexColour(int MenuNum, QPalette::ColorRole role) const;

    void resetItem(const Item& item, const InstallRow& row);
    void loadItem(const Item& item, const InstallRow& row);

    std::array<QGroupBox*, PageCount> pages_{};
    std::map<int, QGroupBox*> frames_;
    std::map<int, QLabel*> markers_;
    std::map<int, QLineEdit*> entries_;
    std::map<int, QObject*> editors_;
    std::array<std::unique_ptr<ItemGroupHook>, ItemGroupCount> hooks_;
    int frontPage_ = 0;
    bool barsBorrowed_ = false;
};

// Configure > "QZV Installer Menu": shows the window, loaded afresh when it is
// not loaded; one at a time.
frmInstall* showInstallerWindow();

} // namespace qzv::installer
