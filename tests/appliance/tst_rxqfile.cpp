// The .rxq file: the writer and reader byte for byte, and the file operations
// on the staging table.
#include "appliance/ApplianceState.h"
#include "appliance/RXQFile.h"
#include "appliance/RXQTable.h"
#include "channelmap/ChannelRecords.h"
#include "core/ProgramCaptions.h"
#include "core/ProgramLock.h"
#include "core/ProgramState.h"
#include "core/frmSplash.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace qzv;

namespace {

using Contents = RXQFileContents;

// A border line: a slash, 72 stars and a slash, 74 bytes like every other header and record line.
QByteArray star() { return "/" + QByteArray(72, '*') + "/"; }
// Pads "/ " plus the text to 73 bytes with spaces and closes it with a slash, 74 in all.
// leftJustified does not cut, so a longer text would give a longer line here.
QByteArray text(const QByteArray& t) { return ("/ " + t).leftJustified(73, ' ') + "/"; }

QByteArray header(const QByteArray& address, const QList<QByteArray>& list = {})
{
    QList<QByteArray> lines{star(),
                            text(companyName().toLatin1()),
                            text(rightsNotice().toLatin1()),
                            text(productTitle().toLatin1()),
                            text(versionLine().toLatin1()),
                            star(),
                            text("IP Addr:  " + address)};
    for (const QByteArray& item : list)
        lines << text(item);
    if (!list.isEmpty())
        lines << star();
    return lines.join("\r\n") + "\r\n";
}

RXQHeader headerOf(const QString& address, const QStringList& list = {})
{
    // The same four captions as header(), so a written header and header() agree byte for byte.
    return {{companyName(), rightsNotice(), productTitle(), versionLine()},
            address,
            list};
}

// Builds a record keyed by chassis, version and page. Every data byte starts at fill, the given
// values overwrite the first ones in order, and the checksum is computed last, so the row is valid
// until a caller changes it.
RXQRow row(int chassis, int version, int page, std::initializer_list<int> data = {}, int fill = 0)
{
    RXQRow r;
    r.ChassisID = chassis;
    r.HVMNVRAMVer = version;
    r.page = page;
    r.Data.fill(fill);
    int k = 0;
    for (int b : data)
        r.Data[static_cast<std::size_t>(k++)] = b;
    r.checksum = rowChecksum(r);
    return r;
}

RXQRow summary(int channels)
{
    // The summary record: chassis 0, version 255, page 64, every byte 255 except byte 29, which
    // holds the channel count.
    RXQRow r = row(0, 255, 64, {}, 255);
    r.Data[29] = channels;
    // Recomputed because byte 29 changed after row() set the checksum.
    r.checksum = rowChecksum(r);
    return r;
}

// A record line typed out: key, 32 data bytes (an empty one as 00), checksum.
QByteArray recordLine(const RXQRow& r)
{
    // Upper-case hex padded to two digits: 10 gives 0A, and 255 gives FF.
    const auto hex = [](int b) { return QByteArray::number(b, 16).toUpper().rightJustified(2, '0'); };
    // 2 bytes for "L1", 3 × 2 for the key, 32 × 2 for the data and 2 for the checksum make the
    // 74-byte record line.
    QByteArray line = "L1" + hex(r.ChassisID) + hex(r.HVMNVRAMVer) + hex(r.page);
    for (const std::optional<int>& b : r.Data)
        line += hex(b.value_or(0));
    return line + hex(r.checksum);
}

// Key 2A 0C 3A is 42, 12, 58 with 32 zero bytes. The expected checksums in this file are 255 minus
// the byte sum modulo 256: here 42 + 12 + 58 = 112, and 255 − 112 = 143 = 8F.
const QByteArray InstallerLine = "L12A0C3A" + QByteArray("00").repeated(32) + "8F";
// 0 + 255 + 64 + 31 x 255 + 0 = 8224, 32 modulo 256: checksum 223.
const QByteArray EmptySummaryLine = "L100FF40" + QByteArray("FF").repeated(29) + "00" + "FFFF" + "DF";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QVERIFY returns only from this helper; the failure is recorded, and the calling test then
    // fails on what it reads.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so checks of its contents fail instead of
    // stopping the run.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_RXQFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void writesWholeFileOfEmptyChannelMap()
    {
        const std::optional<QByteArray> file =
            writeRXQFile(headerOf(QStringLiteral("10.20.1.120"), {QStringLiteral("0 Mapped Channels")}), {summary(0)});
        QVERIFY(file);
        // The file ends in L9 with no line end after it.
        QCOMPARE(*file, header("10.20.1.120", {"0 Mapped Channels"}) + EmptySummaryLine + "\r\nL9");
        // Splitting on LF leaves the CR at the end of every line but the last, hence 75 bytes.
        const QList<QByteArray> lines = file->split('\n');
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QCOMPARE(lines.at(i).size(), 75);   // 74 and the CR
        QCOMPARE(lines.last(), QByteArray("L9"));
    }

    void writesRecordLines_data()
    {
        QTest::addColumn<RXQRow>("record");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("installer row, all zero") << row(42, 12, 58) << InstallerLine;
        // Byte 29 is 0C. The sum is 0 + 255 + 64 + 31 × 255 + 12 = 8236, which is 44 modulo 256,
        // and 255 − 44 = 211 = D3.
        QTest::newRow("summary of 12 channels, checksum 211")
            << summary(12) << "L100FF40" + QByteArray("FF").repeated(29) + "0C" + "FFFF" + "D3";
        RXQRow empty = row(42, 12, 58);
        // Empty data bytes are written as 00. Only byte 0 is set, so the sum is 42 + 12 + 58 + 3 =
        // 115, and 255 − 115 = 140 = 8C.
        empty.Data.fill(std::nullopt);
        empty.Data[0] = 3;
        empty.checksum = rowChecksum(empty);
        QTest::newRow("empty bytes as 00") << empty << "L12A0C3A03" + QByteArray("00").repeated(31) + "8C";
        QTest::newRow("digits below 16 keep their 0")
            << row(1, 2, 3, {10, 15, 16}) << "L1010203" + QByteArray("0A0F10") + QByteArray("00").repeated(29) + "D0";
    }
    void writesRecordLines()
    {
        QFETCH(RXQRow, record);
        QFETCH(QByteArray, line);
        // An empty address still writes its label line, and with no list there are no list lines
        // and no closing border.
        const std::optional<QByteArray> file = writeRXQFile(headerOf(QString()), {record});
        QVERIFY(file);
        QCOMPARE(*file, header("") + line + "\r\nL9");
    }

    void writesOneChannelMap()
    {
        ChannelRow channel;
        channel.Logical = 2;
        channel.Physical = 7;
        channel.Major = 7;
        channel.Minor = 1;
        channel.label = QStringLiteral("NEWS");
        channel.logo_num = 12;
        // The first 13 bytes of the encoded channel go into page 0, and the other 19 stay 255, so
        // the page line is those 13 bytes in hex followed by 19 FF.
        const ChannelRecord record = encodeChannelRecord(channel);
        RXQRow page0 = row(0, 255, 0, {}, 255);
        QByteArray digits;
        for (int k = 0; k < 13; ++k) {
            page0.Data[static_cast<std::size_t>(k)] = record[static_cast<std::size_t>(k)];
            digits += QByteArray::number(record[static_cast<std::size_t>(k)], 16).toUpper().rightJustified(2, '0');
        }
        page0.checksum = rowChecksum(page0);
        const std::optional<QByteArray> file =
            writeRXQFile(headerOf(QStringLiteral("10.0.0.1"), {QStringLiteral("1 Mapped Channels")}), {page0, summary(1)});
        QVERIFY(file);
        const QByteArray pageLine = "L100FF00" + digits + QByteArray("FF").repeated(19)
                                    + QByteArray::number(page0.checksum, 16).toUpper().rightJustified(2, '0');
        // One channel: the sum 8225 is 33 modulo 256, and 255 − 33 = 222 = DE.
        const QByteArray summaryLine = "L100FF40" + QByteArray("FF").repeated(29) + "01FFFFDE";
        QCOMPARE(*file, header("10.0.0.1", {"1 Mapped Channels"}) + pageLine + "\r\n" + summaryLine + "\r\nL9");
    }

    void refusesValuesOutsideAByte()
    {
        RXQRow bad = row(42, 12, 58);
        // A data byte of 256 gives no file at all rather than a cut value.
        bad.Data[5] = 256;
        QVERIFY(!writeRXQFile(headerOf(QString()), {bad}));
        // A key byte below 0 is refused the same way.
        bad = row(-1, 12, 58);
        QVERIFY(!writeRXQFile(headerOf(QString()), {bad}));
    }

    void cutsTextsToTheirFields()
    {
        // 80 characters are too long for both the address field and the list field. Every line
        // still comes out at 74 bytes plus the CR, so the writer cuts texts to fit.
        const QString longText(80, QLatin1Char('x'));
        const std::optional<QByteArray> file = writeRXQFile(headerOf(longText, {longText}), {});
        QVERIFY(file);
        for (const QByteArray& line : file->split('\n'))
            if (line != "L9")
                QCOMPARE(line.size(), 75);
    }

    void hexToByte_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("value");
        QTest::newRow("00") << "00" << 0;
        QTest::newRow("FF") << "FF" << 255;
        QTest::newRow("2A") << "2A" << 42;
        // Only 0 to 9 and A to F are read. Any other character, lower case included, counts as 0:
        // "0a" is 0, "f1" is 1, and "G " is 0.
        QTest::newRow("lower case a counts 0") << "0a" << 0;
        QTest::newRow("lower case f high") << "f1" << 1;
        QTest::newRow("other characters 0") << "G " << 0;
    }
    void hexToByte()
    {
        QFETCH(QString, digits);
        QFETCH(int, value);
        QCOMPARE(Hex_To_Byte(digits), value);
    }

    void readsFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("address");
        // Star, four captions, star, address, one list line, star: the first record is line 10.
        const QByteArray head = header("10.0.0.7", {"0 Mapped Channels"});
        // Two records, no error, and the address from the header.
        QTest::newRow("good file") << head + InstallerLine + "\r\n" + EmptySummaryLine + "\r\nL9" << 2 << 0 << 0
                                   << "10.0.0.7";
        QTest::newRow("header and L9 only") << header("10.0.0.7") + "L9" << 0 << 0 << 0 << "10.0.0.7";
        // Lines that are not records are passed over, and a file without a final L9 still reads.
        QTest::newRow("skips other lines between records, no L9")
            << head + InstallerLine + "\r\nnote\r\n" + EmptySummaryLine + "\r\n" << 2 << 0 << 0 << "10.0.0.7";
        // Reading stops at L9, so the short record and the second address after it change nothing.
        QTest::newRow("nothing after L9 is read")
            << head + "L9\r\nL1short\r\n/ IP Addr:  1.2.3.4" << 0 << 0 << 0 << "10.0.0.7";
        QTest::newRow("short line") << head + InstallerLine.left(73) + "\r\nL9" << 0 << 1 << 10 << "10.0.0.7";
        QByteArray changed = InstallerLine;
        changed[20] = '1';
        QTest::newRow("changed digit") << head + changed + "\r\nL9" << 0 << 2 << 10 << "10.0.0.7";
        QByteArray lower = InstallerLine;
        // Index 9 is the low digit of the first data byte. "0a" reads as 0, the same as "00", so
        // the checksum still fits and the row is taken.
        lower[9] = 'a';
        QTest::newRow("lower case digit read as 0, checksum holds") << head + lower + "\r\nL9" << 1 << 0 << 0
                                                                    << "10.0.0.7";
        QByteArray lowerHigh = InstallerLine;
        // Indices 4 and 5 hold the version. "0c" reads as 0 instead of 12, so the checksum no
        // longer fits: error 2.
        lowerHigh.replace(4, 2, "0c");
        QTest::newRow("lower case digit read as 0, checksum fails")
            << head + lowerHigh + "\r\nL9" << 0 << 2 << 10 << "10.0.0.7";
        // The second record with the same key is error 2 at its line, 11.
        QTest::newRow("duplicate key") << head + InstallerLine + "\r\n" + InstallerLine + "\r\nL9" << 0 << 2 << 11
                                       << "10.0.0.7";
        // Only four dotted groups of 0 to 255 count as an address. Five groups, a group of 256 or
        // letters leave no address at all.
        QTest::newRow("address with five groups is not taken")
            << header("10.0.0.7.9") + "L9" << 0 << 0 << 0 << QString();
        QTest::newRow("address group above 255 is not taken") << header("10.0.256.7") + "L9" << 0 << 0 << 0 << QString();
        QTest::newRow("address with letters is not taken") << header("host.example") + "L9" << 0 << 0 << 0 << QString();
        // Of several address lines the last valid one is kept; an invalid line after it does not
        // clear it.
        QTest::newRow("the last valid address line wins")
            << header("10.0.0.7") + "/ IP Addr:  10.0.0.8\r\n/ IP Addr:  bad\r\nL9" << 0 << 0 << 0 << "10.0.0.8";
    }
    void readsFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rows);
        QFETCH(int, error);
        QFETCH(int, line);
        QFETCH(QString, address);
        const Contents contents = readRXQFile(file);
        // The error is compared as an int, so the rows can give it as 0, 1 or 2.
        QCOMPARE(static_cast<int>(contents.error), error);
        QCOMPARE(contents.line, line);
        // Row counts are checked only for reads without an error.
        if (error == 0)
            QCOMPARE(contents.rows.size(), rows);
        QCOMPARE(contents.address.value_or(QString()), address);
    }

    void readerInvertsWriter()
    {
        // The keys are all distinct and mix a channel page, the summary and installer rows, some
        // with bytes left at 0 and some set.
        QList<RXQRow> rows{row(0, 255, 0, {1, 2, 3}, 255), summary(1), row(42, 12, 58, {9}), row(42, 12, 59),
                           row(42, 12, 60), row(42, 12, 61, {0, 0, 7}), row(50, 3, 142), row(50, 3, 143)};
        const std::optional<QByteArray> file = writeRXQFile(headerOf(QStringLiteral("192.168.1.50")), rows);
        QVERIFY(file);
        const Contents back = readRXQFile(*file);
        QCOMPARE(back.error, Contents::Error::None);
        // Whole rows are compared, so every data byte and the checksum survive writing and
        // reading.
        QCOMPARE(back.rows, rows);
        QCOMPARE(back.address, std::optional<QString>(QStringLiteral("192.168.1.50")));
    }

    // ---- The file operations on the staging table ----

    void roundTripsFileTableFile()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // This differs from the file's address, so the check after the read shows the file's
        // address replaced it.
        Program.RXQIPAddr = QStringLiteral("10.20.1.120");
        // Items 31 and 32 away from their defaults.
        QByteArray original = header("10.0.0.7", {"0 Mapped Channels", "IM (Items Default) HX-3200 Series v11"})
                              + EmptySummaryLine + "\r\n";
        // Items 31 and 32 are set to 0, away from their defaults, so a rebuilt list line must
        // count two modified items.
        for (const RXQRow& r : test::rxqInstallerProfile(42, 11, {{31, 0}, {32, 0}}))
            original += recordLine(r) + "\r\n";
        original += "L9";
        const QByteArray file = original;
        writeFile(env.path(QStringLiteral("RXQ/in.rxq")), file);
        // The read takes the header's address, and the list comes in with a map and counted as
        // saved.
        QVERIFY(RXQ_File_In(env.path(QStringLiteral("RXQ/in.rxq")), QStringLiteral("in.rxq")));
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.0.0.7"));
        QVERIFY(Program.RXQListHasMap);
        QVERIFY(Program.RXQListSaved);
        // Five rows came from the file's records into the table.
        QCOMPARE(readRXQRows().size(), 5);

        QVERIFY(Create_RXQ(env.path(QStringLiteral("RXQ/out.rxq"))));
        const QByteArray written = readFile(env.path(QStringLiteral("RXQ/out.rxq")));
        // The list lines are rebuilt from the table: the installer profile counts its modified items.
        QVERIFY(written.contains(text("0 Mapped Channels")));
        // The file's own list line said Items Default. The written list lines are rebuilt from the
        // table, so this one counts the two modified items instead.
        QVERIFY(written.contains(text("IM (2 Items Mod) HX-3200 Series v11")));
        const Contents again = readRXQFile(written);
        // Records are compared with the original file's rather than with the table, to show that
        // file to table to file loses no record.
        QCOMPARE(again.rows, readRXQFile(original).rows);
        QVERIFY(written.endsWith("\r\nL9"));
    }

    void damagedFileIsReportedAndLeavesAnEmptyTable_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::addColumn<QString>("message");
        QByteArray changed = InstallerLine;
        // Index 30 is inside the data digits, so the line keeps its length and only the checksum
        // fails.
        changed[30] = '5';
        QTest::newRow("checksum") << changed << "Data on line 10 in file is corrupted!";
        QTest::newRow("length") << InstallerLine + " " << "Line 10 is not the correct length!";
    }
    void damagedFileIsReportedAndLeavesAnEmptyTable()
    {
        QFETCH(QByteArray, damage);
        QFETCH(QString, message);
        test::TestEnvironment env;
        // Beforehand the list has a map and is unsaved; after the failed read it must be empty,
        // without a map, and counted as saved.
        insertRXQRows({summary(0)});
        Program.RXQListHasMap = true;
        Program.RXQListSaved = false;
        const QString path = env.path(QStringLiteral("RXQ/bad.rxq"));
        // Star, four captions, star, address, one list line, star, the record: line 10.
        writeFile(path, header("10.0.0.9", {"0 Mapped Channels"}) + damage + "\r\n" + EmptySummaryLine + "\r\nL9");
        test::DialogScript dialogs;
        dialogs.expect(message, MsgAnswer::Ok, QStringLiteral("File Corrupted"));
        QVERIFY(!RXQ_File_In(path, QStringLiteral("bad.rxq")));
        QVERIFY(dialogs.verify());
        // A damaged file is reported with the exclamation icon.
        QCOMPARE(dialogs.shown().first().icon, MsgIcon::Exclamation);
        QVERIFY(readRXQRows().isEmpty());
        QVERIFY(!Program.RXQListHasMap);
        QVERIFY(Program.RXQListSaved);
        // The address was taken when it was read.
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.0.0.9"));
    }

    // Without a single record the file holds no list: refused, and the list,
    // its file title and the address stay as they were.
    void fileWithoutAListIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("one line of text") << QByteArray("hello\n");
        QTest::newRow("header and L9 only") << header("10.0.0.9") + "L9";
        // The third row carries a valid address line, and that address is not taken either, since
        // the file is refused before anything of it is used.
        QTest::newRow("bytes without a record line") << QByteArray(4000, '\x93') + "\r\n/ IP Addr:  10.0.0.9\r\n";
    }
    void fileWithoutAListIsRefused()
    {
        QFETCH(QByteArray, file);
        test::TestEnvironment env;
        insertRXQRows({summary(3)});
        Program.RXQListHasMap = true;
        Program.RXQListSaved = true;
        Program.RXQIPAddr = QStringLiteral("10.1.1.1");
        // A title that must survive the refused Open.
        Appliance().RXQFileTitle = QStringLiteral("kept.rxq");
        const QString path = env.path(QStringLiteral("RXQ/nolist.rxq"));
        writeFile(path, file);
        test::DialogScript dialogs;
        // The Open dialog chooses the file.
        dialogs.expectFile(path);
        dialogs.expect(QStringLiteral("The file holds no RXQ Configuration List: it is corrupted! The list is kept as "
                                      "it was."),
                       MsgAnswer::Ok, QStringLiteral("File Corrupted"))
            .withIcon(MsgIcon::Exclamation);
        Open_RXQ();
        QVERIFY(dialogs.verify());
        QCOMPARE(readRXQRows(), QList<RXQRow>{summary(3)});
        QVERIFY(Program.RXQListHasMap);
        QCOMPARE(Appliance().RXQFileTitle, QStringLiteral("kept.rxq"));
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.1.1.1"));
    }

    void fileThatCannotBeOpenedChangesNothing()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        insertRXQRows({summary(3)});
        // A file that cannot be opened gives false before anything is emptied; the one row stays,
        // unlike with a damaged file.
        QVERIFY(!RXQ_File_In(env.path(QStringLiteral("RXQ/missing.rxq")), QStringLiteral("missing.rxq")));
        QCOMPARE(readRXQRows().size(), 1);
    }

    void createRefusesTheProgramsOwnFiles()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        insertRXQRows({summary(0)});
        const QByteArray before = readFile(Program.RXQDBPath);
        QVERIFY(!Create_RXQ(Program.RXQDBPath));
        // Byte for byte, the appliance database is untouched by the refused write.
        QCOMPARE(readFile(Program.RXQDBPath), before);
        // The defaults data file in the program folder is refused as well.
        QVERIFY(!Create_RXQ(env.path(QStringLiteral("DEFAULTS.MDB"))));
        writeFile(Program.RXQToolPath, "the tool's own");
        QString reason;
        // The optional out-parameter carries the reason for the refusal.
        QVERIFY(!Create_RXQ(Program.RXQToolPath, &reason));
        QCOMPARE(reason, QStringLiteral("it is a file of the program itself"));
        QCOMPARE(readFile(Program.RXQToolPath), QByteArray("the tool's own"));
    }

    void createRecomputesChecksumsAndReplacesTheFile()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        RXQRow stale = row(42, 12, 58);
        // A checksum of 0 is stored in the table. Create_RXQ writes 8F and stores it back, as the
        // last check reads from the table.
        stale.checksum = 0;
        insertRXQRows({summary(0), stale});
        const QString path = env.path(QStringLiteral("RXQ/hotel.rxq"));
        // 5000 bytes is longer than the list written, so a write that did not shorten the file
        // would leave x's after L9.
        writeFile(path, QByteArray(5000, 'x'));
        Program.RXQListSaved = false;
        QVERIFY(Create_RXQ(path));
        QVERIFY(Program.RXQListSaved);
        const QByteArray written = readFile(path);
        QVERIFY(written.contains(InstallerLine + "\r\n"));
        QVERIFY(!written.contains('x' + QByteArray("xxxx")));
        QCOMPARE(readRXQRows().last().checksum, 0x8F);
    }

    // Writing a file takes the splash window's captions and unloads it: an open About box closes.
    void writingAFileClosesTheAboutBox()
    {
        test::TestEnvironment env;
        showAboutBox();
        QPointer<frmSplash> about = splashWindow();
        QVERIFY(about && about->isVisible());

        QVERIFY(Create_RXQ(env.path(QStringLiteral("RXQ/about.rxq"))));

        // QTRY_VERIFY keeps the event loop running until the QPointer turns null, so a window
        // deleted on a later pass still counts as closed.
        QTRY_VERIFY(!about);
    }

    void saveAsksBeforeReplacingAndCanBeCancelled()
    {
        test::TestEnvironment env;
        insertRXQRows({summary(0)});
        const QString existing = env.path(QStringLiteral("RXQ/old.rxq"));
        const QString fresh = env.path(QStringLiteral("RXQ/new.rxq"));
        writeFile(existing, "keep");
        {
            test::DialogScript dialogs;
            // Answering No to replacing does not end the Save: the file dialog comes again, and
            // fresh is chosen and written.
            dialogs.expectFile(existing)
                .expect(QStringLiteral("Do want to replace the existing file?"), MsgAnswer::No,
                        QStringLiteral("Filename Already Exists"))
                .expectFile(fresh);
            Program.RXQSaveCancelled = false;
            Save_RXQ();
            QVERIFY(dialogs.verify());
            // The Save dialog opens in the RXQ folder with the .rxq filter first.
            QCOMPARE(dialogs.fileDialogs().first().initialFolder, env.path(QStringLiteral("RXQ")));
            QCOMPARE(dialogs.fileDialogs().first().filters.first(), QStringLiteral("RXQ Configuration File (*.rxq)"));
        }
        QCOMPARE(readFile(existing), QByteArray("keep"));
        QVERIFY(readFile(fresh).endsWith("L9"));
        QCOMPARE(Appliance().RXQFileTitle, QStringLiteral("new.rxq"));
        QVERIFY(!Program.RXQSaveCancelled);
        {
            test::DialogScript dialogs;
            dialogs.expectFile(existing)
                .expect(QStringLiteral("Do want to replace the existing file?"), MsgAnswer::Yes);
            Save_RXQ();
            // Added after the first Save has used its entries, so the script supplies them in
            // order.
            dialogs.expectFile(std::nullopt);
            Save_RXQ();
        }
        QVERIFY(readFile(existing).endsWith("L9"));
        QVERIFY(Program.RXQSaveCancelled);
    }

    // A name typed without its extension is saved as a .rxq file.
    void saveAddsTheListsExtension()
    {
        test::TestEnvironment env;
        insertRXQRows({summary(3), row(42, 12, 58)});
        test::DialogScript dialogs;
        // The name is typed without an extension.
        dialogs.expectFile(env.path(QStringLiteral("RXQ/lobby")));
        Save_RXQ();
        QVERIFY(dialogs.verify());
        QVERIFY(Program.RXQListSaved);
        QCOMPARE(Appliance().RXQFileTitle, QStringLiteral("lobby.rxq"));
        QVERIFY(QFile::exists(env.path(QStringLiteral("RXQ/lobby.rxq"))));
        // No file is left under the name as typed.
        QVERIFY(!QFile::exists(env.path(QStringLiteral("RXQ/lobby"))));
    }

    // A save that the disk refuses names the file and the reason, keeps the
    // old file byte for byte and leaves the list unsaved.
    void saveOnAFullDiskKeepsTheOldFile()
    {
        test::TestEnvironment env;
        insertRXQRows({summary(3), row(42, 12, 58)});
        const QString path = env.path(QStringLiteral("RXQ/site.rxq"));
        const QByteArray old = header("10.1.1.1") + EmptySummaryLine + "\r\nL9";
        writeFile(path, old);
        Program.RXQListSaved = false;
        Program.RXQSaveCancelled = false;
        Appliance().RXQFileTitle = QStringLiteral("earlier.rxq");
        test::DialogScript dialogs;
        // After Yes, the full disk refuses the write, and the message names the native path and
        // the system's reason.
        dialogs.expectFile(path).expect(QStringLiteral("Do want to replace the existing file?"), MsgAnswer::Yes);
        dialogs.expect(QStringLiteral("The RXQ Configuration File \"%1\" could not be written: File too large.")
                           .arg(QDir::toNativeSeparators(path)),
                       MsgAnswer::Ok, QStringLiteral("RXQ Configuration File"))
            .withIcon(MsgIcon::Exclamation);
        {
            test::FullDisk disk;
            Save_RXQ();
            // Exactly one write was refused.
            QCOMPARE(disk.refused(), 1);
        }
        QVERIFY(dialogs.verify());
        QCOMPARE(readFile(path), old);
        QVERIFY(!Program.RXQListSaved);
        QVERIFY(Program.RXQSaveCancelled);
        // A failed save does not take the new name as the list's title.
        QCOMPARE(Appliance().RXQFileTitle, QStringLiteral("earlier.rxq"));
        // Only site.rxq remains, so the refused save left no other file behind.
        QCOMPARE(QDir(env.path(QStringLiteral("RXQ"))).entryList(QDir::Files), QStringList{QStringLiteral("site.rxq")});
    }

    // Longer than any list: refused before it is read, as a damaged file is.
    void fileLongerThanAnyListIsRefusedUnread()
    {
        test::TestEnvironment env;
        insertRXQRows({summary(3)});
        const QString path = env.path(QStringLiteral("RXQ/huge.rxq"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(header("10.9.9.9") + EmptySummaryLine + "\r\n") > 0);
            // One byte past RXQMaxFileBytes is enough to be refused.
            QVERIFY(file.resize(RXQMaxFileBytes + 1));   // sparse: nothing of it is ever read
        }
        const QString address = Program.RXQIPAddr;
        test::DialogScript dialogs;
        // The text is not fixed here; the title and the icon are those used for a damaged file.
        dialogs.expect(QString(), MsgAnswer::Ok, QStringLiteral("File Corrupted")).withIcon(MsgIcon::Exclamation);
        QVERIFY(!RXQ_File_In(path, QStringLiteral("bad.rxq")));
        QVERIFY(dialogs.verify());
        // The table is emptied as for a damaged file, but the header's address is never read,
        // unlike in the damaged-file test where it was taken.
        QVERIFY(readRXQRows().isEmpty());
        QCOMPARE(Program.RXQIPAddr, address);
    }

    // A list takes the place of none of the program's own files, however the
    // name leads there; a list of the user's in RXQ is saved.
    void saveRefusesTheProgramsOwnFiles_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("link");   // made at `typed`, leading there; "" none
        QTest::addColumn<QString>("kind");
        // Only the appliance database is "a data file"; every other refused name is "a file".
        QTest::newRow("appliance database") << "RXQ.mdb" << "" << "a data file";
        QTest::newRow("lock file") << "qzv.lock" << "" << "a file";
        // RXQ/lock.rxq itself is a link to the lock file, and the refusal goes by where the name
        // leads.
        QTest::newRow("lock file through a link in RXQ") << "RXQ/lock.rxq" << "qzv.lock" << "a file";
        QTest::newRow("copy kept aside by an open") << "dravon.mdb.before-open" << "" << "a file";
        QTest::newRow("the appliance tool") << "RXQ/rxqcmd.exe" << "" << "a file";
        QTest::newRow("the tool's request file") << "RXQ/input.txt" << "" << "a file";
        QTest::newRow("the tool's result through a link") << "RXQ/result.rxq" << "RXQ/result.txt" << "a file";
        // FW.TXT in upper case is still refused, so the name is matched regardless of case.
        QTest::newRow("the tool's firmware file, other case") << "RXQ/FW.TXT" << "" << "a file";
        // The system reads ".." after a link from the link's target: this is the tool, not a file beside the link.
        QTest::newRow("the appliance tool, \"..\" after a linked folder") << "lists/../rxqcmd.exe" << "" << "a file";
    }
    void saveRefusesTheProgramsOwnFiles()
    {
        QFETCH(QString, typed);
        QFETCH(QString, link);
        QFETCH(QString, kind);
        test::TestEnvironment env;
        insertRXQRows({summary(0)});
        // Creates the lock file that some rows name.
        QVERIFY(lockProgramFolder());
        // The copy named .before-open, which one row names.
        QVERIFY(QFile::copy(Program.WorkDBPath, Program.WorkDBPath + QStringLiteral(".before-open")));
        QVERIFY(QDir(env.folder()).mkpath(QStringLiteral("RXQ/sub")));
        // "lists" is a link to RXQ/sub, so "lists/.." is RXQ, as the last data row needs.
        QVERIFY(QFile::link(env.path(QStringLiteral("RXQ/sub")), env.path(QStringLiteral("lists"))));
        const QString target = env.path(typed);
        if (!link.isEmpty())
            QVERIFY(QFile::link(env.path(link), target));
        // Where the name ends up. Creating it when absent gives every row a file whose bytes must
        // survive.
        const QString leadsTo = env.path(link.isEmpty() ? typed : link);
        if (!QFileInfo::exists(leadsTo))
            writeFile(leadsTo, "the tool's own");
        const QByteArray before = readFile(leadsTo);
        const QString mine = env.path(QStringLiteral("RXQ/mine.rxq"));
        test::DialogScript dialogs;
        // The first choice is refused with a message naming what was typed. The dialog then comes
        // again, and mine.rxq is saved.
        dialogs.expectFile(target)
            .expect(QStringLiteral("\"%1\" is %2 of the program itself and cannot be replaced by a RXQ Configuration "
                                   "File. Choose another name.")
                        .arg(QDir::toNativeSeparators(target), kind),
                    MsgAnswer::Ok, QStringLiteral("RXQ Configuration File"))
            .expectFile(mine);
        Program.RXQSaveCancelled = false;
        Save_RXQ();
        QVERIFY(dialogs.verify());
        QCOMPARE(readFile(leadsTo), before);
        // The Save ended with a file written, so it is not counted as cancelled.
        QVERIFY(!Program.RXQSaveCancelled);
        QVERIFY(readFile(mine).endsWith("L9"));
    }

    // The list's Save checks, asks about and writes one file, the name
    // resolved once as the system resolves it. What changed while the
    // question waited is looked at again in the folder then written: a link
    // that has come to stand at the name is replaced, not followed.
    void saveWritesTheFileItChecked_data()
    {
        QTest::addColumn<QString>("typed");     // in the program folder
        QTest::addColumn<QString>("changed");   // made a link while the question waits, what stood there moved aside
        QTest::addColumn<QString>("to");        // where that link leads
        QTest::addColumn<QString>("written");   // the file that takes the list; "" when refused at the write
        QTest::addColumn<QString>("refusal");   // why, when refused
        const QString none;
        QTest::newRow("link re-pointed at the tool")
            << "RXQ/mine.rxq" << "RXQ/mine.rxq" << "RXQ/rxqcmd.exe" << "RXQ/old.rxq" << none;
        QTest::newRow("file reached made a link to the tool")
            << "RXQ/mine.rxq" << "RXQ/old.rxq" << "RXQ/rxqcmd.exe" << "RXQ/old.rxq" << none;
        QTest::newRow("link re-pointed at the lock") << "RXQ/mine.rxq" << "RXQ/mine.rxq" << "qzv.lock" << "RXQ/old.rxq" << none;
        QTest::newRow("folder made a link to RXQ")
            << "RXQ/sub/rxqcmd.exe" << "RXQ/sub" << "RXQ" << none << "it is a file of the program itself";
        QTest::newRow("folder made a link to another folder")
            << "RXQ/sub/rxqcmd.exe" << "RXQ/sub" << "RXQ/elsewhere" << none
            << "its folder was replaced by another while the question waited; nothing was written";
        // Nothing changes here; ".." after the lists link resolves to RXQ/old.rxq.
        QTest::newRow("\"..\" after a linked folder") << "lists/../old.rxq" << none << none << "RXQ/old.rxq" << none;
    }
    void saveWritesTheFileItChecked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, changed);
        QFETCH(QString, to);
        QFETCH(QString, written);
        QFETCH(QString, refusal);
        test::TestEnvironment env;
        insertRXQRows({summary(0)});
        QVERIFY(lockProgramFolder());
        QVERIFY(QDir(env.folder()).mkpath(QStringLiteral("RXQ/sub")));
        QVERIFY(QDir(env.folder()).mkpath(QStringLiteral("RXQ/elsewhere")));
        writeFile(Program.RXQToolPath, "the tool's own");
        // The user's own files, including files named rxqcmd.exe outside the tool's place; those
        // are allowed targets.
        for (const char* name : {"RXQ/old.rxq", "RXQ/sub/rxqcmd.exe", "RXQ/elsewhere/rxqcmd.exe"})
            writeFile(env.path(QString::fromLatin1(name)), "the user's");
        // mine.rxq starts as a link to old.rxq.
        QVERIFY(QFile::link(env.path(QStringLiteral("RXQ/old.rxq")), env.path(QStringLiteral("RXQ/mine.rxq"))));
        QVERIFY(QFile::link(env.path(QStringLiteral("RXQ/sub")), env.path(QStringLiteral("lists"))));
        const QByteArray lock = readFile(Program.LockPath);
        const QString target = env.path(typed);
        test::DialogScript dialogs;
        dialogs.expectFile(target)
            .expect(QStringLiteral("Do want to replace the existing file?"), MsgAnswer::Yes,
                    QStringLiteral("Filename Already Exists"))
            .whenAnswered([&] {
                if (changed.isEmpty())
                    return;
                const QByteArray at = QFile::encodeName(env.path(changed));
                QCOMPARE(::rename(at.constData(), (at + "-old").constData()), 0);
                QVERIFY(QFile::link(env.path(to), env.path(changed)));
            });
        // Rows refused at the write expect the message naming the typed path and the reason.
        if (written.isEmpty())
            dialogs.expect(QStringLiteral("The RXQ Configuration File \"%1\" could not be written: %2.")
                               .arg(QDir::toNativeSeparators(target), refusal),
                           MsgAnswer::Ok, QStringLiteral("RXQ Configuration File"));
        Program.RXQSaveCancelled = false;
        Program.RXQListSaved = false;
        Save_RXQ();
        QVERIFY(dialogs.verify());
        // Whatever each row did, the tool keeps its bytes and is not turned into a link, and the
        // lock file is unchanged.
        QCOMPARE(readFile(Program.RXQToolPath), QByteArray("the tool's own"));
        QVERIFY(!QFileInfo(Program.RXQToolPath).isSymLink());
        QCOMPARE(readFile(Program.LockPath), lock);
        // The list is in the file checked, and in no other file.
        if (!written.isEmpty()) {
            QVERIFY(!QFileInfo(env.path(written)).isSymLink());
            QVERIFY(readFile(env.path(written)).endsWith("L9"));
        }
        // Walks plain files, links excluded, with .rxq, .exe or -old names in every subfolder.
        // None but the written one may end in L9, so the list went to exactly one file.
        for (QDirIterator it(env.folder(), {QStringLiteral("*.rxq"), QStringLiteral("*.exe"), QStringLiteral("*-old")},
                             QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
             it.hasNext();) {
            if (const QString file = it.next(); file != env.path(written))
                QVERIFY2(!readFile(file).endsWith("L9"), qPrintable(file));
        }
        // Cancelled exactly when refused at the write, and saved exactly when written.
        QCOMPARE(Program.RXQSaveCancelled, written.isEmpty());
        QCOMPARE(Program.RXQListSaved, !written.isEmpty());
    }

    // A list is saved where the user chooses, in folders that no start
    // clears: a Save there removes what Saves of its name cut short left, a
    // link as itself, and no file of another name or of the user's.
    void saveRemovesWhatSavesOfItsNameLeft()
    {
        test::TestEnvironment env;
        insertRXQRows({summary(0)});
        QTemporaryDir users;
        QTemporaryDir elsewhere;
        const QString list = users.filePath(QStringLiteral("lobby.rxq"));
        writeFile(list, "the user's list");
        // Leaves what a cut-short write of the list's name would leave, and returns its path.
        const QString cutShort = test::cutShortWholeFileWrite(list);
        QVERIFY(!cutShort.isEmpty());
        const QString victim = elsewhere.filePath(QStringLiteral("victim"));
        writeFile(victim, "the user's");
        // Named like a leftover of a Save of lobby.rxq, but it leads to a file in another folder,
        // so it must be removed as a link and not followed.
        const QString link = users.filePath(QStringLiteral(".lobby.rxq.qzv-7654abcd~"));
        QVERIFY(QFile::link(victim, link));
        // Names a Save of lobby.rxq must leave alone: another list's leftover, another pattern,
        // and a name whose suffix is one character shorter than the removed link's.
        const QStringList kept{QStringLiteral(".site.rxq.qzv-0123abcd~"), QStringLiteral("lobby.rxq.20240601~"),
                               QStringLiteral(".lobby.rxq.qzv-1234567~")};
        for (const QString& name : kept)
            writeFile(users.filePath(name), name.toLatin1());
        test::DialogScript dialogs;
        dialogs.expectFile(list).expect(QStringLiteral("Do want to replace the existing file?"), MsgAnswer::Yes,
                                        QStringLiteral("Filename Already Exists"));
        Program.RXQSaveCancelled = false;
        Save_RXQ();
        QVERIFY(dialogs.verify());
        QVERIFY(!Program.RXQSaveCancelled);
        QVERIFY(readFile(list).endsWith("L9"));
        QVERIFY(!QFileInfo::exists(cutShort));
        // The link is gone, and the victim it led to keeps its bytes.
        QVERIFY(!QFileInfo(link).isSymLink());
        QCOMPARE(readFile(victim), QByteArray("the user's"));
        for (const QString& name : kept)
            QCOMPARE(readFile(users.filePath(name)), name.toLatin1());
        // Counting hidden entries, only the kept files and lobby.rxq remain.
        QCOMPARE(QDir(users.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                 kept.size() + 1);
    }

    void openTakesTheFileTitleAndTheRows()
    {
        test::TestEnvironment env;
        const QString path = env.path(QStringLiteral("RXQ/site.rxq"));
        writeFile(path, header("10.1.1.1") + EmptySummaryLine + "\r\nL9");
        test::DialogScript dialogs;
        // The first Open is cancelled, and the second chooses the file.
        dialogs.expectFile(std::nullopt).expectFile(path);
        Open_RXQ();
        // A cancelled Open leaves the title empty.
        QCOMPARE(Appliance().RXQFileTitle, QString());
        Open_RXQ();
        QCOMPARE(Appliance().RXQFileTitle, QStringLiteral("site.rxq"));
        QCOMPARE(readRXQRows(), QList<RXQRow>{summary(0)});
        // The file's summary record gives the list a map.
        QVERIFY(Program.RXQListHasMap);
    }
};

QZV_TEST_MAIN(tst_RXQFile);
#include "tst_rxqfile.moc"
