#pragma once
// The appliance window: the current document on the left with the copy
// buttons and the region templates, the configuration list on the right with
// its file commands, the appliance transfers and the appliance's address.
// Loaded afresh each time it is shown and unloaded when it is left.

#include "appliance/RXQTransfer.h"
#include "core/Widgets.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidgetItem;

namespace qzv {

struct RXQListItem;

class frmRXQ final : public QMainWindow, public RXQTransferView {
    Q_OBJECT
public:
    explicit frmRXQ(QWidget* parent = nullptr);
    ~frmRXQ() override;

    // The loaded appliance window, or null.
    static frmRXQ* instance();
    // How long a copied item or label stays bold; the window does not respond meanwhile.
    static inline double HighlightSeconds = 1.0;

    // The key of the list item last clicked or double-clicked.
    int SelChassis = 0;
    int SelVersion = 0;
    int SelPage = 0;

    // Refresh of the left-hand labels and of the right-hand controls.
    void Update_Current_Settings();
    void Update_RXQ_Controls() override;
    // ApplianceView
    void LVW_RXQFile() override;
    QStringList listTexts() override;
    // RXQTransferView
    void disableSelectionButtons() override;
    void showToolBusy() override;
    void setFirmwareVersion(const QString& text) override;
    void resetBroadcastRate() override;

    // Menus.
    void MnuNew_Click();
    void MnuOpen_Click();
    void MnuSave_Click();
    void MnuExit_Click();
    void MnuMain_Click();
    void MnuInstall_Click();
    void MnuRXQIPAddr_Click();
    void MnuAbout_Click();
    // Label and address-box events.
    void lblMappedCH_DblClick();
    void lblChannelEntries_DblClick();
    void lblInstall_DblClick();
    void txtRXQIPAddr_Click();
    void txtRXQIPAddr_DblClick();

    // The configuration list.
    void lvwRXQFile_ItemClick(QTreeWidgetItem* item);
    // The item under the pointer; none when the double-click hit empty space.
    void lvwRXQFile_DblClick(QTreeWidgetItem* item);
    void cmdNew_RXQ_Click();
    void cmdDelete_RXQ_Click();

    // The copies.
    void cmdCopy_From_Cannel_Map_Click();
    void cmdCopy_To_Cannel_Map_Click();
    void cmdCopy_From_Install_Click();
    void cmdCopy_To_Install_Click();

    // The region templates.
    void cboRegion_Click();
    void cboDefaultTemplates_DropDown();
    void cboDefaultTemplates_Click();
    void cmdDefault_Click();

    // The .rxq file.
    void cmdOpen_RXQ_Click();
    void cmdSave_RXQ_Click();

    // The appliance transfers through the outside tool and the address dialog.
    void cmdWrite_RXQ_Click();
    void cmdRead_RXQ_Click();
    void cmdDateTime_Click();
    void cmdBroadcastRate_Click();
    void cmdRXQFirmware_Click();
    void chkDST_Click();
    void cboBroadcastRate_DropDown();
    void cboBroadcastRate_Click();
    void showAddressDialog();

    // Controls, named as the program names them.
    QFrame* Frame1 = nullptr;
    QLabel* lblRMLFile = nullptr;
    QLabel* lblRMLFileText = nullptr;
    QGroupBox* fraChannelMap = nullptr;
    QLabel* lblChannelEntries = nullptr;
    QLabel* lblMappedCH = nullptr;
    QPushButton* cmdCopy_From_Cannel_Map = nullptr;
    QPushButton* cmdCopy_To_Cannel_Map = nullptr;
    QFrame* Frame3 = nullptr;
    QGroupBox* fraInstallerMenu = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblInstall = nullptr;
    QPushButton* cmdCopy_From_Install = nullptr;
    QPushButton* cmdCopy_To_Install = nullptr;
    QGroupBox* fraDefault = nullptr;
    QLabel* lblRegion = nullptr;
    QComboBox* cboRegion = nullptr;
    QLabel* lblChassis = nullptr;
    DropDownList* cboDefaultTemplates = nullptr;
    QPushButton* cmdDefault = nullptr;
    QLabel* lblTemplateNote = nullptr;

    QGroupBox* fraRXQFileCommands = nullptr;
    QLabel* lblRXQConfigList = nullptr;
    ListView* lvwRXQFile = nullptr;
    QPushButton* cmdDelete_RXQ = nullptr;
    QGroupBox* fraRXQFile = nullptr;
    QPushButton* cmdNew_RXQ = nullptr;
    QPushButton* cmdOpen_RXQ = nullptr;
    QPushButton* cmdSave_RXQ = nullptr;
    QGroupBox* fraRXQFileTransfer = nullptr;
    QPushButton* cmdWrite_RXQ = nullptr;
    QPushButton* cmdRead_RXQ = nullptr;
    QGroupBox* fraRXQClock = nullptr;
    QLabel* lblRXQClock = nullptr;
    QLabel* lblDST = nullptr;
    QCheckBox* chkDST = nullptr;
    QPushButton* cmdDateTime = nullptr;
    QGroupBox* fraBroadcastRate = nullptr;
    QLabel* lblBroadcastRate = nullptr;
    DropDownList* cboBroadcastRate = nullptr;
    QPushButton* cmdBroadcastRate = nullptr;
    QGroupBox* fraRXQFirmware = nullptr;
    ElidedLabel* lblFWver = nullptr;
    QPushButton* cmdRXQFirmware = nullptr;

    QGroupBox* fraIPAddr = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* txtRXQIPAddr = nullptr;
    QLabel* lblRXQtftp = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* lblDHCPNote = nullptr;

    QMenu* MnuFile = nullptr;
    QAction* MnuNew = nullptr;
    QAction* MnuOpen = nullptr;
    QAction* MnuSave = nullptr;
    QAction* MnuExit = nullptr;
    QMenu* MnuConfigure = nullptr;
    QAction* MnuMain = nullptr;
    QAction* MnuInstall = nullptr;
    QAction* MnuTV = nullptr;
    QAction* MnuRXQIPAddr = nullptr;
    QMenu* MnuHelp = nullptr;
    QAction* MnuAbout = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend void closeApplianceWindow();

    void buildControls();
    // The left-hand frames, of the current document.
    void buildChannelMapFrame();
    void buildInstallerMenuFrame();
    void buildTemplateFrame();
    // The right-hand frames: the configuration list with the frames of its
    // file and its transfer, the appliance's clock, broadcast rate and
    // firmware, and the appliance's address.
    void buildConfigurationFrame();
    void buildFileFrames();
    void buildApplianceFrames();
    void buildAddressFrame();
    void buildMenus();
    void connectHandlers();
    void Form_Load();
    // True keeps the window (the shutdown was cancelled).
    bool Form_Unload();
    // The items built from the staging table take the place of those shown, then the controls follow them.
    void showList(const QList<RXQListItem>& items);
    QTreeWidgetItem* itemWithKey(const QString& key) const;
    void highlightItem(const QString& key);
    void blinkLabels(std::initializer_list<QLabel*> labels);

    bool closingItself_ = false;
    // The list shown was read from the staging table at least once.
    bool listRead_ = false;
};

// Loads the appliance window (afresh, when it is not loaded) and shows it.
frmRXQ* showApplianceWindow();

} // namespace qzv
