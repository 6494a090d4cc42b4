#include "core/SerialPort.h"

#include "core/Dialogs.h"
#include "core/MSComm1.h"
#include "core/MainView.h"
#include "core/ProgramState.h"
#include "core/ServicedWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cmath>

#include <unistd.h>

namespace qzv {
namespace {

struct CommEventText {
    int code;
    const char* text;
    bool error;
};

constexpr CommEventText CommEventTexts[] = {
    {3, "Change in CTS Detected", false},
    {4, "Change in DSR Detected", false},
    {5, "Change in CD Detected", false},
    {6, "The Phone is Ringing", false},
    {7, "End of File Detected", false},
    {1001, "Break Received", true},
    {1002, "CTS Timeout", true},
    {1003, "DSR Timeout", true},
    {1004, "Framing Error", true},
    {1006, "Overrun Error", true},
    {1007, "Carrier Detect Timeout", true},
    {1008, "Receive Buffer Overflow", true},
    {1009, "Parity Error", true},
    {1010, "Transmit Buffer Full", true},
    {1011, "Error retrieving DCB", true},
};

// The leading numeric part of a text, 0 when it has none.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0.0;
}

// Counts the line errors reported so far: a wait that sees it change ends at once.
unsigned lineErrors = 0;

// The group that owns a device the user may not open, or "" when that is not why it failed.
QString groupToJoin(const MSComm1& comm, const QString& device)
{
    if (comm.openError() != QSerialPort::PermissionError || !QFileInfo::exists(device))
        return {};
    // A held lock fails with the same error on a device the user may use.
    if (::access(QFile::encodeName(device).constData(), R_OK | W_OK) == 0)
        return {};
    return QFileInfo(device).group();
}

} // namespace

QString openFailureLine(const QString& device, const QString& reason, const QString& groupToJoin)
{
    QString line = QStringLiteral("Device %1: %2.").arg(device, reason.isEmpty() ? QStringLiteral("it did not open")
                                                                                : reason);
    if (!groupToJoin.isEmpty())
        line += QStringLiteral(" Join the group \"%1\" that owns it (sudo usermod -aG %1 $USER), then log in again.")
                    .arg(groupToJoin);
    return line;
}

MSComm1& commPort()
{
    // Owned by the application so that it goes before the event dispatcher does.
    static QPointer<MSComm1> port;
    if (!port) {
        port = new MSComm1(QCoreApplication::instance());
        QObject::connect(port, &MSComm1::OnComm, port, [] { MSComm1_OnComm(); });
    }
    return *port;
}

int storedCommPort()
{
    QSettings settings;
    const QString stored = settings.value(QStringLiteral("Properties/CommPort"), QStringLiteral("1")).toString();
    // std::nearbyint rounds halves to even.
    return int(std::clamp(std::nearbyint(leadingNumber(stored)), 0.0, 17.0));
}

void Load_Port_Setting()
{
    // A number the component refuses keeps the present port.
    commPort().setCommPort(storedCommPort());
    mainView().setPanel(QStringLiteral("Settings"),
                        QStringLiteral("Settings: COM%1 %2").arg(commPort().CommPort()).arg(commPort().Settings()));
}

void checkCardDevice()
{
    const MSComm1& comm = commPort();
    const QString device = comm.devicePath(comm.CommPort());
    if (device == Program.CardDevice)
        return;
    // Another device may be another card: nothing written before is on it.
    Program.Edits.portChanged();
    Program.CardDevice = device;
}

bool Open_Port(const QString& action, int port)
{
    MSComm1& comm = commPort();
    const int remembered = comm.CommPort();
    auto failed = [&](const QString& why) {
        const MsgAnswer answer = msgBox(
            QStringLiteral("Unable to open COM %1. Check the port/cable connection.\r\n"
                           "Check for available COM Ports in Windows, Device Manager.\r\n%2")
                .arg(QString::number(comm.CommPort()), why),
            MsgButtons::RetryCancel, MsgIcon::None, QStringLiteral("COM Port Error"));
        return answer == MsgAnswer::Retry;
    };
    if (!comm.PortOpen()) {
        for (;;) {
            const bool selected = port <= 0 || comm.setCommPort(port);
            if (selected && comm.setPortOpen(true))
                break;
            const QString device = comm.devicePath(comm.CommPort());
            const QString why = selected ? openFailureLine(device, comm.errorString(), groupToJoin(comm, device))
                                         : QStringLiteral("COM %1 is not one of the ports COM1 to COM16.").arg(port);
            if (!failed(why)) {
                comm.setCommPort(remembered);
                return false;
            }
        }
    }
    if (action == QLatin1String("Open"))
        checkCardDevice();
    if (action == QLatin1String("Close") && comm.PortOpen())
        comm.setPortOpen(false);
    return true;
}

void MSComm1_OnComm()
{
    MSComm1& comm = commPort();
    const int code = comm.CommEvent();
    if (code == MSComm1::comEvReceive) {
        // Appended, not replaced: two chunks may arrive before anyone looks.
        const QByteArray chunk = comm.Input();
        if (!chunk.isEmpty()) {
            Program.InBuf += chunk;
            Program.Received = true;
        }
    } else if (code != 1) {   // 1, the send event, only starts the timer
        QString text = QStringLiteral("Unknown error or event");
        bool error = true;
        for (const CommEventText& entry : CommEventTexts) {
            if (entry.code == code) {
                text = QLatin1String(entry.text);
                error = entry.error;
            }
        }
        mainView().setPanel(QStringLiteral("Status"), QStringLiteral("Status: ") + text);
        if (error) {
            // The exchange that was waiting ends its wait as on a time-out, and
            // fails at its next write on the closed port.
            ++lineErrors;
            if (comm.PortOpen())
                Open_Port(QStringLiteral("Close"), 0);
            return;
        }
    }
    mainView().enableTimer2();
}

bool waitForComm(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& everyStep,
                 int stepMs)
{
    const unsigned lineErrorsBefore = lineErrors;
    // Connected after the receive event, so done() sees what it stored.
    servicedWait(
        &commPort(), &MSComm1::OnComm, [&] { return done() || lineErrors != lineErrorsBefore; }, timeoutMs,
        everyStep, stepMs);
    return done();
}

} // namespace qzv
