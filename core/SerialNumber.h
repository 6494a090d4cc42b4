#pragma once
// The card's serial number: seven bytes of page 185 holding an eight-digit
// number YWWDUUUU (year digit, week, day, unit number in two halves), a zero
// byte and a one's-complement checksum. A byte of 255 is unset. Only cards
// that keep their status on page 63 take it.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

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

// ---- On the card ----

// The status read both transfers begin with: false when the link failed, or
// when the card keeps its status on page 64 (refused with a box). It leaves
// the status page in PageImage, which a write sends back around the block.
bool cardTakesSerialNumber();
// Reads page 185 into PageImage; its block, or nothing when the link failed.
std::optional<SerialNumberBlock> Read_Serial();
// Writes page 185: the block of a typed entry, the rest of the page as
// PageImage holds it. False, with a box and nothing sent, when the entry is
// not a number above 0; otherwise CommError tells how the write went.
bool writeSerialNumber(const QString& entry);
// The end of either transfer: the status panels emptied, the progress bar at 0.
void endSerialNumberTransfer();

} // namespace qzv
