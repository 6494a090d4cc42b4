#pragma once
// A main view for tests without the main window: it keeps what it was told,
// the panels and the enabled state of the controls, in order where it matters.

#include "core/MainView.h"
#include "core/TransferGuard.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace qzv::test {

class RecordingMainView final : public MainView {
public:
    RecordingMainView()
    {
        connection_ = QObject::connect(&TransferGuard::instance(), &TransferGuard::runningChanged,
                                       [this](bool running) { transferEntries << !running; });
    }
    ~RecordingMainView() override { QObject::disconnect(connection_); }
    RecordingMainView(const RecordingMainView&) = delete;
    RecordingMainView& operator=(const RecordingMainView&) = delete;

    void setPanel(const QString& key, const QString& text) override
    {
        panels[key] = text;
        history[key] << text;
    }
    QString panel(const QString& key) const override { return panels.value(key); }
    int progressValue() const override { return value; }
    void setProgressValue(int v) override { value = v; }
    int progressMaximum() const override { return maximum; }
    void setProgressRange(int, int max) override { maximum = max; }
    void enableTimer2() override
    {
        timer = true;
        ++timerStarts;
    }
    void stopTimer2() override { timer = false; }
    bool timer2Active() const override { return timer; }
    void setPrintEnabled(bool enabled) override { print = enabled; }
    void setWriteEnabled(bool enabled) override { write = enabled; }
    void setCmdFrameEnabled(bool enabled) override { cmdFrame << enabled; }

    QHash<QString, QString> panels;
    QHash<QString, QStringList> history;   // every text each panel was given, in order
    int value = 0;
    int maximum = 30;
    bool timer = false;
    int timerStarts = 0;
    bool print = false;
    bool write = false;
    QList<bool> cmdFrame;          // every change of CmdFrame, in order
    QList<bool> transferEntries;   // the guarded entries enabled or not, at every change, in order

private:
    QMetaObject::Connection connection_;
};

} // namespace qzv::test
