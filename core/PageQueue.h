#pragma once
// The page-write queue: table raw of the working database, one row per page
// to write, sent as 35-byte page-write frames.

#include "core/CardPages.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>

namespace qzv {

class Database;

inline constexpr int CardWritePage = 0xF3;

// Deletes every row of raw.
void Clear_Raw();
// Adds the page-57 row (page 57) or the status-page row (64, which becomes 63
// when the card keeps its status on page 63) from PageImage.
void Build_Raw_Status(int& page);
// The same row added to raw of `db`, the working database or a copy of it.
void appendRawStatus(Database& db, int& page);
// Appends a page-write row of 32 data bytes to raw (open on the working
// database); a byte without a value leaves its field empty.
void appendRawPage(Database& work, int page, std::span<const std::optional<std::uint8_t>, PageBytes> data);
// Table raw: Command, page, Data0 to Data31 and checksum, then the fields that
// name the model of a document's installer values (MenuItemZero, ChassisID;
// newest documents add HVMNVRAMVer). rawFields(n): the first n of them, the
// fields of a document whose raw has n.
inline const QString RawTable = QStringLiteral("raw");
QStringList rawFields(int count = RawFieldsWithNVRAM);
// How many fields raw has in this file: the generation of a document (RawFieldsWith...).
int rawFieldCount(Database& db);
struct RawModel {
    int MenuItemZero = 0;
    int ChassisID = 0;
    int HVMNVRAMVer = 255;
};
// The model that the last row of raw names, as a document keeps it beside
// its installer values; HVMNVRAMVer is read only withNVRAM (the field is
// there). Nothing when raw has no row.
std::optional<RawModel> lastRawModel(Database& db, bool withNVRAM);
// Fills checksum in every row.
void Raw_Checksum_Calc();
// Sends the queue row by row, each acknowledged; CommError set on failure.
void Send_Raw();

} // namespace qzv
