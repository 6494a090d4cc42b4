#pragma once
// The appliance configuration file (.rxq): a fixed-width 8-bit text file of
// 74-character lines ending in CR LF, a decorative header, one checksummed
// record line per staging-table row and the end mark "L9" without a line end.
// The format itself is a pair of pure functions between rows and bytes; the
// operations around them use the staging table and the dialog seam, never a
// window.

#include "appliance/RXQTable.h"
#include "core/CardPages.h"
#include "core/Documents.h"
#include "core/WholeFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qzv {

inline constexpr int RXQLineWidth = 74;

// No list is longer than one holding every profile key there can be: the
// channel map and, for each chassis and version, an installer and a TV
// profile, each with its list line. A longer file is refused before it is read.
inline constexpr qint64 RXQMaxProfiles = 256 * 256;
inline constexpr qint64 RXQMaxLines = 7 + 1 + (1 + 2 * RXQMaxProfiles) +
                                      (LastChannelPage + 2) +
                                      RXQMaxProfiles * (InstallerLastPositionalPage - InstallerFirstPage + 1 +
                                                        TVLastPage - TVFirstPage + 1) +
                                      1;
inline constexpr qint64 RXQMaxFileBytes = RXQMaxLines * (RXQLineWidth + 2);

struct RXQHeader {
    QStringList captions;   // company, copyright, product, version
    QString address;
    QStringList listTexts;
};

// The whole file; nothing when a row holds a value outside 0 to 255. Texts
// too long for their field are cut; an empty byte is written as "00".
std::optional<QByteArray> writeRXQFile(const RXQHeader& header, const QList<RXQRow>& rows);

struct RXQFileContents {
    enum class Error { None, Length, Corrupted, TooLong };
    QList<RXQRow> rows;
    // The last valid address line read before "L9".
    std::optional<QString> address;
    Error error = Error::None;
    int line = 0;   // of the error, counted from 1 over every line of the file
};
// Reads record lines until "L9" or the end; stops at the first record line
// of the wrong length, with a wrong checksum or with a key read before.
RXQFileContents readRXQFile(const QByteArray& bytes);

// Two characters to a byte: upper-case hexadecimal digits; any other character counts as 0.
int Hex_To_Byte(const QString& digits);
// Four groups of 1 to 3 digits, each at most 255, joined by dots.
bool isApplianceAddress(const QString& text);

// Writes the staging table to `path` (replacing it whole, or leaving it as it
// was on failure), then marks the list saved. `path` is written as it names
// the file, a link there replaced: a name the user chose is resolved by
// whereLinksLead first. Refuses the program's own files but lists in RXQ,
// looked at again once the folder written is held, and with `asked`, the
// folder that the caller's question was about. False when nothing was
// written, with the reason in words in `failure`.
bool Create_RXQ(const QString& path, QString* failure = nullptr, const FolderSeen* asked = nullptr);
// Replaces the staging table with the records of the file, takes its
// address and `title` as the list's file title, then rebuilds the list. A
// file that cannot be opened changes nothing; one without a single record is
// reported and changes nothing; a damaged one, or one longer than any list,
// is reported and leaves the table empty. A staging table that takes none of
// it (RXQ.mdb in use, unwritable) is reported and keeps the list, its title
// and the address as they were. True when the file was read and taken
// without error.
bool RXQ_File_In(const QString& path, const QString& title);

// The Open and Save dialogs of the list.
void Open_RXQ();
// Sets RXQSaveCancelled when the user cancels or the save fails.
void Save_RXQ();

// The shutdown's question for an unsaved list (Yes/No/Cancel, titled "RXQ
// Configuration File"); Yes runs Save_RXQ, or for a list without a channel
// map says that it cannot be saved (Cancelled). Asks only when RXQListSaved
// is not set.
SaveFirst askToSaveList();
// Before New or Open replaces the list: the same question; true only to go on.
inline bool listMayBeReplaced() { return askToSaveList() == SaveFirst::GoOn; }

// Unloads the appliance window when it is loaded.
void closeApplianceWindow();

} // namespace qzv
