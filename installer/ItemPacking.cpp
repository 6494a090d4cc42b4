/*
 * Packs and unpacks the multi-control bytes of the installer items; every packer reads missing or
 * negative fields as 0 and clamps the sum into a byte, and each unpacker masks only the bits its
 * fields use.
 */
#include "installer/ItemPacking.h"

#include <algorithm>
#include <cmath>

namespace qzv::installer {
namespace {

// A missing or negative field becomes 0.
int orZero(Field field) { return std::max(0, field.value_or(0)); }

} // namespace

int byteValue(int value) { return std::clamp(value, 0, 255); }

int packIrControl(Field bedRow, Field scheme, Field speaker)
{
    return byteValue(orZero(bedRow) + 16 * orZero(scheme) + 64 * orZero(speaker));
}

// Masks four bits of bed row, two of scheme and one of speaker, so 83 unpacks to 3, 1 and 1.
IrControl unpackIrControl(int value) { return {value & 15, (value >> 4) & 3, (value >> 6) & 1}; }

int bedRowCount(int scheme, bool hospitalActive)
{
    switch (scheme) {
    case 0: return hospitalActive ? 2 : 1;
    case 1: return 9;
    default: return 8;
    }
}

int bedRowAfterScheme(int scheme, bool hospitalActive) { return scheme == 0 && hospitalActive ? 1 : 0; }

int packHospital(Field mode, Field voltage, Field speakers)
{
    return byteValue(orZero(mode) + 16 * orZero(voltage) + 64 * orZero(speakers));
}

// The speakers field keeps two bits, unlike item 20's speaker.
HospitalMode unpackHospital(int value) { return {value & 3, (value >> 4) & 3, (value >> 6) & 3}; }

// Item 87 weights its box 16; every other item weights it 4.
int extraBoxWeight(int menuNum) { return menuNum == 87 ? 16 : 4; }

int packOptionWithBox(int menuNum, Field option, bool ticked)
{
    return byteValue(orZero(option) + (ticked ? extraBoxWeight(menuNum) : 0));
}

OptionWithBox unpackOptionWithBox(int menuNum, int value)
{
    // The encoding has one bit for the box; higher bits of its field mean nothing.
    return {value & 3, ((value / extraBoxWeight(menuNum)) & 1) != 0};
}

// 0 gives 0, 255 gives 1, any other value 2.
int allInputsState(int value) { return value == 0 ? 0 : value == 255 ? 1 : 2; }

int packAudioMenu(Field row, bool disabled) { return byteValue(2 * orZero(row) + (disabled ? 1 : 0)); }

// 11 unpacks to row 5 with the flag set.
AudioMenu unpackAudioMenu(int value) { return {(value >> 1) & 7, (value & 1) != 0}; }

int packBoxPair(bool first, bool second) { return (first ? 1 : 0) | (second ? 2 : 0); }

int packPanelType(Field type, bool flag) { return byteValue(orZero(type) + (flag ? 128 : 0)); }

PanelType unpackPanelType(int value) { return {value & 7, ((value >> 7) & 1) != 0}; }

// Option 0 maps to 201, 1 to 202, anything else to 255; backlightOption below inverts this.
int backlightModeValue(int option) { return option == 0 ? 201 : option == 1 ? 202 : 255; }

Field backlightOption(int value)
{
    switch (value) {
    case 201: return 0;
    case 202: return 1;
    case 255: return 2;
    default: return std::nullopt;
    }
}

// Levels up to 100 count as static, higher as dynamic.
BacklightShown backlightLevelKind(int level) { return level <= 100 ? BacklightShown::Static : BacklightShown::Dynamic; }

// Scales slider 0..63 to 0..100 with rounding: 63 gives 100, 32 gives 51.
int displayedVolume(int position) { return static_cast<int>(std::lround(position * 100.0 / 63.0)); }

// No hour stores WakeOff; any hour is clamped into a byte.
int packWakeHour(Field hour) { return hour ? byteValue(*hour) : WakeOff; }

} // namespace qzv::installer
