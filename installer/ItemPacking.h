#pragma once
// The packing rules of the installer items whose one byte holds several
// controls. Plain functions, no widgets. A field whose control has no
// selection counts as 0, and a packed value is always a byte.

#include <optional>

namespace qzv::installer {

using Field = std::optional<int>;

// Clamped into 0..255.
int byteValue(int value);

// 20: bed row + 16 x scheme + 64 x speaker.
struct IrControl { int bedRow; int scheme; int speaker; };
int packIrControl(Field bedRow, Field scheme, Field speaker);
IrControl unpackIrControl(int value);
// Rows of the bed list for a scheme and the row selected after a scheme change.
int bedRowCount(int scheme, bool hospitalActive);
int bedRowAfterScheme(int scheme, bool hospitalActive);

// 27: mode + 16 x voltage + 64 x speakers.
struct HospitalMode { int mode; int voltage; int speakers; };
int packHospital(Field mode, Field voltage, Field speakers);
HospitalMode unpackHospital(int value);

// 35, 87, 93: option index + weight when the extra box is ticked.
int extraBoxWeight(int menuNum);
int packOptionWithBox(int menuNum, Field option, bool ticked);
struct OptionWithBox { int option; bool ticked; };
OptionWithBox unpackOptionWithBox(int menuNum, int value);

// 42: bit i for box i; "All Inputs" 0 unticked, 1 ticked, 2 grey.
int allInputsState(int value);

// 49: 2 x row + menu flag.
int packAudioMenu(Field row, bool disabled);
struct AudioMenu { int row; bool disabled; };
AudioMenu unpackAudioMenu(int value);

// 101, 118: first box + 2 x second box.
int packBoxPair(bool first, bool second);

// 113: panel type + 128 x flag.
int packPanelType(Field type, bool flag);
struct PanelType { int type; bool flag; };
PanelType unpackPanelType(int value);

// 99: a manual level 0..200 or a mode 201, 202, 255.
int backlightModeValue(int option);
// The mode option of a value from 201 up, or nothing.
Field backlightOption(int value);
enum class BacklightShown { Static, Dynamic };
BacklightShown backlightLevelKind(int level);

// 7, 8, 9: the volume as the television displays it, 0..100.
int displayedVolume(int position);
inline constexpr int LastVolume = 255;

// 121: the hour, 128 for "OFF".
inline constexpr int WakeOff = 128;
int packWakeHour(Field hour);

} // namespace qzv::installer
