// The command lines of the tools: usage on --help, unknown options refused, nothing written for either.
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Runs the built tools as child processes, each in its own empty temporary folder, so any file a
// call writes shows up in that folder's listing.
class tst_Tools : public QObject {
    Q_OBJECT
private slots:
    // Each row names a tool path fixed at build time, its arguments, whether it should exit with
    // code 0, and text that must appear in its output, on stdout for success and on stderr for a
    // refused call.
    void commandLine_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("output");   // expected in stdout on success, in stderr otherwise
        const QString mkcard = QStringLiteral(QZV_MKCARD_PATH);
        const QString cardsim = QStringLiteral(QZV_CARDSIM_PATH);
        QTest::newRow("mkcard --help") << mkcard << QStringList{"--help"} << true << "mkcard [options] OUTPUT [CHANNELS]";
        QTest::newRow("mkcard -h") << mkcard << QStringList{"-h"} << true << "mkcard [options] OUTPUT [CHANNELS]";
        QTest::newRow("mkcard unknown option") << mkcard << QStringList{"--channels", "3", "card.bin"} << false
                                               << "Unknown option";
        QTest::newRow("mkcard without output") << mkcard << QStringList{} << false << "mkcard [options] OUTPUT [CHANNELS]";
        // The row expects mkcard to refuse 142 channels and print its usage text rather than write
        // card.bin.
        QTest::newRow("mkcard too many channels") << mkcard << QStringList{"card.bin", "142"} << false
                                                  << "mkcard [options] OUTPUT [CHANNELS]";
        QTest::newRow("cardsim --help") << cardsim << QStringList{"--help"} << true << "cardsim [options]";
        QTest::newRow("cardsim unknown option") << cardsim << QStringList{"--fast"} << false << "Unknown option";
        QTest::newRow("cardsim stray argument") << cardsim << QStringList{"card.bin"} << false
                                                << "unexpected argument card.bin";
    }

    void commandLine()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(bool, succeeds);
        QFETCH(QString, output);
        QTemporaryDir dir;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(tool, arguments);
        // Ten seconds bounds a tool that hangs; a tool that crashes fails the NormalExit check on
        // the next line.
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // Only zero against non-zero is compared, so a refused call may exit with any non-zero
        // code.
        QCOMPARE(process.exitCode() == 0, succeeds);
        const QString text = QString::fromLocal8Bit(succeeds ? process.readAllStandardOutput()
                                                             : process.readAllStandardError());
        // The tool's whole output is the failure message, so a mismatch shows what it did print.
        QVERIFY2(text.contains(output), qPrintable(text));
        // The folder must still be empty: neither help nor a refused call may leave a file behind,
        // such as the card.bin named in some rows.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    void mkcardWritesTheImage()
    {
        QTemporaryDir dir;
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(QStringLiteral(QZV_MKCARD_PATH), {QStringLiteral("card.bin"), QStringLiteral("3")});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        // 8192 bytes is the full image of 256 pages of 32 bytes, whatever channel count was asked
        // for.
        QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("card.bin"))).size(), qint64(8192));
    }
};

QZV_TEST_GUILESS_MAIN(tst_Tools);
#include "tst_tools.moc"
