/*
 * A modeless dialog for the serial port: a COM1–COM16 choice with an editable device path for it,
 * and the line settings, echo and flow control, shown disabled as read from the shared MSComm1
 * object. Choosing a port or typing a device tries it at once through Open_Port, then shows the
 * port and device the component actually kept. PortEventsArmed keeps the dialog's own changes to
 * the lists from starting those tries, and stops them re-entering while a try is under way. OK
 * stores the component's present state in QSettings and updates the main view's panel; Cancel puts
 * back the stored port. Both close, which deletes the dialog, and showPortSettings keeps at most
 * one open.
 */
#include "core/frmProperties.h"

#include "core/MSComm1.h"
#include "core/MainView.h"
#include "core/SerialPort.h"
#include "core/TransferGuard.h"
#include "core/Widgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qzv {
namespace {

// Becomes null once WA_DeleteOnClose deletes the dialog, so the next showPortSettings builds a
// fresh one.
QPointer<frmProperties> loadedProperties;

const QStringList Speeds = {"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",   "14400",
                            "19200", "28800", "38400", "56000", "57600", "115200", "128000", "256000"};
const QStringList DataBits = {"4", "5", "6", "7", "8"};
const QStringList Parities = {"Even", "Odd", "None", "Mark", "Space"};
const QStringList StopBits = {"1", "1.5", "2"};

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QComboBox* makeList(QWidget* parent, const char* name)
{
    return named(new QComboBox(parent), name);   // not editable: a drop-down list
}

// The line settings, shown but not for editing.
QGroupBox* disabledFrame(QWidget* parent, const char* name, const QString& caption)
{
    QGroupBox* frame = makeFrame(parent, name, caption);
    frame->setEnabled(false);
    return frame;
}

// Options are exclusive through one button group. Each one's position in the vector, its group id
// and its "Index" property are the same number; all share the object name.
std::vector<QRadioButton*> makeOptions(QGroupBox* frame, const char* name, const QStringList& captions)
{
    std::vector<QRadioButton*> options;
    auto* group = new QButtonGroup(frame);
    auto* layout = new QVBoxLayout(frame);
    for (const QString& caption : captions) {
        QRadioButton* option = named(new QRadioButton(caption, frame), name);
        option->setProperty("Index", int(options.size()));
        group->addButton(option, int(options.size()));
        layout->addWidget(option);
        options.push_back(option);
    }
    return options;
}

// An absent text gives -1: no entry is shown.
void selectText(QComboBox* list, const QString& text) { list->setCurrentIndex(list->findText(text)); }

} // namespace

frmProperties::frmProperties(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmProperties"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Communication Port Properties"));

    tabSettings = named(new QTabWidget(this), "tabSettings");
    fraSettings = named(new QWidget, "fraSettings");

    Label1 = named(new QLabel(QStringLiteral("&Port:"), fraSettings), "Label1");
    cboPort = makeList(fraSettings, "cboPort");
    Label1->setBuddy(cboPort);
    lblDevice = named(new QLabel(QStringLiteral("&Device:"), fraSettings), "lblDevice");
    cboDevice = named(new QComboBox(fraSettings), "cboDevice");
    // NoInsert keeps a typed path out of the list of found ports.
    cboDevice->setEditable(true);
    cboDevice->setInsertPolicy(QComboBox::NoInsert);
    cboDevice->setMinimumContentsLength(18);
    cboDevice->setToolTip(QStringLiteral("The device this port stands for: a serial port found on this computer, "
                                         "or type its path"));
    lblDevice->setBuddy(cboDevice);
    cmdOK = named(new QPushButton(QStringLiteral("OK"), fraSettings), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), fraSettings), "cmdCancel");
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(true);

    Frame1 = disabledFrame(fraSettings, "Frame1", QStringLiteral("Maximum Speed"));
    cboSpeed = makeList(Frame1, "cboSpeed");
    (new QVBoxLayout(Frame1))->addWidget(cboSpeed);

    fraConnection = disabledFrame(fraSettings, "fraConnection", QStringLiteral("Connection Preferences"));
    cboDataBits = makeList(fraConnection, "cboDataBits");
    cboParity = makeList(fraConnection, "cboParity");
    cboStopBits = makeList(fraConnection, "cboStopBits");
    auto* connection = new QFormLayout(fraConnection);
    connection->addRow(QStringLiteral("Data Bits:"), cboDataBits);
    connection->addRow(QStringLiteral("Parity:"), cboParity);
    connection->addRow(QStringLiteral("Stop Bits:"), cboStopBits);

    Frame7 = disabledFrame(fraSettings, "Frame7", QStringLiteral("&Echo"));
    optEcho = makeOptions(Frame7, "optEcho", {QStringLiteral("Off"), QStringLiteral("On")});
    Frame5 = disabledFrame(fraSettings, "Frame5", QStringLiteral("&Flow Control"));
    optFlow = makeOptions(Frame5, "optFlow",
                          {QStringLiteral("None"), QStringLiteral("Xon/Xoff"), QStringLiteral("RTS"),
                           QStringLiteral("Xon/RTS")});

    auto* port = new QHBoxLayout;
    port->addWidget(Label1);
    port->addWidget(cboPort);
    port->addSpacing(12);
    port->addWidget(lblDevice);
    port->addWidget(cboDevice, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(port);
    left->addWidget(Frame1);
    left->addWidget(fraConnection);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(Frame7);
    right->addWidget(Frame5);
    right->addStretch();
    auto* frames = new QHBoxLayout;
    frames->addLayout(left);
    frames->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* settings = new QVBoxLayout(fraSettings);
    settings->addLayout(frames);
    settings->addLayout(buttons);
    (new QVBoxLayout(this))->addWidget(tabSettings);

    // currentIndexChanged also comes for changes made in code, even for the first item added,
    // hence the PortEventsArmed guard in cboPort_Click.
    connect(cboPort, &QComboBox::currentIndexChanged, this, [this] { cboPort_Click(); });
    connect(cboDevice, &QComboBox::activated, this, &frmProperties::deviceChosen);
    // Both signals can arrive for one choice; deviceChosen returns early for a device already in
    // use, so the second does nothing.
    connect(cboDevice->lineEdit(), &QLineEdit::editingFinished, this, &frmProperties::deviceChosen);
    connect(cmdOK, &QPushButton::clicked, this, &frmProperties::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmProperties::cmdCancel_Click);

    Form_Load();
}

// adjustSize comes before centring, so the window is centred at its final size.
void frmProperties::Form_Load()
{
    // The tab's client area holds the frame.
    tabSettings->addTab(fraSettings, QStringLiteral("Properties"));
    fraSettings->raise();
    // A port chosen under a transfer would close the card's port in mid-transfer.
    guardArea(fraSettings);
    Show_Port_Settings();
    adjustSize();
    centreOnScreen(this);
    cboPort->setFocus(Qt::OtherFocusReason);
}

void frmProperties::keyPressEvent(QKeyEvent* event)
{
    // A plain widget has no default button, so Return and Escape are mapped to OK and Cancel here.
    if (!pressOnReturn(event, cmdOK) && !pressOnEscape(event, cmdCancel))
        QWidget::keyPressEvent(event);
}

void frmProperties::selectPort(int port)
{
    // Port n maps to index n-1 within the list and otherwise to -1. Port 3 shows "COM3"; 0 or 17
    // show nothing.
    cboPort->setCurrentIndex(port >= 1 && port <= cboPort->count() ? port - 1 : -1);
}

void frmProperties::showDevice()
{
    const QSignalBlocker blocker(cboDevice);
    cboDevice->setEditText(commPort().devicePath(commPort().CommPort()));
}

void frmProperties::Show_Port_Settings()
{
    const MSComm1& comm = commPort();
    // Disarmed while filling: the first COM item added makes index 0 current and would otherwise
    // try opening COM1.
    PortEventsArmed = false;
    for (int port = 1; port <= 16; ++port)
        cboPort->addItem(QStringLiteral("COM%1").arg(port));
    {
        const QSignalBlocker blocker(cboDevice);
        for (const QSerialPortInfo& found : QSerialPortInfo::availablePorts()) {
            cboDevice->addItem(found.systemLocation());
            const QString about = QStringList{found.description(), found.manufacturer()}.join(QLatin1Char(' '));
            cboDevice->setItemData(cboDevice->count() - 1, about.trimmed(), Qt::ToolTipRole);
        }
    }
    showDevice();
    cboSpeed->addItems(Speeds);
    cboDataBits->addItems(DataBits);
    cboParity->addItems(Parities);
    cboStopBits->addItems(StopBits);
    selectPort(comm.CommPort());

    // Fields by position are speed, parity, data bits and stop bits. The parity letter's place in
    // "eonms" follows the order of Parities. "9600,n,8,1" selects 9600, None, 8 and 1. An
    // upper-case or longer parity field selects nothing.
    const QStringList fields = comm.Settings().split(QLatin1Char(','));
    selectText(cboSpeed, fields.value(0));
    selectText(cboDataBits, fields.value(2));
    selectText(cboStopBits, fields.value(3));
    const QString parity = fields.value(1);
    const int parityIndex = parity.size() == 1 ? int(QStringLiteral("eonms").indexOf(parity)) : -1;
    cboParity->setCurrentIndex(parityIndex);

    const std::size_t flow = std::size_t(comm.Handshaking());
    // A handshaking value past the four options leaves none checked.
    if (flow < optFlow.size())
        optFlow[flow]->setChecked(true);
    // Echo always shows Off, and OK always stores "0".
    optEcho[0]->setChecked(true);
    PortEventsArmed = true;
}

void frmProperties::cboPort_Click()
{
    if (!PortEventsArmed)
        return;
    PortEventsArmed = false;
    // Opened as a test and closed again; Cancel in the port-error box keeps the previous port.
    Open_Port(QStringLiteral("Close"), cboPort->currentIndex() + 1);
    // Shows the port the component holds after the try, which may not be the one picked.
    selectPort(commPort().CommPort());
    showDevice();
    PortEventsArmed = true;
}

void frmProperties::deviceChosen()
{
    MSComm1& comm = commPort();
    const QString device = cboDevice->currentText().trimmed();
    // Nothing is tried while disarmed, for an empty path, for the device already set, or while the
    // port is open.
    if (!PortEventsArmed || device.isEmpty() || device == comm.devicePath(comm.CommPort()) || comm.PortOpen())
        return;
    PortEventsArmed = false;
    comm.setDevicePath(comm.CommPort(), device);
    // Tried as a port from the list is; the device stays chosen whatever the answer.
    Open_Port(QStringLiteral("Close"), 0);
    showDevice();
    PortEventsArmed = true;
}

void frmProperties::cmdOK_Click()
{
    const MSComm1& comm = commPort();
    {
        QSettings settings;
        settings.beginGroup(QStringLiteral("Properties"));
        // The component's present state is stored, not what the lists show.
        settings.setValue(QStringLiteral("CommPort"), QString::number(comm.CommPort()));
        settings.setValue(QStringLiteral("Settings"), comm.Settings());
        settings.setValue(QStringLiteral("Handshaking"), QString::number(comm.Handshaking()));
        settings.setValue(QStringLiteral("Echo"), QStringLiteral("0"));
        settings.endGroup();
        // Each device path chosen in this dialog is kept under its port number, as Ports/COMn. The
        // list is cleared afterwards, so the next opening starts with none.
        for (auto chosen = comm.chosenDevices().cbegin(); chosen != comm.chosenDevices().cend(); ++chosen)
            settings.setValue(QStringLiteral("Ports/COM%1").arg(chosen.key()), chosen.value());
    }
    commPort().clearChosenDevices();
    // For example "Settings: COM1 9600,n,8,1".
    mainView().setPanel(QStringLiteral("Settings"),
                        QStringLiteral("Settings: COM%1 %2").arg(comm.CommPort()).arg(comm.Settings()));
    close();
}

void frmProperties::cmdCancel_Click()
{
    // A stored number the component refuses keeps the present port, as at start-up.
    commPort().setCommPort(storedCommPort());
    // Device paths chosen in this dialog are dropped without being stored.
    commPort().clearChosenDevices();
    close();
}

frmProperties* showPortSettings(QWidget* owner) { return showModeless(loadedProperties, owner); }

} // namespace qzv
