// mkcard: a card memory image holding a channel map and, on request, an
// installer menu, for cardsim --load (or --television).
//   mkcard OUTPUT [CHANNELS] [--older] [--installer] [--chassis N] [--nvram V]
// The channels (1 to 141, 141 when not given) are invented, in ascending
// logical order as the program writes them, with logos 0 to 212. The installer
// menu is invented too: a few items away from the usual defaults.
#include "channelmap/ChannelRecords.h"
#include "installer/InstallerLayout.h"
#include "tools/cardsim/CardSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <map>

namespace {

// Builds one encoded record per channel, back to back, then pads with 0xFF to a whole number of
// pages. For k = 0, 1, 2 the logical numbers are 0, 7, 14, so they ascend. Physical numbers run 1
// to 137 and restart at 1 for k = 137. Minor, attribute and label cycle, and logos run 0 to 212
// before wrapping.
QByteArray channelImage(int channels)
{
    QByteArray image;
    static const char* const attribs[] = {"O", "EO", "O", "OB"};
    for (int k = 0; k < channels; ++k) {
        qzv::ChannelRow row;
        row.Logical = k * 7;
        row.Physical = k % 137 + 1;
        row.Major = row.Physical;
        row.Minor = k % 4;
        row.label = QStringLiteral("CH %1").arg(k + 1);
        row.logo_num = k % 213;
        row.Attrib = QLatin1String(attribs[k % 4]);
        const qzv::ChannelRecord record = qzv::encodeChannelRecord(row);
        image.append(reinterpret_cast<const char*>(record.data()), qzv::ChannelRecordSize);
    }
    // The outer modulo gives no padding when the records already end on a page boundary. If the
    // records end 10 bytes into a page, it adds PageSize - 10 bytes.
    image.append(QByteArray((cardsim::PageSize - image.size() % cardsim::PageSize) % cardsim::PageSize, char(0xFF)));
    return image;
}

// Item values of the invented menu; every other item holds 0.
const std::map<int, int>& menuValues()
{
    static const std::map<int, int> values{{2, 1}, {3, 1}, {7, 20}, {8, 5}, {9, 60}, {11, 1}, {15, 1},
                                           {23, 1}, {31, 20}, {32, 186}, {88, 1}, {107, 1}};
    return values;
}

int menuValue(int item)
{
    const auto it = menuValues().find(item);
    // Items absent from the table read as 0.
    return it == menuValues().end() ? 0 : it->second;
}

// An older card has room for 48 pairs: the first 48 items with an editor.
const int PairItems[] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                         20, 21, 22, 23, 25, 27, 28, 34, 35, 36, 37, 38, 39, 40, 41, 42,
                         46, 49, 73, 75, 77, 84, 86, 87, 88, 90, 91, 92, 93, 94, 96, 97};

// Returns the installer pages flattened into bytes. An older card stores item-value pairs for the
// 48 PairItems. A newer one stores a value for every item from 1 to LastInstallItem by position,
// with 0 as encodePositional's first argument. Page bytes that hold no value come out as 0.
QByteArray installerBytes(bool older)
{
    std::vector<qzv::InstallerPage> pages;
    if (older) {
        std::vector<qzv::ItemValue> active;
        for (int item : PairItems)
            active.push_back({item, std::uint8_t(menuValue(item))});
        pages = qzv::encodePairs(active).pages;
    } else {
        std::vector<qzv::PageByte> values;
        for (int item = 1; item <= qzv::LastInstallItem; ++item)
            values.push_back(std::uint8_t(menuValue(item)));
        pages = qzv::encodePositional(std::uint8_t(0), values);
    }
    QByteArray bytes;
    for (const qzv::InstallerPage& page : pages)
        for (const qzv::PageByte& byte : page.data)
            bytes.append(char(byte.value_or(0)));
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mkcard"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A card memory image for cardsim."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The image file to write (8192 bytes)."));
    parser.addPositionalArgument(QStringLiteral("CHANNELS"),
                                 QStringLiteral("Number of channels, 1 to 141 (141 when not given)."),
                                 QStringLiteral("[CHANNELS]"));
    const QCommandLineOption olderOption(QStringLiteral("older"), QStringLiteral("An older card: status on page 63."));
    const QCommandLineOption installerOption(QStringLiteral("installer"),
                                             QStringLiteral("Installer values on pages 58 to 61 (58 to 60 older)."));
    const QCommandLineOption chassisOption(QStringLiteral("chassis"), QStringLiteral("Chassis ID (255: none)."),
                                           QStringLiteral("id"), QStringLiteral("255"));
    const QCommandLineOption nvramOption(QStringLiteral("nvram"),
                                         QStringLiteral("Controller NVRAM version on page 57 (255: none)."),
                                         QStringLiteral("version"), QStringLiteral("255"));
    parser.addOptions({olderOption, installerOption, chassisOption, nvramOption});
    // Prints the usage for --help and refuses unknown options.
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    bool ok = true;
    // CHANNELS is optional; without it, ok stays true and the count is MaxChannels.
    const int channels = args.size() > 1 ? args.at(1).toInt(&ok) : qzv::MaxChannels;
    bool chassisOk = false;
    bool nvramOk = false;
    const int chassis = parser.value(chassisOption).toInt(&chassisOk);
    const int nvram = parser.value(nvramOption).toInt(&nvramOk);
    // One check covers every argument. Missing OUTPUT, an extra word, a non-number (toInt fails)
    // or a value out of range, such as --chassis 300, prints the help to stderr and exits 2.
    if (args.isEmpty() || args.size() > 2 || !ok || channels < 1 || channels > qzv::MaxChannels || !chassisOk || chassis < 0 ||
        chassis > 255 || !nvramOk || nvram < 0 || nvram > 255) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    const QByteArray image = channelImage(channels);
    cardsim::CardSimulator card;   // a page-64 card
    if (parser.isSet(olderOption))
        card.makeOlderCard();
    // Writes the channel records page by page from page 0. Since the image is padded to whole
    // pages, each slice is exactly PageSize bytes.
    for (int p = 0; p * cardsim::PageSize < image.size(); ++p)
        card.setPage(p, image.mid(p * cardsim::PageSize, cardsim::PageSize));
    // The casts are exact, because the checks above hold channels to 1..MaxChannels and chassis
    // and nvram to 0..255.
    card.setChannelCount(std::uint8_t(channels));
    card.setChassis(std::uint8_t(chassis));
    card.setNvramVersion(std::uint8_t(nvram));
    // The installer layout follows the same --older flag as the card.
    if (parser.isSet(installerOption))
        card.setInstallerBytes(installerBytes(parser.isSet(olderOption)));
    QString error;
    // A failed save exits 1, which keeps it apart from the 2 of a bad argument.
    if (!card.save(args.at(0), &error)) {
        std::fprintf(stderr, "mkcard: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
