#pragma once
// What the plain modules (card link, resets, transfers) need of the main
// window: its status panels, progress bar, status timer and the two controls
// that the channel-map reset disables. The main window registers itself;
// without one (tests of plain logic) a silent view stands in.

#include <QString>

class QWidget;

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

    // The progress bar and the status bar, which the installer window borrows
    // while it is shown; null without a main window.
    virtual QWidget* progressBarWidget() { return nullptr; }
    virtual QWidget* statusBarWidget() { return nullptr; }
    // Takes both bars back to their places, the progress range 0..30 again.
    virtual void returnBars() {}
    // Shows the main window with its channel list and labels refreshed.
    virtual void showMainWindow() {}
    virtual void hideMainWindow() {}
    // Unloads the main window, which asks its shutdown questions first;
    // CancelExit tells whether the user cancelled.
    virtual void unloadMainWindow() {}
};

// The registered view, or a silent stand-in that remembers what it was told.
MainView& mainView();
void setMainView(MainView* view);

} // namespace qzv
