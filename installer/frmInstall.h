#pragma once
// The installer-menu window: one page per group of installer items on a tab
// strip, the Index page, the document labels and the transfer buttons. Built
// from the item catalogue; loaded afresh every time it is shown.

#include "installer/ControlArrays.h"
#include "installer/ItemCatalogue.h"
#include "core/WindowColours.h"
#include "core/WindowSwitcher.h"
#include "installer/ItemControls.h"
#include "installer/ItemGroups.h"
#include "installer/ItemWindow.h"

#include <QColor>
#include <QMainWindow>
#include <QPalette>

#include <array>
#include <map>
#include <memory>

class QAction;
class QFont;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;

namespace qzv {
struct InstallRow;
}

namespace qzv::installer {

// Colours of an Index-page entry.
namespace IndexColour {
inline const QColor Inactive = WindowBackground;   // the pages' own background
inline const QColor Changed(255, 176, 179);    // an active value that is not the default
inline const QColor AtDefault(241, 235, 220);
inline const QColor InactiveText(171, 171, 171);   // the system's application-workspace colour
} // namespace IndexColour

class frmInstall final : public QMainWindow, public ItemWindow {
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
    void Check_Default(int MenuNum) override;

    // ---- Bindings ----
    QObject* Get_Item_Control(int MenuNum) const override;
    // Stores the value in the item's row, marks the document changed.
    void Update_InsVal(int MenuNum, int Value);
    void storeItem(int MenuNum, int value) override;
    void fillBacklightList(int chassisId, int nvramVersion) override;

    // ---- Controls by number and by name ----
    QGroupBox* fraMenuItem(int MenuNum) const override;
    QLabel* imgDefault(int MenuNum) const override;
    QLineEdit* txtIndex(int MenuNum) const;
    QGroupBox* fraTab(int page) const { return pages_.at(page); }
    // By object name, for a look from outside; the window and its item groups hold theirs typed.
    OptionGroup* optionGroup(const QString& name) const;
    CheckGroup* checkGroup(const QString& name) const;
    template <typename T>
    T* control(const QString& name) const { return findChild<T*>(name); }

    // Index-page colours: active, inactive, and the entry's current background.
    void setIndexActive(int MenuNum) override;
    void setIndexInactive(int MenuNum) override;
    void setIndexColours(int MenuNum, const QColor& text, const QColor& background);
    void setIndexBackground(int MenuNum, const QColor& background) { setIndexColour(MenuNum, QPalette::Base, background); }
    QColor indexBackground(int MenuNum) const { return indexColour(MenuNum, QPalette::Base); }
    QColor indexTextColour(int MenuNum) const { return indexColour(MenuNum, QPalette::Text); }
    void greyItem(int MenuNum) override;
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
    // The window is left for another main window: closing it then unloads it alone.
    bool InstallSwitching = false;
    // The template maker has the card read or learned: no template load, no refresh.
    bool CreatingTemplate = false;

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
    void buildItemFrame(const Item& item, BuiltControls& built);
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
    ItemControls controls_;
    std::array<std::unique_ptr<ItemGroupHook>, ItemGroupCount> hooks_;
    int frontPage_ = 0;
    bool barsBorrowed_ = false;
};

// Configure > "QZV Installer Menu": shows the window, loaded afresh when it is
// not loaded; one at a time.
frmInstall* showInstallerWindow();

} // namespace qzv::installer
