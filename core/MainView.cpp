/*
 * mainView() returns the view given to setMainView, else a DetachedView that keeps panels,
 * progress and the timer flag in memory and ignores print and write enabling. The base MainView's
 * own defaults do nothing and hand back null widgets, so callers must allow for a null main
 * widget, progress bar or status bar.
 */
#include "core/MainView.h"

#include <QHash>

namespace qzv {
namespace {

class DetachedView final : public MainView {
public:
    void setPanel(const QString& key, const QString& text) override { panels_[key] = text; }
    QString panel(const QString& key) const override { return panels_.value(key); }
    int progressValue() const override { return value_; }
    void setProgressValue(int value) override { value_ = value; }
    int progressMaximum() const override { return maximum_; }
    // The minimum is dropped; only the maximum is kept, starting at 30.
    void setProgressRange(int, int maximum) override { maximum_ = maximum; }
    void enableTimer2() override { timer_ = true; }
    void stopTimer2() override { timer_ = false; }
    bool timer2Active() const override { return timer_; }
    void setPrintEnabled(bool) override {}
    void setWriteEnabled(bool) override {}

private:
    QHash<QString, QString> panels_;
    int value_ = 0;
    int maximum_ = 30;
    bool timer_ = false;
};

// Null until setMainView is called; setMainView(nullptr) returns to the detached view.
MainView* registered = nullptr;

} // namespace

void MainView::LVW_MAP() {}
void MainView::Check_RML_Status() {}
void MainView::setCmdFrameEnabled(bool) {}
QWidget* MainView::mainWidget() { return nullptr; }
void MainView::showMainWindow() {}
void MainView::hideMainWindow() {}
QProgressBar* MainView::borrowProgressBar() { return nullptr; }
QWidget* MainView::borrowStatusBar() { return nullptr; }
void MainView::returnBars() {}

MainView& mainView()
{
    // Made on first call and shared by every later call.
    static DetachedView detached;
    return registered ? *registered : detached;
}

void setMainView(MainView* view) { registered = view; }

} // namespace qzv
