#pragma once
// The main window: channel list, transfer buttons, status strip, menus and
// the shutdown questions. Loaded once for the life of the program.

#include "core/MainView.h"
#include "core/Widgets.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidgetItem;
class QVBoxLayout;

namespace qzv {

class frmMain final : public QMainWindow, public MainView {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The loaded main window, or null.
    static frmMain* instance();

    // MainView
    void setPanel(const QString& key, const QString& text) override;
    QString panel(const QString& key) const override;
    int progressValue() const override;
    void setProgressValue(int value) override;
    int progressMaximum() const override;
    void setProgressRange(int minimum, int maximum) override;
    void enableTimer2() override;
    void stopTimer2() override;
    bool timer2Active() const override;
    void setPrintEnabled(bool enabled) override;
    void setWriteEnabled(bool enabled) override;
    void LVW_MAP() override;
    void Check_RML_Status() override;
    void setCmdFrameEnabled(bool enabled) override;
    QWidget* mainWidget() override;
    void showMainWindow() override;
    void hideMainWindow() override;
    QProgressBar* borrowProgressBar() override;
    QWidget* borrowStatusBar() override;
    void returnBars() override;

    // Menu handlers.
    void MnuNew_Click();
    void MnuOpen_Click();
    void MnuSave_Click();
    void MnuWrite_Click();
    void MnuExit_Click();
    void MnuInstall_Click();
    void MnuRXQ_Click();
    void MnuPort_Click();
    void MnuDate_Click();
    void MnuAbout_Click();
    void CmdSerialize_Click();

    // Channel-map handlers.
    void cmdGet_Channel_Map_Click();
    void cmdSend_Channel_Map_Click();
    void CmdLearn_Click();
    void cmdPrint_Click();
    void cmdEdit_Map_Click();
    void lvwChannelMap_ItemClick(QTreeWidgetItem* item);
    void lvwChannelMap_DblClick();

    // Controls, named as the program names them.
    QFrame* Frame7 = nullptr;
    ListView* lvwChannelMap = nullptr;
    QLabel* lblMappedCH = nullptr;
    QLabel* lblChannelEntries = nullptr;
    QLabel* lblRMLFile = nullptr;
    QLabel* lblRMLFileText = nullptr;
    QFrame* CmdFrame = nullptr;
    QPushButton* cmdGet_Channel_Map = nullptr;
    QPushButton* cmdSend_Channel_Map = nullptr;
    QPushButton* CmdLearn = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdEdit_Map = nullptr;
    QPushButton* CmdSerialize = nullptr;
    QProgressBar* Progressbar1 = nullptr;
    QFrame* fraStatusBar = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QTimer* Timer2 = nullptr;

    QMenu* MnuFile = nullptr;
    QAction* MnuNew = nullptr;
    QAction* MnuOpen = nullptr;
    QAction* MnuSave = nullptr;
    QAction* MnuWrite = nullptr;
    QAction* MnuExit = nullptr;
    QMenu* MnuConfigure = nullptr;
    QAction* MnuInstall = nullptr;
    QAction* MnuTV = nullptr;
    QAction* MnuRXQ = nullptr;
    QAction* MnuPort = nullptr;
    QAction* MnuDate = nullptr;
    QMenu* MnuHelp = nullptr;
    QAction* MnuAbout = nullptr;

    // Set by a row click since the list was last rebuilt.
    bool ItemClicked = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // Frame7 (list, labels, CmdFrame, progress bar), CmdFrame's buttons, the status strip.
    void buildChannelFrame(QWidget* central);
    void buildCmdFrame();
    void buildStatusStrip(QWidget* central);
    void buildMenus();
    void Form_Load();
    // The shutdown questions; true keeps the program running.
    bool Form_Unload();
    QLabel* panelLabel(const QString& key) const;
    // File > New by Check_RML_Status, kept apart from the transfer's hold on it.
    void setNewEnabled(bool enabled);

    QLabel* panelSettings_ = nullptr;
    QLabel* panelStatus_ = nullptr;
    QLabel* panelData_ = nullptr;
    QVBoxLayout* frameLayout_ = nullptr;
    QVBoxLayout* centralLayout_ = nullptr;
    // What Check_RML_Status and the resets allow File > New and File > Write.
};

} // namespace qzv
