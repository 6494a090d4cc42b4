#pragma once
// The logo picker: the logo catalogue as an alphabetical tree of names with
// their pictures. Reports the chosen logo to the window that opened it (the
// channel-map editor, which stays usable behind it) through its signals.

#include <QWidget>

#include <optional>

class QKeyEvent;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qzv {

class frmIcon final : public QWidget {
    Q_OBJECT
public:
    explicit frmIcon(QWidget& owner);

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

signals:
    // OK: the logo number (when the choice starts with one) and its name.
    void logoChosen(std::optional<int> number, const QString& name);
    // Cancel: no logo.
    void logoCleared();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    // Brings the editor to the front and closes the picker.
    void backToEditor();

    QWidget& owner_;
};

} // namespace qzv
