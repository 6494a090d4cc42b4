#pragma once
// The staging table RXQ of RXQ.mdb: the appliance configuration list, one row
// per 32-byte card page of a profile. A profile is named by the key of its
// first row and holds only the rows of its own key range:
//   channel map    (0, 255, pages 0 to the last channel page) and the summary (0, 255, 64)
//   installer      (chassis, version, pages 58 to 61)
//   TV             (chassis, version, pages 142 and 143)
// No widgets: the appliance window and the appliance transfers call these.

#include "core/CardPages.h"
#include "core/DataFiles.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace qzv {

inline constexpr int MapChassis = 0;
inline constexpr int MapVersion = 255;
// The summary row carries the status page; its count byte holds the channel count.
inline constexpr int SummaryPage = StatusPage;
inline constexpr int SummaryCountByte = StatusChannelCountByte;

struct RXQRow {
    int ChassisID = 0;
    int HVMNVRAMVer = 0;
    int page = 0;
    // An empty byte is an installer item that had no value.
    std::array<std::optional<int>, PageBytes> Data{};
    int checksum = 0;

    bool operator==(const RXQRow&) const = default;
};

// (NOT (ChassisID + HVMNVRAMVer + page + the data bytes)) AND 255, an empty byte as 0.
int rowChecksum(const RXQRow& row);

// A list item's key: the chassis, version and page of its profile's first row.
struct ProfileKey {
    int chassis = 0;
    int version = 0;
    int page = 0;

    QString text() const;   // "0 255 64"
    // Three decimal numbers joined by single blanks, else nothing.
    static std::optional<ProfileKey> parse(const QString& key);
    bool operator==(const ProfileKey&) const = default;
};

inline const ProfileKey MapKey{MapChassis, MapVersion, SummaryPage};

// The pages of the profile that a row with this page starts; empty for a
// page that starts no profile.
struct PageRange {
    int first = 0;
    int last = -1;
    bool contains(int page) const { return page >= first && page <= last; }
};
QList<PageRange> profilePages(int startPage);

// Every row, in the order of index Chassis (chassis, version, page). Throws DbError.
QList<RXQRow> readRXQRows();
// The rows of one key range, in page order. Throws DbError.
QList<RXQRow> readProfileRows(const ProfileKey& key);
// Appends rows in one transaction: all or none. A value outside 0..255, or a
// key already in the table, throws DbError and adds nothing.
void insertRXQRows(const QList<RXQRow>& rows);
// Replaces every row by `rows` in one transaction, then sets the flags as
// Clear_RXQ_Table does; a failure throws DbError and leaves the rows and the
// flags as they were.
void replaceRXQRows(const QList<RXQRow>& rows);

// Replaces the profile of `key` by `rows` (which must lie in its key range):
// the rows are checked first, so a refused row leaves the old profile.
void replaceProfile(const ProfileKey& key, const QList<RXQRow>& rows);

// Deletes the rows of the profile whose list key is `Key`; clears RXQListSaved
// (also when there is no such profile) and, for the channel map, RXQListHasMap.
// Throws DbError, leaving the rows and both flags as they were.
void Delete_RXQ_Item(const QString& Key);
// Recomputes the checksum of every row. Throws DbError.
void RXQ_Checksum_Calc();
// Deletes every row; then RXQListHasMap is False and RXQListSaved True (an
// emptied list has no channel map and counts as saved). A failure (a missing
// file or table) throws DbError.
void Clear_RXQ_Table();

// Table RXQ, as the start-up check of RXQ.mdb needs it.
RequiredTable rxqTable();

} // namespace qzv
