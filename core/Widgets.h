#pragma once
// Small helpers for the windows.

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QAction;
class QGroupBox;
class QKeyEvent;
class QKeySequence;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;

class QMainWindow;

namespace qzv {

// Left = (screen width - window width) / 2, Top = (screen height - window height) / 2.
// A window not shown yet is centred as it is shown, at the size its layout gives it then.
void centreOnScreen(QWidget* window);
// A dialog built on a plain widget has no default button of its own: Return or
// Enter pressed outside its buttons clicks `button`. True when it did.
bool pressOnReturn(QKeyEvent* event, QPushButton* button);
// Nor does Escape cancel it: Escape without a modifier clicks `button`. True when it did.
bool pressOnEscape(QKeyEvent* event, QPushButton* button);
// Grows the window to the size its layout needs at its present width, word-wrapped
// texts included (the layout's own minimum leaves those out).
void growToLayout(QMainWindow* window);
// Shows the window and lets the window system expose it, so that it is
// painted before the caller blocks; waits timeoutMs at the most. False when
// the window was not exposed by then, or was closed meanwhile: the wait runs
// the event loop, so a window deleted on close may be gone afterwards.
bool showPainted(QWidget* window, int timeoutMs = 500);
// Gives the window the usual background of the windows (WindowBackground).
void useWindowBackground(QWidget* window);
// A length of the form design in twips as pixels at 100 % scale (15 twips a pixel).
constexpr int twips(int value) { return (value + 7) / 15; }

// Controls named as the program names them. A label shows its caption as plain text.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& tip = {});
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& caption, bool bold = false);
QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& caption);
QAction* makeAction(QMenu* menu, const char* name, const QString& caption, const QKeySequence& shortcut);
QAction* makeAction(QMenu* menu, const char* name, const QString& caption);
void setBold(QWidget* widget, bool bold);
// The command buttons' face colour of the main and installer windows, &H00DBEEF0&.
QPushButton* withButtonFace(QPushButton* button);

// Change handlers. The program's cascades expect a control's handler to run
// whenever its value is set, by the user or from code: for a list, a combo box
// or an option button even when the selection stays the same, for a check box
// only when it changes. Qt signals no change made while signals are blocked.
// onChange binds the handler to the user's own changes; the set... helpers set
// the value from code and then run it.
void onChange(QListWidget* list, std::function<void()> handler);         // another row selected by the user
void onChange(QComboBox* combo, std::function<void()> handler);          // entry picked by the user
void onChange(QAbstractButton* button, std::function<void()> handler);   // check box or option button clicked
// Runs the handler bound to the control, if any.
void runChangeHandler(QObject* control);

void setListIndex(QListWidget* list, int row);   // -1 leaves no row selected
void setComboIndex(QComboBox* combo, int index);
void setChecked(QAbstractButton* checkBox, bool checked);   // runs the handler only when the state changes
void selectOption(QRadioButton* option);

// A drop-down list that tells its owner before the list opens.
class DropDownList : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override;
};

// A one-line label for an outside text of any length: it never asks its layout
// for the text's width, so that a long text cannot widen the window; what does
// not fit ends in an ellipsis, and then the whole text is its tool tip.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget* parent = nullptr);
    void setFullText(const QString& text);
    const QString& fullText() const { return fullText_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showFitting();
    QString fullText_;
};

// A list view of keyed rows: "item click" comes for a row clicked by the user
// and for a keyboard move to another row, never for a selection made in code.
// The drop highlight marks one row independently of the selection.
class ListView : public QTreeWidget {
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;
    std::function<void(QTreeWidgetItem*)> onItemClick;

    QTreeWidgetItem* dropHighlight() const { return dropHighlight_; }
    void setDropHighlight(QTreeWidgetItem* item);   // null clears it
    // Selects the row (or none) without an item click.
    void selectRow(QTreeWidgetItem* item);
    QTreeWidgetItem* selectedRow() const;
    QTreeWidgetItem* rowWithText(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void paintHighlight(QTreeWidgetItem* item, bool on);
    QTreeWidgetItem* dropHighlight_ = nullptr;
};

// A window opened modeless over `owner`, one at a time: loaded into `loaded`
// when it is not loaded, then shown and brought to the front. It has no
// parent, so a dialog still open keeps the program running after the window
// that opened it is gone.
template <typename Window>
Window* showModeless(QPointer<Window>& loaded, QWidget* owner)
{
    if (!loaded) {
        loaded = new Window;
        if (owner && owner->screen() != loaded->screen()) {
            loaded->setScreen(owner->screen());
            centreOnScreen(loaded);
        }
    }
    loaded->show();
    loaded->raise();
    loaded->activateWindow();
    return loaded;
}

} // namespace qzv
