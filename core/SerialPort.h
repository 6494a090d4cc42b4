#pragma once
// Serial port access: the port setting, opening and closing the port around
// each exchange, the receive event and the event-driven waits of the link.

#include <QString>

#include <functional>

namespace qzv {

class MSComm1;

// The one serial-port component of the process.
MSComm1& commPort();

// The port number kept in the settings store (its leading number, halves to
// even; 1 when nothing is stored). May be one the component refuses.
int storedCommPort();
// Takes the port number from the settings store and shows it in the "Settings" panel.
void Load_Port_Setting();
// The line that the "COM Port Error" box adds to its own text: the device, the
// system's reason and, when given, the group whose members may use the device.
QString openFailureLine(const QString& device, const QString& reason, const QString& groupToJoin = {});

// Makes sure the port is open (selecting Port first when Port > 0 and the port
// is closed); Action "Close" then closes it. False when the user gave up
// opening the port.
bool Open_Port(const QString& action, int port);
// Follows the device that the port leads to (Program.CardDevice): when it is no
// longer the one the card was last reached through, nothing is known to be on
// the card there (Program.Edits). Every transfer's open looks, and so does the
// question before a Read or Learn, which the port settings may have changed.
void checkCardDevice();
// The component's receive event: appends the bytes to InBuf, reports line
// events and errors in the "Status" panel, closes the port on an error and
// ends the wait that runs.
void MSComm1_OnComm();

// The link's serviced wait (core/ServicedWait): lets the event loop run until
// done() holds or timeoutMs have passed, sleeping in between, woken by the
// port's events and by a timer. A line error ends the wait at once, as the
// time-out would. Calls everyStep every stepMs while waiting. Returns done().
bool waitForComm(const std::function<bool()>& done, int timeoutMs,
                 const std::function<void()>& everyStep = {}, int stepMs = 1000);

} // namespace qzv
