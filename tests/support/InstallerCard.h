#pragma once
// The simulated card as the installer tests use it: a card in a television
// holding an installer menu, the page-read frames on the wire, and the
// installer Learn question.

#include "core/CardLink.h"
#include "core/CardPages.h"
#include "tools/cardsim/CardSimulator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace qzv::test {

inline const QString InstallerLearnQuestion = QStringLiteral(
    "This operation will update the QZV device with the TV's Installer Menu settings and mapped channels.\r\n"
    "\t\t\tThis may take a couple of minutes to complete.\r\n\r\n"
    "\t     Only the TV's Installer Menu settings will be retrieved into the Application.\r\n"
    "Logical channels numbers, starting at 0 (zero), will be assigned to the TV's channels as they are retrieved!\r\n"
    "\r\n\t\t\t\t   Continue operation?");
inline const QString InstallerLearnTitle = QStringLiteral("Learn & Retieve TV Installer Menu settings");

// A page read as the wire panels write it.
inline QString readFrame(int page)
{
    return hexBytes(QByteArray::fromRawData("\xF2", 1) + char(page) + char((0xF2 + page) & 0xFF), QStringLiteral(" "));
}

inline QStringList readFrames(int first, int last)
{
    QStringList frames;
    for (int p = first; p <= last; ++p)
        frames << readFrame(p);
    return frames;
}

// A card in a television: status page 64 (or 63 when older), channels on it,
// chassis, NVRAM version and the installer bytes from byte 0 of page 58 on.
inline void prepareInstallerCard(cardsim::CardSimulator& card, bool older, int chassis, int version,
                                 const QByteArray& installerBytes, int channels = 5)
{
    if (older)
        card.makeOlderCard();
    card.setChassis(std::uint8_t(chassis));
    card.setChannelCount(std::uint8_t(channels));
    card.setNvramVersion(std::uint8_t(version));
    card.setInstallerBytes(installerBytes);
}

// Installer bytes from byte 0 of page 58: 3, then item n holding n % 7 + 1, nothing like a test document's values.
inline QByteArray unlikeDocumentMenu()
{
    QByteArray bytes(1, char(3));
    for (int n = 1; n <= LastInstallItem; ++n)
        bytes.append(char(n % 7 + 1));
    return bytes;
}

// A page write of the installer pages 58 to 61 reached the card.
inline bool installerPageWritten(const cardsim::CardSimulator& card)
{
    for (const QByteArray& frame : card.frames())
        if (std::uint8_t(frame[0]) == 0xF3 && std::uint8_t(frame[1]) >= 58 && std::uint8_t(frame[1]) <= 61)
            return true;
    return false;
}

} // namespace qzv::test
