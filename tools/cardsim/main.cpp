// cardsim: a simulated QZV card on a pseudo-terminal, for running the program
// without a television. Prints the device path, logs every frame received and
// runs until interrupted.

#include "tools/cardsim/CardSimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

// Sets up one card from the options, starts it, prints its device path and then blocks until a
// stop signal. Exit status is 2 for a stray argument, 1 for any load, start or save failure, and 0
// otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("cardsim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A simulated QZV card on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption loadOption(QStringLiteral("load"), QStringLiteral("Card memory image to start from (8192 bytes)."),
                                        QStringLiteral("file"));
    const QCommandLineOption saveOption(QStringLiteral("save"), QStringLiteral("Where to save the card memory on exit."),
                                        QStringLiteral("file"));
    const QCommandLineOption olderOption(QStringLiteral("older"), QStringLiteral("An older card: status on page 63."));
    const QCommandLineOption unpacedOption(QStringLiteral("unpaced"),
                                           QStringLiteral("Answer at once instead of at 9600 baud."));
    const QCommandLineOption televisionOption(
        QStringLiteral("television"),
        QStringLiteral("Memory image of the television: a learn copies its channel and installer pages."),
        QStringLiteral("file"));
    const QCommandLineOption quietOption(QStringLiteral("quiet"), QStringLiteral("Do not log the frames received."));
    parser.addOptions({loadOption, saveOption, olderOption, televisionOption, unpacedOption, quietOption});
    // Prints the usage for --help and refuses unknown options; the card takes no other arguments.
    parser.process(app);
    // process() has already checked the options; a leftover word, such as a bare file name, is
    // refused here with the help text.
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "cardsim: unexpected argument %s\n\n%s", qPrintable(parser.positionalArguments().first()),
                     qPrintable(parser.helpText()));
        return 2;
    }

    cardsim::CardSimulator card;
    QString error;
    // The steps run in this order: load the image, apply --older, hand over the television memory,
    // then set pacing and the observer, all before start.
    if (parser.isSet(loadOption) && !card.load(parser.value(loadOption), &error)) {
        std::fprintf(stderr, "cardsim: %s\n", qPrintable(error));
        return 1;
    }
    if (parser.isSet(olderOption))
        card.makeOlderCard();
    if (parser.isSet(televisionOption)) {
        // A second simulator serves only to read the television file through the same load checks;
        // only its image() is kept.
        cardsim::CardSimulator television;
        if (!television.load(parser.value(televisionOption), &error)) {
            std::fprintf(stderr, "cardsim: %s\n", qPrintable(error));
            return 1;
        }
        card.setTelevision(television.image());
    }
    card.setPaced(!parser.isSet(unpacedOption));
    if (!parser.isSet(quietOption)) {
        // Prints each frame as spaced upper-case hex, so bytes 0x0a and 0xff give the line "0A
        // FF". The flush lets a reader on a pipe see each frame at once.
        card.setFrameObserver([](const QByteArray& frame) {
            std::printf("%s\n", frame.toHex(' ').toUpper().constData());
            std::fflush(stdout);
        });
    }

    // The card's thread inherits the mask, so only sigwait below sees the stopSignals.
    sigset_t stopSignals;
    // The signals must be blocked before start so the card's thread is created with this mask;
    // sigwait only takes signals that are blocked.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (!card.start(&error)) {
        std::fprintf(stderr, "cardsim: %s\n", qPrintable(error));
        return 1;
    }
    // The path is printed only after a successful start, and flushed so a script waiting for it
    // can read it at once.
    std::printf("%s\n", qPrintable(card.devicePath()));
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    // After any one of the three signals the card is stopped, and only then saved when --save was
    // given.
    card.stop();
    if (parser.isSet(saveOption) && !card.save(parser.value(saveOption), &error)) {
        std::fprintf(stderr, "cardsim: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
