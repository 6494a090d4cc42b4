#pragma once
// The port settings dialog: the user picks the serial port (COM1 to COM16);
// the line settings of the port are shown but cannot be changed. OK stores
// the port in the settings store, Cancel returns to the stored one. Beside the
// port the dialog shows the device it stands for, which the user may pick from
// the serial ports found or type; OK stores it under "Ports".

#include <QWidget>

#include <vector>

class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qzv {

class frmProperties final : public QWidget {
    Q_OBJECT
public:
    explicit frmProperties(QWidget* parent = nullptr);

    void Show_Port_Settings();
    void cboPort_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The user picked or typed a device for the chosen port: it is used from now on and tried.
    void deviceChosen();

    QTabWidget* tabSettings = nullptr;
    QWidget* fraSettings = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboPort = nullptr;
    QLabel* lblDevice = nullptr;
    QComboBox* cboDevice = nullptr;   // editable: the serial ports found, or a typed path
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QGroupBox* Frame1 = nullptr;
    QComboBox* cboSpeed = nullptr;
    QGroupBox* fraConnection = nullptr;
    QComboBox* cboDataBits = nullptr;
    QComboBox* cboParity = nullptr;
    QComboBox* cboStopBits = nullptr;
    QGroupBox* Frame7 = nullptr;
    std::vector<QRadioButton*> optEcho;
    QGroupBox* Frame5 = nullptr;
    std::vector<QRadioButton*> optFlow;

    // False while the window sets the port list itself.
    bool PortEventsArmed = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    // Selects the port's entry; a number without one leaves the list without a selection.
    void selectPort(int port);
    // Shows the device of the port set on the component.
    void showDevice();
};

// Configure > Port Settings: the dialog, modeless over `owner`; one at a time.
frmProperties* showPortSettings(QWidget* owner);

} // namespace qzv
