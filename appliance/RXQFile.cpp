/*
 * Reads and writes RXQ Configuration Files, the text form of the staging table's rows, and runs
 * the Open and Save dialogs for them. writeRXQFile and readRXQFile turn rows into bytes and back,
 * with no file or table involved: a header of captions, address and list texts, then one "L1" hex
 * record per row, ended by "L9". Create_RXQ reads the table, encodes it and writes the file.
 * RXQ_File_In does the reverse and then rebuilds the list through applianceView(). Save_RXQ and
 * askToSaveList report through Program.RXQSaveCancelled, which Save_RXQ sets only when it does not
 * write.
 */
#include "appliance/RXQFile.h"

#include "appliance/ApplianceState.h"
#include "appliance/ApplianceView.h"
#include "appliance/RXQList.h"
#include "appliance/RXQTable.h"
#include "appliance/RXQTransfer.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Documents.h"
#include "core/ProgramCaptions.h"
#include "core/ProgramFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace qzv {
namespace {

constexpr int TextWidth = RXQLineWidth - 3;     // between "/ " and the closing "/"
// 13 is the "/ " opening, the 10 characters of "IP Addr:  " and the closing "/", so the address
// field ends where text lines do.
constexpr int AddressWidth = RXQLineWidth - 13;
constexpr int RecordBytes = 3 + PageBytes + 1;  // key (chassis, version, page), data bytes, checksum
const QByteArray LineEnd = QByteArrayLiteral("\r\n");
const QByteArray EndMark = QByteArrayLiteral("L9");

// A full-width rule of RXQLineWidth characters, opened and closed by "/".
QByteArray starLine() { return '/' + QByteArray(RXQLineWidth - 2, '*') + '/'; }

// "/ " + text + blanks up to column 73 + "/"; `prefix` belongs to the text field.
QByteArray textLine(const QByteArray& prefix, const QString& text, int width)
{
    // Text past `width` is cut off, so the line never passes column RXQLineWidth.
    const QByteArray field = text.left(width).toLatin1();
    QByteArray line = "/ " + prefix + field;
    line += QByteArray(RXQLineWidth - 1 - line.size(), ' ');
    return line + '/';
}

// Two uppercase digits, zero-padded: 10 gives "0A", 255 gives "FF". Callers check isByte first,
// since a larger value would give more digits.
QByteArray hexByte(int value) { return QByteArray::number(value, 16).toUpper().rightJustified(2, '0'); }

bool isByte(int value) { return value >= 0 && value <= 255; }

int hexDigit(char c)
{
    // Only uppercase hex is recognised; lowercase letters and any other character read as 0, which
    // the record's checksum then usually rejects.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// CR, LF and CRLF each end a line, and CRLF counts as one break. A final line without a break is
// kept, and a break at the very end adds no empty line: "a\r\nb\n" gives "a" and "b".
QList<QByteArray> splitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

void fileCorrupted(const QString& text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("File Corrupted"));
}

// Why no list may take the place of a file of the program of that kind; ""
// when it may: a list in RXQ is the user's, config.rxq too.
QString listRefusal(ProgramFile kind)
{
    switch (kind) {
    case ProgramFile::DataFile: return QStringLiteral("it is a data file of the program itself");
    case ProgramFile::Own:
    case ProgramFile::Tool: return QStringLiteral("it is a file of the program itself");
    case ProgramFile::None:
    case ProgramFile::InRXQ: break;
    }
    return {};
}

} // namespace

// The file has a rule, the captions, a rule, the address line, then the list texts and a rule when
// there are any, then the records, with the "L9" mark last and no line end after it. Any key, data
// byte or checksum outside 0..255 writes nothing and returns nullopt.
std::optional<QByteArray> writeRXQFile(const RXQHeader& header, const QList<RXQRow>& rows)
{
    QByteArray file;
    const auto line = [&file](const QByteArray& text) { file += text + LineEnd; };
    line(starLine());
    for (const QString& caption : header.captions)
        line(textLine({}, caption, TextWidth));
    line(starLine());
    line(textLine(QByteArrayLiteral("IP Addr:  "), header.address, AddressWidth));
    if (!header.listTexts.isEmpty()) {
        for (const QString& text : header.listTexts)
            line(textLine({}, text, TextWidth));
        line(starLine());
    }
    for (const RXQRow& row : rows) {
        QByteArray record = QByteArrayLiteral("L1");
        for (int value : {row.ChassisID, row.HVMNVRAMVer, row.page}) {
            if (!isByte(value))
                return std::nullopt;
            record += hexByte(value);
        }
        // A data byte with no value is written as 00.
        for (const auto& b : row.Data) {
            if (b && !isByte(*b))
                return std::nullopt;
            record += hexByte(b.value_or(0));
        }
        if (!isByte(row.checksum))
            return std::nullopt;
        line(record + hexByte(row.checksum));
    }
    file += EndMark;
    return file;
}

// Stops at the first damaged record and returns the rows read before it, with the error and the
// 1-based line number counted over every line of the file.
RXQFileContents readRXQFile(const QByteArray& bytes)
{
    RXQFileContents contents;
    QSet<QString> keys;
    int n = 0;
    for (const QByteArray& line : splitLines(bytes)) {
        ++n;
        if (line.contains("IP Addr:")) {
            const QString address = QString::fromLatin1(line.mid(12, 15)).remove(QRegularExpression(QStringLiteral(" +$")));
            if (isApplianceAddress(address))
                contents.address = address;
        }
        if (line.startsWith(EndMark))
            break;
        // The rules, captions and list texts are skipped; only records are read.
        if (!line.startsWith("L1"))
            continue;
        // A record must fill the line exactly, so a line cut short or run long is caught here,
        // before its digits are read.
        if (line.size() != RXQLineWidth) {
            contents.error = RXQFileContents::Error::Length;
            contents.line = n;
            return contents;
        }
        std::array<int, RecordBytes> b{};
        int sum = 0;
        for (int k = 0; k < RecordBytes; ++k) {
            // Byte k sits at columns 2+2k and 3+2k, after the "L1" mark. Every byte but the last,
            // the checksum, goes into the sum.
            b[static_cast<std::size_t>(k)] = Hex_To_Byte(QString::fromLatin1(line.mid(2 + 2 * k, 2)));
            if (k < RecordBytes - 1)
                sum += b[static_cast<std::size_t>(k)];
        }
        RXQRow row;
        row.ChassisID = b[0];
        row.HVMNVRAMVer = b[1];
        row.page = b[2];
        for (int k = 0; k < PageBytes; ++k)
            row.Data[static_cast<std::size_t>(k)] = b[static_cast<std::size_t>(k + 3)];
        row.checksum = b[RecordBytes - 1];
        const QString key = ProfileKey{row.ChassisID, row.HVMNVRAMVer, row.page}.text();
        // A second row for a key is as damaged as a wrong checksum.
        if ((~sum & 255) != row.checksum || keys.contains(key)) {
            contents.error = RXQFileContents::Error::Corrupted;
            contents.line = n;
            return contents;
        }
        keys.insert(key);
        contents.rows.append(row);
    }
    return contents;
}

// A missing digit counts as 0, so "A" gives 160 and "" gives 0.
int Hex_To_Byte(const QString& digits)
{
    const QByteArray text = digits.toLatin1();
    const int high = text.size() > 0 ? hexDigit(text[0]) : 0;
    const int low = text.size() > 1 ? hexDigit(text[1]) : 0;
    return 16 * high + low;
}

bool isApplianceAddress(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return false;
    for (int group = 1; group <= 4; ++group)
        if (m.captured(group).toInt() > 255)
            return false;
    return true;
}

// `failure` receives a lowercase reason clause, which the caller puts into its own sentence.
// `asked` is the folder as the caller last saw it, if it looked.
bool Create_RXQ(const QString& path, QString* failure, const FolderSeen* asked)
{
    const auto fail = [failure](const QString& reason) {
        if (failure)
            *failure = reason;
        return false;
    };
    // The name is checked before anything is read, so a refused path leaves the table untouched.
    if (const QString refusal = listRefusal(programFileNamed(path)); !refusal.isEmpty())
        return fail(refusal);
    std::optional<QByteArray> bytes;
    try {
        // Run before the rows are read, so the records written are the rows as it leaves them.
        RXQ_Checksum_Calc();
        const RXQHeader header{{companyName(), rightsNotice(), productTitle(), versionLine()},
                               Program.RXQIPAddr,
                               applianceView().listTexts()};
        releaseCaptionWindow();
        // A row that cannot be written leaves `bytes` empty, and nothing reaches the disk.
        bytes = writeRXQFile(header, readRXQRows());
    } catch (const DbError& error) {
        // Told by the caller's box, which names the file not written.
        return fail(error.reason());
    }
    if (!bytes)
        return fail(QStringLiteral("the list holds a value that is not a byte"));
    // config.rxq is the program's own, in its RXQ folder, and a list the user
    // saves is named as Save resolved it: a link there is replaced, not written through.
    const FileOwner owner = QFileInfo(path).absoluteFilePath() == QFileInfo(Program.RXQConfigPath).absoluteFilePath()
                                ? FileOwner::Program
                                : FileOwner::Resolved;
    // Asked again of the folder written, held from here on: one changed since the first look counts.
    const auto ownFile = [asked](const WritePlace& place) {
        const QString refusal = listRefusal(programFileIn(place.folder, place.name));
        // A refusal for the place being written comes first. Otherwise, when the caller looked at
        // the folder, any change since that look is the reason given.
        return refusal.isEmpty() && asked ? asked->changedAt(place) : refusal;
    };
    if (const QString reason = writeWholeFile(path, *bytes, owner, ownFile); !reason.isEmpty())
        return fail(reason);
    // The list counts as saved, and the controls are refreshed, only once the whole file is
    // written.
    Program.RXQListSaved = true;
    applianceView().Update_RXQ_Controls();
    return true;
}

bool RXQ_File_In(const QString& path, const QString& title)
{
    QFile file;
    if (!openRegularFile(file, path))
        return false;
    // An oversized file is never read into memory; it is treated as damaged.
    RXQFileContents contents;
    if (file.size() > RXQMaxFileBytes)
        contents.error = RXQFileContents::Error::TooLong;
    else
        contents = readRXQFile(file.readAll());
    file.close();
    // Not a single record: no list at all, so the one shown stays.
    if (contents.error == RXQFileContents::Error::None && contents.rows.isEmpty()) {
        fileCorrupted(QStringLiteral("The file holds no RXQ Configuration List: it is corrupted! The list is kept as "
                                     "it was."));
        return false;
    }
    // A damaged file empties the list. The file's title and address go with its rows or not at all: a list
    // kept as it was must not be written or saved under the new name.
    const bool whole = contents.error == RXQFileContents::Error::None;
    QString failure;
    try {
        // On error the table is emptied rather than left holding part of the file.
        replaceRXQRows(whole ? contents.rows : QList<RXQRow>());
        // The title is set even for a damaged file, alongside the emptied table, but only if the
        // table write succeeded.
        Appliance().RXQFileTitle = title;
        if (contents.address)
            Program.RXQIPAddr = *contents.address;
    } catch (const DbError& error) {
        // Told below, after what the file itself holds; a program folder that has moved alone, as nothing of the
        // file can be kept.
        if (toldFolderMoved(error))
            return false;
        failure = listKeptText(
            QStringLiteral("The RXQ Configuration File \"%1\" could not be opened").arg(QDir::toNativeSeparators(path)),
            error);
    }
    // These boxes come before the table failure's box, so the user learns what the file held
    // first.
    if (contents.error == RXQFileContents::Error::Length)
        fileCorrupted(QStringLiteral("Line %1 is not the correct length!").arg(contents.line));
    else if (contents.error == RXQFileContents::Error::Corrupted)
        fileCorrupted(QStringLiteral("Data on line %1 in file is corrupted!").arg(contents.line));
    else if (contents.error == RXQFileContents::Error::TooLong)
        fileCorrupted(QStringLiteral("The file is longer than any RXQ Configuration File can be: it is corrupted!"));
    if (!failure.isEmpty()) {
        msgBox(failure, MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("RXQ Configuration File"));
        // The table took none of it: the list shown is still the table's, and rebuilt it would be told twice.
        return false;
    }
    applianceView().LVW_RXQFile();
    // True only for an undamaged file. A damaged one still rebuilds the list, which is now empty,
    // but returns false.
    return whole;
}

void Open_RXQ()
{
    FileDialogRequest request;
    request.filters = QStringList{QStringLiteral("RXQ Configuration File (*.rxq)")};
    request.filterIndex = 0;
    request.initialFolder = Program.RXQFolder;
    const std::optional<QString> chosen = fileDialog(request);
    if (!chosen)
        return;
    // The title kept is the bare file name, without its folder.
    RXQ_File_In(*chosen, QFileInfo(*chosen).fileName());
}

void Save_RXQ()
{
    // The dialog comes back after a refused name or a declined overwrite. It ends when the user
    // cancels or a write is tried, whatever its outcome.
    for (;;) {
        FileDialogRequest request;
        request.save = true;
        request.filters = QStringList{QStringLiteral("RXQ Configuration File (*.rxq)"), QStringLiteral("All Files (*)")};
        request.filterIndex = 0;
        request.initialFolder = Program.RXQFolder;
        const std::optional<QString> chosen = fileDialog(request);
        if (!chosen) {
            Program.RXQSaveCancelled = true;
            return;
        }
        // Resolved once: what is checked and asked about is what is written.
        const QString file = whereLinksLead(*chosen);
        // Taken before the questions below, so a folder that changes while the user answers them
        // is caught by Create_RXQ.
        const FolderSeen folder(file);
        if (const ProgramFile own = programFileNamed(file); !listRefusal(own).isEmpty()) {
            // The message names the path the user chose, not where its links lead.
            msgBox(QStringLiteral("\"%1\" is %2 of the program itself and cannot be replaced by a RXQ "
                                  "Configuration File. Choose another name.")
                       .arg(QDir::toNativeSeparators(*chosen),
                            own == ProgramFile::DataFile ? QStringLiteral("a data file") : QStringLiteral("a file")),
                   MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("RXQ Configuration File"));
            continue;
        }
        if (QFileInfo::exists(file)
            && msgBox(QStringLiteral("Do want to replace the existing file?"), MsgButtons::YesNo, MsgIcon::None,
                      QStringLiteral("Filename Already Exists"))
                   != MsgAnswer::Yes)
            continue;
        // The list shows the new name once written; a failed save keeps the old one.
        const QString previousTitle = Appliance().RXQFileTitle;
        Appliance().RXQFileTitle = QFileInfo(*chosen).fileName();
        if (QString reason; !Create_RXQ(file, &reason, &folder)) {
            // The old title comes back, so the list is never shown under a name that was not
            // written.
            Appliance().RXQFileTitle = previousTitle;
            Program.RXQSaveCancelled = true;
            // The list's rows are RXQ.mdb's.
            if (toldFolderMoved(Program.RXQDBPath))
                return;
            msgBox(QStringLiteral("The RXQ Configuration File \"%1\" could not be written: %2.")
                       .arg(QDir::toNativeSeparators(*chosen), reason),
                   MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("RXQ Configuration File"));
        }
        return;
    }
}

SaveFirst askToSaveList()
{
    // A saved list goes on without asking.
    if (Program.RXQListSaved)
        return SaveFirst::GoOn;
    switch (msgBox(QStringLiteral("Do you want to save the RXQ Configuration List changes to a RXQ Configuration "
                                  "File (.rxq)?"),
                   MsgButtons::YesNoCancel, MsgIcon::None, QStringLiteral("RXQ Configuration File"))) {
    case MsgAnswer::Yes:
        // A list without a channel map cannot be saved to a file, so Yes cancels the caller's
        // operation instead of going on unsaved.
        if (!Program.RXQListHasMap) {
            msgBox(QStringLiteral("RXQ Configuration List missing Channel Map. Channel Map required in list to save "
                                  "to RXQ Configuration File."),
                   MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Missing Channel Map"));
            return SaveFirst::Cancelled;
        }
        // Cleared first, so the answer reflects only this save.
        Program.RXQSaveCancelled = false;
        Save_RXQ();
        return Program.RXQSaveCancelled ? SaveFirst::NotSaved : SaveFirst::GoOn;
    case MsgAnswer::No: return SaveFirst::GoOn;
    // Cancel, and any answer other than Yes or No, stops the caller.
    default: return SaveFirst::Cancelled;
    }
}

} // namespace qzv
