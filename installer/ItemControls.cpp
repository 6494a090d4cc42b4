/*
 * Records each control the window builds under its object name, then looks those names up to give
 * each item group the control handles it works on. The take helper turns a name into a pointer of
 * the class a group uses and throws std::logic_error when the control is absent or of another
 * class, so a wrong name stops the window at build time. Every control must be added to
 * BuiltControls before collectItemControls runs. The auxiliary-source set is looked up once and
 * shared by the start-channel and input groups.
 */
#include "installer/ItemControls.h"

#include "core/Widgets.h"
#include "installer/ControlArrays.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <stdexcept>

namespace qzv::installer {
namespace {

// The built control of that name, of the class the group uses it as.
template <typename T>
T* take(const BuiltControls& built, const char* name)
{
    // find gives null for an unknown name, and dynamic_cast of null is null too, so the message
    // tests control to tell "was not built" from "is not of the class its item group uses".
    QObject* control = built.find(QLatin1String(name));
    auto* typed = dynamic_cast<T*>(control);
    if (!typed)
        throw std::logic_error(std::string("installer window: control ") + name +
                               (control ? " is not of the class its item group uses" : " was not built"));
    return typed;
}

// The four pointers follow the order AuxSourceControls takes them. optWDX is fetched here and
// again in the input group's third optionBoxControls, so both groups hold the same control.
AuxSourceControls auxSourceControls(const BuiltControls& b)
{
    return {take<OptionGroup>(b, "optStAuxSrce"), take<QComboBox>(b, "cboStartChannel"),
            take<OptionGroup>(b, "optAutoCAM"), take<OptionGroup>(b, "optWDX")};
}

// Each of the three volume sliders comes with its min, max, displayed and converted labels, named
// by the caller.
VolumeSlider volumeSlider(const BuiltControls& b, const char* slider, const char* min, const char* max,
                          const char* displayed, const char* converted)
{
    return {take<QSlider>(b, slider), take<QLabel>(b, min), take<QLabel>(b, max), take<QLabel>(b, displayed),
            take<QLabel>(b, converted)};
}

OptionBoxControls optionBoxControls(const BuiltControls& b, const char* options, const char* box, const char* frame)
{
    return {take<OptionGroup>(b, options), take<QCheckBox>(b, box), take<QGroupBox>(b, frame)};
}

} // namespace

// emplace leaves an existing entry in place and reports false, so a second control with the same
// object name throws instead of replacing the first.
void BuiltControls::add(QObject* control)
{
    const QString name = control->objectName();
    if (!controls_.emplace(name, control).second)
        throw std::logic_error("installer window: two controls named " + name.toStdString());
}

// Returns null rather than throwing, so take can word the error itself.
QObject* BuiltControls::find(const QString& name) const
{
    const auto found = controls_.find(name);
    return found == controls_.end() ? nullptr : found->second;
}

// Every lookup runs before the return, so one missing or mistyped control throws before any group
// gets a partial set of handles.
ItemControls collectItemControls(const BuiltControls& b)
{
    ItemControls c;
    c.family = {take<QComboBox>(b, "cboPM"),       take<QLabel>(b, "lblPM"),
                take<QLabel>(b, "lblPMHrs"),       take<QComboBox>(b, "cboMaxHours"),
                take<QLabel>(b, "lblMaxHrs"),      take<QLabel>(b, "lblVHrs"),
                take<QComboBox>(b, "cboVideoMuteTime"), take<QLabel>(b, "lblSpkOut"),
                take<QLabel>(b, "lblLineOut"),     take<QComboBox>(b, "cboPDelay")};
    c.dataChannel = {take<QComboBox>(b, "cboDataChannel"), take<QLabel>(b, "lblDataChannel"),
                     take<QSlider>(b, "sldPsdoPwrOff"),    take<QCheckBox>(b, "chkPsdoPwrOff"),
                     take<QComboBox>(b, "cboRFWakeHr"),    take<QLabel>(b, "lblRFWakeHr"),
                     take<QLabel>(b, "lblWakeColon"),      take<QComboBox>(b, "cboRFWakeMin"),
                     take<QLabel>(b, "lblRFWakeMin"),      take<OptionGroup>(b, "optArdentra")};
    // Fetched once and then copied into both startChannel and inputs.
    const AuxSourceControls aux = auxSourceControls(b);
    c.startChannel = {aux, take<QLabel>(b, "lblStartChannel"), take<QLabel>(b, "lblStartAux"),
                      take<QComboBox>(b, "cboATSCMinor"), take<QLabel>(b, "lblStartMinor")};
    c.volume = {volumeSlider(b, "sldStartVol", "lblStVolMin", "lblStVolMax", "lblStVolDisplayed", "lblStVolConverted"),
                volumeSlider(b, "sldMinVol", "lblMinVolMin", "lblMinVolMax", "lblMinVolDisplayed", "lblMinVolConverted"),
                volumeSlider(b, "sldMaxVol", "lblMaxVolMin", "lblMaxVolMax", "lblMaxVolDisplayed", "lblMaxVolConverted"),
                take<QCheckBox>(b, "chkStartVol")};
    c.irHospital = {take<OptionGroup>(b, "optIR"),          take<QLabel>(b, "lblIRmode"),
                    take<QComboBox>(b, "cboIRbed"),         take<QLabel>(b, "lblIRbed"),
                    take<QGroupBox>(b, "fraIRSpkr"),        take<OptionGroup>(b, "optIRSpkr"),
                    take<OptionGroup>(b, "optHosp"),        take<QLabel>(b, "lblQirIRcodes"),
                    take<QGroupBox>(b, "fraPillowSpkVolt"), take<QListWidget>(b, "lstPillowSpkVolt"),
                    take<QGroupBox>(b, "fraHospSpkr"),      take<OptionGroup>(b, "optHospSpkr")};
    c.inputs = {optionBoxControls(b, "optCOMPPort", "chkHPDHDMI1", "fraHPDHDMI1"),
                optionBoxControls(b, "optRearRGB", "chkRGBAutoAdj", "fraRGBAutoAdj"),
                optionBoxControls(b, "optWDX", "chkWDXScaler", "fraWDXScaler"),
                take<CheckGroup>(b, "chkAutoInputs"),
                take<QLabel>(b, "lblAIS"),
                aux};
    // The backlight combo must be a DropDownList rather than a plain QComboBox, or take throws.
    c.backlight = {take<DropDownList>(b, "cboBacklight"), take<OptionGroup>(b, "optBacklight"),
                   take<QLabel>(b, "lblBacklight")};
    c.panelType = {take<OptionGroup>(b, "optPanelType"), take<QCheckBox>(b, "chkKZBDisable"),
                   take<QLineEdit>(b, "txtKZBDisable")};
    c.audioMenu = {take<QComboBox>(b, "cboDisAudioMenu"), take<QCheckBox>(b, "chkDisAudioMenu"),
                   take<QLabel>(b, "lblDisAudioMenu"), take<QLabel>(b, "lblBluetooth"), take<QLabel>(b, "lblPwrSave")};
    return c;
}

} // namespace qzv::installer
