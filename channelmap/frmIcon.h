#pragma once
// The logo picker: the logo catalogue as an alphabetical tree of names with
// their pictures. Hands the chosen logo back to the channel-map editor, which
// opened it and stays usable behind it.

#include <QWidget>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qzv {

class frmMapEditor;

class frmIcon final : public QWidget {
    Q_OBJECT
public:
    explicit frmIcon(frmMapEditor& editor);

    void Tree_View_Load();

    // Handlers.
    void TvwAlphaIcon_NodeClick(QTreeWidgetItem* node);
    void TvwAlphaIcon_DblClick();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    QTreeWidget* TvwAlphaIcon = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    // The text of the node last clicked.
    QString IconSel;

private:
    void buildControls();
    void Form_Load();
    // Brings the editor to the front and closes the picker.
    void backToEditor();

    frmMapEditor& editor_;
};

} // namespace qzv
