// mkcard: a card memory image holding a channel map, for cardsim --load.
//   mkcard OUTPUT [CHANNELS]     (1 to 141 channels, 141 when not given; --help for the usage)
// The channels are invented, in ascending logical order as the program writes
// them, with logos 0 to 212.
#include "channelmap/ChannelRecords.h"
#include "tools/cardsim/CardSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mkcard"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A card memory image holding a channel map, for cardsim --load."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("OUTPUT"), QStringLiteral("The image file to write (8192 bytes)."));
    parser.addPositionalArgument(QStringLiteral("CHANNELS"),
                                 QStringLiteral("Number of channels, 1 to 141 (141 when not given)."),
                                 QStringLiteral("[CHANNELS]"));
    // Prints the usage for --help and refuses unknown options.
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    bool ok = true;
    const int channels = args.size() > 1 ? args.at(1).toInt(&ok) : qzv::MaxChannels;
    if (args.isEmpty() || args.size() > 2 || !ok || channels < 1 || channels > qzv::MaxChannels) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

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
    image.append(QByteArray((cardsim::PageSize - image.size() % cardsim::PageSize) % cardsim::PageSize, char(0xFF)));

    cardsim::CardSimulator card;   // a page-64 card
    for (int p = 0; p * cardsim::PageSize < image.size(); ++p)
        card.setPage(p, image.mid(p * cardsim::PageSize, cardsim::PageSize));
    card.setByte(64, 29, std::uint8_t(channels));
    QString error;
    if (!card.save(args.at(0), &error)) {
        std::fprintf(stderr, "mkcard: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
