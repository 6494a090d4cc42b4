#pragma once
// The channel map in its two forms: rows of table Cannel_Map, and the card's
// channel image in PageImage, one 13-byte record per channel from byte 0 of
// card page 0. No widgets: the appliance window converts with these too.

#include "core/ChannelRow.h"
#include "core/Database.h"

#include <QString>

#include <array>
#include <cstdint>

namespace qzv {

inline constexpr int ChannelRecordSize = 13;

using ChannelRecord = std::array<std::uint8_t, ChannelRecordSize>;

// Record bytes of a row: attribute bits, bit 4 set, 12-bit logical number,
// RF/major/minor, label padded with NULs and cut at 7, logo.
ChannelRecord encodeChannelRecord(const ChannelRow& row);
// Row of record bytes; logo 254 reads as 0; logo_text is left empty.
ChannelRow decodeChannelRecord(const ChannelRecord& record);

// "E", "O", "EO", ... from byte 0 (" " for none), and the bits of such a text
// (exact, case-sensitive; anything else is 0).
QString attribOfByte(std::uint8_t byte0);
std::uint8_t attribBits(const QString& attrib);

// A label as the lists show it: up to its first NUL, blanks trimmed.
QString labelForDisplay(const QString& label);

// Tells the user that the working database could not be read or written;
// `outcome`, a sentence with a leading blank, what the document holds now.
void reportChannelMapStoreFailure(const DbError& error, const QString& outcome = {});

// Sets ImageBytes to 13 x Channels and returns the last channel page.
int Calc_Pages(int Channels);

// Appends a row to Cannel_Map for each of the records 1 to ChannelCount of
// the image. A record whose logical number is already taken is dropped and
// the user is told how many were; ChannelCount then is the number of rows in
// the table. A ChannelCount outside 0 to 141 stores nothing, and so do logo
// names that cannot be looked up in defaults.mdb. Returns false when nothing
// was converted (refused; or a data-store or lookup failure, reported).
bool Channel_Map_In();
// Writes the records of all rows of Cannel_Map, in ascending Logical order,
// into PageImage from index 0. Refuses (returns false, writes nothing) a table
// of more than 141 rows; a data-store failure is reported and returns false.
bool Channel_Map_Out();
// What the last channel page carries after the image: 255, or the bytes that
// PageImage holds there, the caller having read that page into its place.
enum class LastPageRest { Filled, AsRead };
// Appends the page-write rows of channel pages 0 to the last channel page to
// table raw, from PageImage and ChannelCount. Refuses a ChannelCount outside
// 0 to 141 (no row added); a data-store failure is reported. False on either.
bool Build_Raw_Channel_Map(LastPageRest rest = LastPageRest::Filled);

} // namespace qzv
