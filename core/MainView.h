#pragma once
// What the plain modules and the other windows need of the main window: its
// status panels, progress bar, status timer, list and document labels, the
// controls a transfer or a reset disables, and its bars, lent to another main
// window. The main window registers itself; without one (tests of plain
// logic) a silent view stands in.

#include <QString>

class QWidget;
class QProgressBar;

namespace qzv {

class MainView {
public:
    virtual ~MainView() = default;
    // Panels keyed "Settings", "Status", "Data".
    virtual void setPanel(const QString& key, const QString& text) = 0;
    virtual QString panel(const QString& key) const = 0;
    virtual int progressValue() const = 0;
    virtual void setProgressValue(int value) = 0;
    virtual int progressMaximum() const = 0;
    virtual void setProgressRange(int minimum, int maximum) = 0;
    // Timer2: the 2-second status-clearing timer. Starting a running timer lets it run on.
    virtual void enableTimer2() = 0;
    virtual void stopTimer2() = 0;
    virtual bool timer2Active() const = 0;
    virtual void setPrintEnabled(bool enabled) = 0;
    virtual void setWriteEnabled(bool enabled) = 0;

    // The rest does nothing unless the view is a window.
    // The channel list, refilled from Cannel_Map.
    virtual void LVW_MAP();
    // The document labels and the enabled state of File > New, File > Write and Print.
    virtual void Check_RML_Status();
    // The transfer buttons' frame CmdFrame.
    virtual void setCmdFrameEnabled(bool enabled);

    // The main window itself (null for the silent view), e.g. as a dialog's parent.
    virtual QWidget* mainWidget();
    virtual void showMainWindow();
    virtual void hideMainWindow();

    // The progress bar Progressbar1 and the status strip fraStatusBar, lent to
    // another main window, which puts them in its own layout; returnBars puts
    // them back in their places. Null for the silent view.
    virtual QProgressBar* borrowProgressBar();
    virtual QWidget* borrowStatusBar();
    virtual void returnBars();
};

// The registered view, or a silent stand-in that remembers what it was told.
MainView& mainView();
void setMainView(MainView* view);

} // namespace qzv
