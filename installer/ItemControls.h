#pragma once
// The controls each item group works on, typed. The window's builder fills
// them once from the controls it made for the catalogue, so no hook looks a
// control up by its name; a name the catalogue does not build fails the
// window's construction instead of the one path that would use it.

#include <QString>

#include <map>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QObject;
class QSlider;

namespace qzv {
class DropDownList;
}

namespace qzv::installer {

class CheckGroup;
class OptionGroup;

// Items 1, 22, 86, 97 and 110 of the simple families: their companions and
// the combo boxes their reset puts back on the first row.
struct FamilyControls {
    QComboBox* cboPM = nullptr;
    QLabel* lblPM = nullptr;
    QLabel* lblPMHrs = nullptr;
    QComboBox* cboMaxHours = nullptr;
    QLabel* lblMaxHrs = nullptr;
    QLabel* lblVHrs = nullptr;
    QComboBox* cboVideoMuteTime = nullptr;
    QLabel* lblSpkOut = nullptr;
    QLabel* lblLineOut = nullptr;
    QComboBox* cboPDelay = nullptr;
};

// The starting aux source (item 46) and what decides the sources it offers:
// the start channel (4), Auto CAM (40) and Wendix (93).
struct AuxSourceControls {
    OptionGroup* optStAuxSrce = nullptr;
    QComboBox* cboStartChannel = nullptr;
    OptionGroup* optAutoCAM = nullptr;
    OptionGroup* optWDX = nullptr;
};

// Items 4 and 104.
struct StartChannelControls {
    AuxSourceControls aux;
    QLabel* lblStartChannel = nullptr;
    QLabel* lblStartAux = nullptr;
    QComboBox* cboATSCMinor = nullptr;
    QLabel* lblStartMinor = nullptr;
};

// Items 119, 120, 121 and 122, and item 98's options, which the data channel greys.
struct DataChannelControls {
    QComboBox* cboDataChannel = nullptr;
    QLabel* lblDataChannel = nullptr;
    QSlider* sldPsdoPwrOff = nullptr;
    QCheckBox* chkPsdoPwrOff = nullptr;
    QComboBox* cboRFWakeHr = nullptr;
    QLabel* lblRFWakeHr = nullptr;
    QLabel* lblWakeColon = nullptr;
    QComboBox* cboRFWakeMin = nullptr;
    QLabel* lblRFWakeMin = nullptr;
    OptionGroup* optArdentra = nullptr;
};

// One volume item's slider, its range labels and the volume the television displays.
struct VolumeSlider {
    QSlider* slider = nullptr;
    QLabel* min = nullptr;
    QLabel* max = nullptr;
    QLabel* displayed = nullptr;
    QLabel* converted = nullptr;
};

// Items 7, 8 and 9.
struct VolumeControls {
    VolumeSlider start;
    VolumeSlider minimum;
    VolumeSlider maximum;
    QCheckBox* chkStartVol = nullptr;

    const VolumeSlider& of(int MenuNum) const { return MenuNum == 7 ? start : MenuNum == 8 ? minimum : maximum; }
};

// Items 20 and 27.
struct IrHospitalControls {
    OptionGroup* optIR = nullptr;
    QLabel* lblIRmode = nullptr;
    QComboBox* cboIRbed = nullptr;
    QLabel* lblIRbed = nullptr;
    QGroupBox* fraIRSpkr = nullptr;
    OptionGroup* optIRSpkr = nullptr;
    OptionGroup* optHosp = nullptr;
    QLabel* lblQirIRcodes = nullptr;
    QGroupBox* fraPillowSpkVolt = nullptr;
    QListWidget* lstPillowSpkVolt = nullptr;
    QGroupBox* fraHospSpkr = nullptr;
    OptionGroup* optHospSpkr = nullptr;
};

// An option with an extra box weighted into its value, the box in a frame of its own.
struct OptionBoxControls {
    OptionGroup* options = nullptr;
    QCheckBox* box = nullptr;
    QGroupBox* frame = nullptr;
};

// Items 35, 40, 42, 87 and 93; Auto CAM and Wendix also decide the starting aux source.
struct InputsControls {
    OptionBoxControls hdmi1;    // 35
    OptionBoxControls rgb1;     // 87
    OptionBoxControls wendix;   // 93
    CheckGroup* chkAutoInputs = nullptr;
    QLabel* lblAIS = nullptr;
    AuxSourceControls aux;

    const OptionBoxControls& of(int MenuNum) const { return MenuNum == 35 ? hdmi1 : MenuNum == 87 ? rgb1 : wendix; }
};

// Item 99.
struct BacklightControls {
    DropDownList* cboBacklight = nullptr;
    OptionGroup* optBacklight = nullptr;
    QLabel* lblBacklight = nullptr;
};

// Item 113.
struct PanelTypeControls {
    OptionGroup* optPanelType = nullptr;
    QCheckBox* chkKZBDisable = nullptr;
    QLineEdit* txtKZBDisable = nullptr;
};

// Items 49, 101 and 118.
struct AudioMenuControls {
    QComboBox* cboDisAudioMenu = nullptr;
    QCheckBox* chkDisAudioMenu = nullptr;
    QLabel* lblDisAudioMenu = nullptr;
    QLabel* lblBluetooth = nullptr;
    QLabel* lblPwrSave = nullptr;
};

struct ItemControls {
    FamilyControls family;
    DataChannelControls dataChannel;
    StartChannelControls startChannel;
    VolumeControls volume;
    IrHospitalControls irHospital;
    InputsControls inputs;
    BacklightControls backlight;
    PanelTypeControls panelType;
    AudioMenuControls audioMenu;
};

// The named controls the builder made, by object name.
class BuiltControls {
public:
    // Throws std::logic_error for a second control of the same name.
    void add(QObject* control);
    // The control of that name, or null.
    QObject* find(const QString& name) const;

private:
    std::map<QString, QObject*> controls_;
};

// Every group's controls from those built; throws std::logic_error naming a
// control that was not built or not of the class its group uses.
ItemControls collectItemControls(const BuiltControls& built);

} // namespace qzv::installer
