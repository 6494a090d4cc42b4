#pragma once
// A channel map put on the simulated card as the card keeps it, rows of the
// document's map, and the Learn question the channel-map tests answer.

#include "channelmap/ChannelRecords.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tools/cardsim/CardSimulator.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace qzv::test {

inline const QString LearnQuestion = QStringLiteral(
    "This operation will update the QZV device with the TV's mapped channels and Installer Menu settings.\r\n"
    "\t\t\tThis may take a couple of minutes to complete.\r\n\r\n"
    "Logical channels numbers, starting at 0 (zero), will be assigned to the TV's channels as they are retrieved!\r\n"
    "\t     Only this newly created QZV Channel Map will be retrieved into the application.\r\n\r\n"
    "\t\t\t\t   Continue operation?");

// The records on the card's channel pages (the rest of the last page filled
// with `fill`) and their count in its status page.
inline void loadCard(cardsim::CardSimulator& card, const QList<ChannelRow>& rows, int statusPage = 64,
                     char fill = char(0x55))
{
    QByteArray image;
    for (const ChannelRow& row : rows) {
        const ChannelRecord record = encodeChannelRecord(row);
        image.append(reinterpret_cast<const char*>(record.data()), ChannelRecordSize);
    }
    image.append(QByteArray((32 - image.size() % 32) % 32, fill));
    for (int p = 0; p * 32 < image.size(); ++p)
        card.setPage(p, image.mid(p * 32, 32));
    card.setByte(statusPage, 29, std::uint8_t(rows.size()));
}

// A plain map of `count` channels, logical numbers 1 on.
inline QList<ChannelRow> plainChannels(int count)
{
    QList<ChannelRow> rows;
    for (int k = 0; k < count; ++k) {
        ChannelRow row;
        row.Logical = k + 1;
        row.Physical = k + 2;
        row.Major = k + 3;
        row.label = QStringLiteral("CH%1").arg(k);
        rows.append(row);
    }
    return rows;
}

// `count` rows in Cannel_Map, logical numbers 0 on, alike but for them.
inline void addChannels(int count)
{
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < count; ++i)
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, "
                                 "logo_text, Attrib) VALUES (?, 5, 6, 7, 'CH', 255, '', 'O')"),
                  {i});
    work.exec(QStringLiteral("COMMIT"));
}

} // namespace qzv::test
