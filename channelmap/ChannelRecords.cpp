/*
 * Converts between rows of the channel table and the card's 13-byte channel records in
 * Program.PageImage, and queues the channel pages for writing. Channel_Map_In decodes ChannelCount
 * records, looks up their logo names and inserts the rows in one transaction. Channel_Map_Out
 * encodes every table row back into PageImage from index 0. Build_Raw_Channel_Map then cuts
 * PageImage into page rows of table raw; it relies on Calc_Pages setting Program.ImageBytes, which
 * its loop uses up. A data-store failure is shown in a message box and turns into a false return.
 */
#include "channelmap/ChannelRecords.h"

#include "channelmap/LogoCatalogue.h"
#include "core/CardPages.h"
#include "core/ChannelTable.h"
#include "core/CodePage.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"

#include <QList>

namespace qzv {
namespace {

// These are the attribute bits of byte 0. Bit 4 is RecordMark, and the low nibble carries bits 8
// to 11 of the logical number, so none of the parts overlap.
constexpr std::uint8_t AttribE = 0x20;
constexpr std::uint8_t AttribO = 0x40;
constexpr std::uint8_t AttribB = 0x80;
constexpr std::uint8_t RecordMark = 0x10;   // set in every record written
constexpr int LabelOffset = 5;
constexpr int LogoOffset = 12;

// An element of PageImage that holds no value reads as 0.
std::uint8_t imageByte(int index)
{
    const auto& element = Program.PageImage[static_cast<std::size_t>(index)];
    return element.value_or(0);
}

// Cannel_Map holds no row; false also when that cannot be read.
bool channelMapEmpty()
{
    try {
        Database work(Program.WorkDBPath, Database::Access::ReadOnly);
        return ChannelTable(work).count() == 0;
    } catch (const DbError&) {
        // Unknown: the box then says only what failed.
        return false;
    }
}

// What a failed Channel_Map_In says of the map, which its caller may have emptied first.
QString emptiedMapNote()
{
    return channelMapEmpty() ? QStringLiteral(" The Channel Map is now empty.") : QString();
}

} // namespace

void reportChannelMapStoreFailure(const DbError& error, const QString& outcome)
{
    showStoreFailure(error, QStringLiteral("Unable to update the Channel Map in the working database.") + outcome,
                     QStringLiteral("Database Error"));
}

// For example, byte 0x70 has 0x20 and 0x40 set and gives "EO". Byte 0x10 gives " ".
QString attribOfByte(std::uint8_t byte0)
{
    QString text;
    if (byte0 & AttribE)
        text += QLatin1Char('E');
    if (byte0 & AttribO)
        text += QLatin1Char('O');
    if (byte0 & AttribB)
        text += QLatin1Char('B');
    return text.isEmpty() ? QStringLiteral(" ") : text;
}

std::uint8_t attribBits(const QString& attrib)
{
    // The texts are matched exactly, so a spelling such as "OE" or "eo" gives 0.
    static const struct { const char* text; std::uint8_t bits; } codes[] = {
        {"EOB", AttribE | AttribO | AttribB}, {"OB", AttribO | AttribB}, {"EB", AttribE | AttribB},
        {"B", AttribB}, {"EO", AttribE | AttribO}, {"O", AttribO}, {"E", AttribE}};
    for (const auto& code : codes)
        if (attrib == QLatin1String(code.text))
            return code.bits;
    return 0;
}

QString labelForDisplay(const QString& label)
{
    // Characters after the first NUL are dropped, whatever they hold.
    const qsizetype nul = label.indexOf(QChar(0));
    return trimBlanks(nul < 0 ? label : label.left(nul));
}

ChannelRecord encodeChannelRecord(const ChannelRow& row)
{
    ChannelRecord record{};
    // Adding gives the same result as OR-ing, because the three parts use separate bits. For
    // example, Logical 300 with "E" gives 0x20 + 0x10 + 1 = 0x31, and byte 1 is 300 & 0xFF = 44.
    record[0] = static_cast<std::uint8_t>(attribBits(row.Attrib) + RecordMark + ((row.Logical / 256) & 0x0F));
    record[1] = static_cast<std::uint8_t>(row.Logical & 0xFF);
    // Each cast keeps only the low 8 bits of the value.
    record[2] = static_cast<std::uint8_t>(row.Physical);
    record[3] = static_cast<std::uint8_t>(row.Major);
    record[4] = static_cast<std::uint8_t>(row.Minor);
    const QString label = trimBlanks(row.label);
    for (int i = 0; i < LabelLength; ++i)
        record[static_cast<std::size_t>(LabelOffset + i)] = i < label.size() ? ansiOfChar(label.at(i)) : 0;
    record[LogoOffset] = static_cast<std::uint8_t>(row.logo_num);
    return record;
}

ChannelRow decodeChannelRecord(const ChannelRecord& record)
{
    ChannelRow row;
    row.Attrib = attribOfByte(record[0]);
    // This reverses the encoding: 0x31 and 44 give 1 × 256 + 44 = 300.
    row.Logical = (record[0] & 0x0F) * 256 + record[1];
    row.Physical = record[2];
    row.Major = record[3];
    row.Minor = record[4];
    QString label;
    for (int i = 0; i < LabelLength; ++i)
        label += charOfAnsi(record[static_cast<std::size_t>(LabelOffset + i)]);
    row.label = trimBlanks(label);
    row.logo_num = record[LogoOffset] == 254 ? 0 : record[LogoOffset];
    return row;
}

int Calc_Pages(int Channels)
{
    Program.ImageBytes = ChannelRecordSize * Channels;
    // A map that exactly fills its pages starts no extra page, because of the minus one: 2 ×
    // PageBytes gives page 1.
    return (Program.ImageBytes - 1) / PageBytes;   // truncated toward zero: 0 for no channel
}

bool Channel_Map_In()
{
    const int count = Program.ChannelCount;
    // An out-of-range count is refused without any message.
    if (count < 0 || count > MaxChannels)
        return false;

    QList<ChannelRow> rows;
    try {
        // Every record is decoded and given its logo name before any write, so a lookup failure
        // stores no row.
        LogoLookup logos;
        for (int k = 0; k < count; ++k) {
            ChannelRecord record;
            for (int i = 0; i < ChannelRecordSize; ++i)
                record[static_cast<std::size_t>(i)] = imageByte(ChannelRecordSize * k + i);
            ChannelRow row = decodeChannelRecord(record);
            row.logo_text = logos.name(row.logo_num);
            if (row.logo_text.isNull())   // no logo: empty text, not Null
                row.logo_text = QStringLiteral("");
            rows.append(row);
        }
    } catch (const DbError& error) {
        // Its box names defaults.mdb and why: channels stored without their logo names would lose them silently.
        reportLogoLookupFailure(error, QStringLiteral("Unable to update the Channel Map: the logo names"),
                                QStringLiteral(" None of the channels was stored.") + emptiedMapNote());
        return false;
    }

    int stored = 0;
    try {
        Database work(Program.WorkDBPath);
        ChannelTable channels(work);
        // The commit is reached only after every insert has returned.
        AllOrNone transaction(work);
        // The unique index keeps the first record of a logical number.
        for (const ChannelRow& row : rows)
            stored += channels.insertUnlessTaken(row) ? 1 : 0;
        transaction.commit();
        // This counts every row in the table, including rows that were there before this call if
        // the caller did not empty it.
        Program.ChannelCount = channels.count();
    } catch (const DbError& error) {
        // The caller may have emptied the table first: then the window shows no channels, and so says the box.
        reportChannelMapStoreFailure(error, emptiedMapNote());
        return false;
    }
    // MapPresent is only ever set here, never cleared.
    if (stored > 0)
        Program.MapPresent = true;
    // For example, 10 records of which 8 were stored gives a box that says "2 of the 10".
    if (const int dropped = count - stored; dropped > 0)
        msgBox(QStringLiteral("%1 of the %2 channel records could not be stored: their logical channel "
                              "numbers were already taken by earlier records.")
                   .arg(dropped)
                   .arg(count),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Duplicate Logical Channels"));
    return true;
}

bool Channel_Map_Out()
{
    QList<ChannelRow> rows;
    try {
        Database work(Program.WorkDBPath);
        rows = ChannelTable(work).rows();
    } catch (const DbError& error) {
        // Its box names the working database and why.
        reportChannelMapStoreFailure(error);
        return false;
    }
    // The check comes before the loop, so a refused table leaves PageImage untouched.
    if (rows.size() > MaxChannels)
        return false;
    // Records are packed end to end. Bytes after rows.size() × 13 keep whatever they held before.
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const ChannelRecord record = encodeChannelRecord(rows.at(k));
        for (int i = 0; i < ChannelRecordSize; ++i)
            Program.PageImage[static_cast<std::size_t>(ChannelRecordSize * k + i)] = record[static_cast<std::size_t>(i)];
    }
    return true;
}

bool Build_Raw_Channel_Map(LastPageRest rest)
{
    if (Program.ChannelCount < 0 || Program.ChannelCount > MaxChannels)
        return false;
    // Calc_Pages also resets ImageBytes, which the loop below counts down page by page.
    const int last = Calc_Pages(Program.ChannelCount);
    try {
        Database work(Program.WorkDBPath);
        AllOrNone transaction(work);
        int source = 0;
        for (int page = 0; page <= last; ++page) {
            std::array<std::optional<std::uint8_t>, PageBytes> data;
            // lastPart is true once fewer than a page of image bytes remain. With no channels,
            // page 0 is already such a page.
            const bool lastPart = Program.ImageBytes < PageBytes;
            for (int i = 0; i < PageBytes; ++i) {
                auto& byte = data[static_cast<std::size_t>(i)];
                // Filled puts 255 after the image. AsRead copies what PageImage holds there.
                if (lastPart && i >= Program.ImageBytes && rest == LastPageRest::Filled)
                    byte = 255;   // the rest of the last page
                else
                    byte = Program.PageImage[static_cast<std::size_t>(source + i)];
            }
            // Only a full page advances source and reduces ImageBytes. If the image ends exactly
            // on a page, the last page is copied whole and ImageBytes ends at 0.
            if (!lastPart) {
                Program.ImageBytes -= PageBytes;
                source += PageBytes;
            }
            appendRawPage(work, page, data);
        }
        transaction.commit();
    } catch (const DbError& error) {
        // Its box names the working database and why.
        reportChannelMapStoreFailure(error);
        return false;
    }
    return true;
}

} // namespace qzv
