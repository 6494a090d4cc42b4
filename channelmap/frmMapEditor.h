#pragma once
// The channel-map editor: edits table Cannel_Map one logical channel at a
// time. Every change goes to the table at once; closing the editor refreshes
// the main window and shows it again.

#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidgetItem;

namespace qzv {

class DropDownList;
class ListView;
class frmIcon;

class frmMapEditor final : public QWidget {
    Q_OBJECT
public:
    explicit frmMapEditor(QWidget* parent = nullptr);
    ~frmMapEditor() override;

    // The open editor, or null.
    static frmMapEditor* instance();

    // The editor's own operations.
    void LVW_Editor_Map();
    void Update_Controls();
    void Clear_Controls();
    void Find_Logical(int number);   // sets LogicalFound; throws DbError

    // Handlers.
    void lstLogical_Click();
    void lstPhysical_Click();
    void lvwEditorMap_ItemClick();
    void cboIconNum_DropDown();
    void cboIconNum_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdIcon_Click();
    void cmdExit_Click();

    // Puts "Select Number" back at the top of the icon-number list when it
    // was taken out, then selects it.
    void selectIconPlaceholder();
    // Selects the icon-number entry of a logo number, giving a number the list
    // does not offer an entry of its own.
    void selectIconNumber(int number);
    // The open logo picker, or null.
    frmIcon* picker() const;

    QFrame* fraEditor = nullptr;
    QGroupBox* fraLogical = nullptr;
    QGroupBox* fraPhysical = nullptr;
    QGroupBox* fraChannel = nullptr;
    QGroupBox* fraLabel = nullptr;
    QGroupBox* fraIcon = nullptr;
    QGroupBox* fraAttribute = nullptr;
    QListWidget* lstLogical = nullptr;
    QListWidget* lstPhysical = nullptr;
    QListWidget* lstMajor = nullptr;
    QListWidget* lstMinor = nullptr;
    QLineEdit* txtLabel = nullptr;
    DropDownList* cboIconNum = nullptr;
    QPushButton* cmdIcon = nullptr;
    QLineEdit* txtIcon = nullptr;
    QCheckBox* chkEncrypted = nullptr;
    QCheckBox* chkOSD = nullptr;
    QCheckBox* chkVideo = nullptr;
    ListView* lvwEditorMap = nullptr;
    QLabel* lblMappedCH = nullptr;
    QLabel* lblChannelEntries = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdExit = nullptr;

    bool EditorReady = false;
    bool FromListClick = false;
    bool LogicalFound = false;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    // The Logical, RF and Channel frames of the number lists.
    void buildNumberFrames();
    void buildLabelFrame();
    void buildIconFrame();
    void buildAttributeFrame();
    void layOutEditor();
    void Form_Load();
    void Form_Unload();
    std::optional<int> selectedLogical() const;
    // Selects the row of the list view that shows the selected logical number.
    QTreeWidgetItem* selectLogicalRow();

    QPointer<frmIcon> picker_;
};

// Opens the editor over a hidden main window (raises it when it is open).
void showMapEditor(QWidget& main);

} // namespace qzv
