/*
 * Wraps one QSerialPort as a numbered-port component. The constructor fixes the line to 9600 8N1
 * with no flow control and routes the port's readyRead and error signals into raiseEvent, which
 * stores a code in commEvent_ before emitting OnComm. setCommPort picks the number while the port
 * is closed; setPortOpen resolves that number to a device path, opens it and records why an open
 * failed. Output, Input and discardInput act only while the port is open.
 */
#include "core/MSComm1.h"

#include <QSettings>

namespace qzv {

MSComm1::MSComm1(QObject* parent) : QObject(parent)
{
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    // Never software flow control: 0x11 and 0x13 are ordinary bytes here.
    port_.setFlowControl(QSerialPort::NoFlowControl);
    // Every readyRead becomes event 2; Input then takes the waiting bytes.
    connect(&port_, &QSerialPort::readyRead, this, [this] { raiseEvent(comEvReceive); });
    connect(&port_, &QSerialPort::errorOccurred, this, &MSComm1::portError);
}

bool MSComm1::setCommPort(int port)
{
    // Refusing while open keeps CommPort equal to the device actually open.
    if (port < 1 || port > 16 || port_.isOpen())
        return false;
    commPort_ = port;
    return true;
}

// A device chosen for this run wins over the stored one.
QString MSComm1::devicePath(int port) const { return chosenDevices_.value(port, storedDevicePath(port)); }

void MSComm1::setDevicePath(int port, const QString& device) { chosenDevices_.insert(port, device); }

QString MSComm1::storedDevicePath(int port)
{
    QSettings settings;
    // For port 3 with nothing stored, this gives /dev/ttyS2.
    return settings.value(QStringLiteral("Ports/COM%1").arg(port), QStringLiteral("/dev/ttyS%1").arg(port - 1))
        .toString();
}

bool MSComm1::setPortOpen(bool open)
{
    if (!open) {
        port_.close();
        return true;
    }
    // Already open gives true without reopening.
    if (port_.isOpen())
        return true;
    port_.setPortName(devicePath(commPort_));
    // A failed open is answered by the caller, not as a line event.
    opening_ = true;
    const bool opened = port_.open(QIODevice::ReadWrite);
    opening_ = false;
    errorString_ = opened ? QString() : port_.errorString();
    openError_ = opened ? QSerialPort::NoError : port_.error();
    // Clearing the error means a later failure is not reported as this open's.
    port_.clearError();
    return opened;
}

bool MSComm1::Output(const QByteArray& bytes)
{
    if (!port_.isOpen())
        return false;
    for (char byte : bytes) {
        // Stops at the first byte not taken and returns false; the bytes before it have already
        // been written.
        if (port_.write(&byte, 1) != 1)
            return false;
    }
    port_.flush();
    return true;
}

QByteArray MSComm1::Input() { return port_.isOpen() ? port_.readAll() : QByteArray(); }

void MSComm1::discardInput()
{
    if (port_.isOpen()) {
        port_.readAll();
        port_.clear(QSerialPort::Input);
    }
}

void MSComm1::raiseEvent(int code)
{
    commEvent_ = code;
    emit OnComm();
}

void MSComm1::portError(QSerialPort::SerialPortError error)
{
    // NoError follows every good open; a pty refuses the modem lines, which
    // this port never needs.
    if (error == QSerialPort::NoError || error == QSerialPort::UnsupportedOperationError || opening_)
        return;
    // Each error becomes 2000 plus its QSerialPort enum value.
    raiseEvent(comEventPortError + int(error));
}

} // namespace qzv
