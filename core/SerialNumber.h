#pragma once
// The card's serial number: seven bytes of page 185 holding an eight-digit
// number YWWDUUUU (year digit, week, day, unit number in two halves), a zero
// byte and a one's-complement checksum. A byte of 255 is unset.

#include "core/CardPages.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qzv {

inline constexpr int SerialNumberOffset = 22;   // first byte of the block within the page
inline constexpr int SerialNumberLength = 7;

using SerialNumberBlock = std::array<std::uint8_t, SerialNumberLength>;

// The value of the longest leading decimal number of a text, leading blanks
// skipped; 0 when the text does not begin with a digit.
long long leadingDigitsValue(const QString& text);

// The block for a typed entry: characters 1, 2-3, 4, 5-6 and 7-8, each by
// its leading value (missing characters count as 0), then 0 and the checksum.
SerialNumberBlock serialNumberBlock(const QString& entry);

// The block as the window shows it: unset bytes read as zero.
struct SerialNumberText {
    QString year;
    QString week;
    QString day;
    QString unit;   // two two-digit halves
};
SerialNumberText serialNumberText(const SerialNumberBlock& block);

} // namespace qzv
