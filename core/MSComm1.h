#pragma once
// The serial-port component: one port to the card, 9600 8N1 without
// handshaking, selected by port number. Port n is the device chosen for it in
// this run, else the device path stored under [Ports] COM<n> in the settings
// store, else /dev/ttyS<n-1>.
// OnComm is raised on the event loop: CommEvent 2 when bytes arrived, an
// error code when the line failed.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSerialPort>
#include <QString>

namespace qzv {

class MSComm1 final : public QObject {
    Q_OBJECT
public:
    static constexpr int comEvReceive = 2;
    // Base of the codes for the port's own errors, none of which the event table names.
    static constexpr int comEventPortError = 2000;

    explicit MSComm1(QObject* parent = nullptr);

    int CommPort() const { return commPort_; }
    // False for a number the component does not take (1 to 16) or while the port is open.
    bool setCommPort(int port);
    QString Settings() const { return QStringLiteral("9600,n,8,1"); }
    int Handshaking() const { return 0; }   // none

    bool PortOpen() const { return port_.isOpen(); }
    // False when the port cannot be opened; errorString() and openError() say why.
    bool setPortOpen(bool open);
    QString errorString() const { return errorString_; }
    QSerialPort::SerialPortError openError() const { return openError_; }

    // Writes each byte on its own, then hands the frame to the driver.
    // False when the port is not open.
    bool Output(const QByteArray& bytes);
    // Every byte waiting.
    QByteArray Input();
    // Drops what is waiting unread, also in the driver.
    void discardInput();

    int CommEvent() const { return commEvent_; }
    // Raises OnComm with the given event code.
    void raiseEvent(int code);

    // The device path of port n.
    QString devicePath(int port) const;
    // Port n uses `device` for the rest of this run, without storing it.
    void setDevicePath(int port, const QString& device);
    // The devices chosen for this run, by port number.
    const QHash<int, QString>& chosenDevices() const { return chosenDevices_; }
    void clearChosenDevices() { chosenDevices_.clear(); }
    // The device stored for port n, else /dev/ttyS<n-1>.
    static QString storedDevicePath(int port);

signals:
    void OnComm();

private:
    void portError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    int commPort_ = 1;
    int commEvent_ = 0;
    bool opening_ = false;
    QString errorString_;
    QSerialPort::SerialPortError openError_ = QSerialPort::NoError;
    QHash<int, QString> chosenDevices_;
};

} // namespace qzv
