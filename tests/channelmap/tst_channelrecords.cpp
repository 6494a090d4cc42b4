// Channel records, the channel image and its page-write rows.
#include "channelmap/ChannelRecords.h"
#include "channelmap/LogoCatalogue.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

// Copies the record's bytes into a QByteArray so a failing comparison prints as hex.
QByteArray bytesOf(const ChannelRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(record.data()), int(record.size()));
}

// Reads the first ChannelRecordSize bytes of a test row into a record, so each row given must be
// at least that long.
ChannelRecord recordOf(const QByteArray& bytes)
{
    ChannelRecord record{};
    for (int i = 0; i < ChannelRecordSize; ++i)
        record[std::size_t(i)] = std::uint8_t(bytes.at(i));
    return record;
}

// Writes bytes into Program.PageImage starting at offset. Its entries are optional values, as the
// value_or calls below show, so this sets entries that may otherwise be unset.
void putImage(int offset, const QByteArray& bytes)
{
    for (int i = 0; i < bytes.size(); ++i)
        Program.PageImage[std::size_t(offset + i)] = std::uint8_t(bytes.at(i));
}

// Physical, major and minor are derived from the logical number. For example, logical 900 gives
// physical 900 % 137 + 1 = 79, major 900 % 255 + 1 = 136 and minor 900 % 7 = 4. logo_text is
// always stored empty.
void addRow(Database& work, int logical, const QString& label = QStringLiteral("CH"), int logo = 255,
            const QString& attrib = QStringLiteral("O"))
{
    work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, logo_text, "
                             "Attrib) VALUES (?, ?, ?, ?, ?, ?, '', ?)"),
              {logical, logical % 137 + 1, logical % 255 + 1, logical % 7, label, logo, attrib});
}

// Holds one stored Cannel_Map row without its physical, major and minor fields.
struct StoredRow {
    int logical;
    QString label;
    int logo;
    QString logoText;
    QString attrib;
};

// Returns rows in insertion order, so tests see the order in which Channel_Map_In stored them.
QList<StoredRow> storedRows()
{
    Database work(Program.WorkDBPath);
    QSqlQuery q = work.exec(QStringLiteral(
        "SELECT Logical, label, logo_num, logo_text, Attrib FROM Cannel_Map ORDER BY rowid"));
    QList<StoredRow> rows;
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(),
                     q.value(4).toString()});
    return rows;
}

// Data0..Data31 of every raw row, in natural order; -1 for a field without a value.
QList<QPair<int, QList<int>>> rawRows()
{
    Database work(Program.WorkDBPath);
    QStringList fields;
    for (int i = 0; i < 32; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    // Data fields come back as -1 when NULL, so an unwritten byte can be told apart from 255 or 0.
    QSqlQuery q = work.exec(QStringLiteral("SELECT Command, page, %1 FROM raw ORDER BY rowid").arg(fields.join(u',')));
    QList<QPair<int, QList<int>>> rows;
    while (q.next()) {
        // Any row whose command is not 0xF3 makes the whole result empty, so the callers' size
        // checks fail.
        if (q.value(0).toInt() != 0xF3)
            return {};
        QList<int> data;
        for (int i = 0; i < 32; ++i)
            data << (q.value(2 + i).isNull() ? -1 : q.value(2 + i).toInt());
        rows.append({q.value(1).toInt(), data});
    }
    return rows;
}

} // namespace

class tst_ChannelRecords : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void encodesRecord_data()
    {
        QTest::addColumn<int>("logical");
        QTest::addColumn<QString>("attrib");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("logo");
        QTest::addColumn<QByteArray>("bytes");
        // Every row fixes physical, major and minor at 5, 6 and 7. The rows vary the logical
        // number (up to 4095 and one above), the attribute's case and blanks, the label's length,
        // padding and non-ASCII characters, and the logo.
        QTest::newRow("1000 EO") << 1000 << "EO" << "NEWS" << 12
                                 << QByteArray::fromHex("73E8 05 06 07 4E455753000000 0C");
        QTest::newRow("4095 none") << 4095 << "" << "A" << 255 << QByteArray::fromHex("1FFF 05 06 07 41000000000000 FF");
        QTest::newRow("0 EOB") << 0 << "EOB" << "" << 0 << QByteArray::fromHex("F000 05 06 07 00000000000000 00");
        QTest::newRow("blank attrib") << 256 << " " << "ABC" << 1 << QByteArray::fromHex("1100 05 06 07 41424300000000 01");
        QTest::newRow("lower case") << 5 << "eo" << "ABC" << 1 << QByteArray::fromHex("1005 05 06 07 41424300000000 01");
        QTest::newRow("above 4095") << 4096 + 7 << "B" << "ABC" << 1 << QByteArray::fromHex("9007 05 06 07 41424300000000 01");
        QTest::newRow("blanks trimmed") << 1 << "O" << "  NEWS " << 1 << QByteArray::fromHex("5001 05 06 07 4E455753000000 01");
        QTest::newRow("cut at seven") << 1 << "E" << "ABCDEFGHI" << 1 << QByteArray::fromHex("3001 05 06 07 41424344454647 01");
        // The label uses characters outside ASCII, and each is expected as a single byte rather
        // than UTF-8.
        QTest::newRow("ansi") << 1 << "OB" << QString::fromUtf8("\u20AC\u00E9") << 1
                              << QByteArray::fromHex("D001 05 06 07 80E90000000000 01");
    }
    void encodesRecord()
    {
        QFETCH(int, logical);
        QFETCH(QString, attrib);
        QFETCH(QString, label);
        QFETCH(int, logo);
        QFETCH(QByteArray, bytes);
        ChannelRow row;
        row.Logical = logical;
        row.Physical = 5;
        row.Major = 6;
        row.Minor = 7;
        row.label = label;
        row.logo_num = logo;
        row.Attrib = attrib;
        // Records are compared as spaced hex so a mismatch shows which byte differs.
        QCOMPARE(bytesOf(encodeChannelRecord(row)).toHex(' '), bytes.toHex(' '));
    }

    void decodesRecord_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("logical");
        QTest::addColumn<QString>("attrib");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("logo");
        const QString nul(1, QChar(0));
        // Decoding keeps the label's NUL padding and inner blanks, gives a blank attribute where
        // no flag is set, reads logo 254 as 0 and seven blanks as an empty label. Both "bit 4"
        // rows expect the same logical number.
        QTest::newRow("1000 EO") << QByteArray::fromHex("73E8 05 06 07 4E455753000000 0C") << 1000 << "EO"
                                 << QStringLiteral("NEWS") + nul.repeated(3) << 12;
        QTest::newRow("4095") << QByteArray::fromHex("1FFF 05 06 07 41424344454647 FF") << 4095 << " " << "ABCDEFG" << 255;
        QTest::newRow("0 EOB") << QByteArray::fromHex("F000 05 06 07 41424300000000 01") << 0 << "EOB"
                               << QStringLiteral("ABC") + nul.repeated(4) << 1;
        QTest::newRow("bit 4 clear") << QByteArray::fromHex("0500 05 06 07 41424344454647 01") << 1280 << " " << "ABCDEFG" << 1;
        QTest::newRow("bit 4 set") << QByteArray::fromHex("1500 05 06 07 41424344454647 01") << 1280 << " " << "ABCDEFG" << 1;
        QTest::newRow("attribs") << QByteArray::fromHex("A001 05 06 07 41424344454647 01") << 1 << "EB" << "ABCDEFG" << 1;
        QTest::newRow("logo 254") << QByteArray::fromHex("C001 05 06 07 41424344454647 FE") << 1 << "OB" << "ABCDEFG" << 0;
        QTest::newRow("seven blanks") << QByteArray::fromHex("4001 05 06 07 20202020202020 00") << 1 << "O" << "" << 0;
        QTest::newRow("inner blank") << QByteArray::fromHex("2001 05 06 07 20412042202000 00") << 1 << "E"
                                     << QStringLiteral("A B  ") + nul << 0;
    }
    void decodesRecord()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, logical);
        QFETCH(QString, attrib);
        QFETCH(QString, label);
        QFETCH(int, logo);
        const ChannelRow row = decodeChannelRecord(recordOf(bytes));
        QCOMPARE(row.Logical, logical);
        QCOMPARE(row.Attrib, attrib);
        QCOMPARE(row.label, label);
        QCOMPARE(row.logo_num, logo);
        QCOMPARE(row.Physical, 5);
        QCOMPARE(row.Major, 6);
        QCOMPARE(row.Minor, 7);
        // Decoding leaves the logo text empty; it is filled only when rows are stored.
        QVERIFY(row.logo_text.isEmpty());
    }

    void labelBytesSurviveReadAndWrite()
    {
        // Every byte value, and a label that keeps its NULs, writes back as it was read.
        for (int value = 1; value < 256; ++value) {
            // Blank is skipped because it does not survive: a label of blanks decodes to empty and
            // is written back as NULs.
            if (value == ' ')
                continue;
            const QByteArray bytes = QByteArray::fromHex("7001 05 06 07") + QByteArray(1, char(value)) +
                                     QByteArray(6, '\0') + QByteArray(1, '\x0C');
            ChannelRow row = decodeChannelRecord(recordOf(bytes));
            QCOMPARE(bytesOf(encodeChannelRecord(row)).toHex(), bytes.toHex());
        }
        // labelForDisplay strips trailing NULs and surrounding blanks, which matches how the
        // channel list shows labels.
        QCOMPARE(labelForDisplay(QStringLiteral("ABC") + QString(4, QChar(0))), QStringLiteral("ABC"));
        QCOMPARE(labelForDisplay(QStringLiteral(" AB ")), QStringLiteral("AB"));
    }

    void calcPages_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("last");
        // Each channel takes 13 bytes on 32-byte pages, and the result is the index of the last
        // page used, 0 when none is. For example, 141 channels take 1833 bytes and end on page 57,
        // while 32 channels take 416 bytes, exactly 13 pages, so the last is 12.
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 0;
        QTest::newRow("2") << 2 << 0;
        QTest::newRow("3") << 3 << 1;
        QTest::newRow("32") << 32 << 12;
        QTest::newRow("138") << 138 << 56;
        QTest::newRow("141") << 141 << 57;
    }
    void calcPages()
    {
        QFETCH(int, channels);
        QFETCH(int, last);
        // The -5 preset is a value no call would produce, so the check proves Calc_Pages sets
        // ImageBytes.
        Program.ImageBytes = -5;
        QCOMPARE(Calc_Pages(channels), last);
        QCOMPARE(Program.ImageBytes, 13 * channels);
    }

    void mapOutWritesAscendingLogicalOrder()
    {
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);
            // Rows inserted as 900, 3, 40 must come out as 3, 40, 900.
            addRow(work, 900, QStringLiteral("LAST"), 12, QStringLiteral("EO"));
            addRow(work, 3, QStringLiteral("FIRST"), 255, QStringLiteral(""));
            addRow(work, 40, QStringLiteral("ABC") + QString(4, QChar(0)), 0, QStringLiteral(" "));
        }
        // Byte 39 lies just past three 13-byte records, so 0x5A surviving there proves nothing was
        // written beyond them. value_or(0xEE) would expose any record byte left unset.
        Program.PageImage[39] = 0x5A;
        Program.ChannelCount = 3;
        QVERIFY(Channel_Map_Out());
        QByteArray image;
        for (int i = 0; i < 40; ++i)
            image.append(char(Program.PageImage[std::size_t(i)].value_or(0xEE)));
        QCOMPARE(image.toHex(' '), QByteArray::fromHex("1003 04 04 03 46495253540000 FF"
                                                       "1028 29 29 05 41424300000000 00"
                                                       "7384 4F 88 04 4C415354000000 0C"
                                                       "5A")
                                       .toHex(' '));
        QCOMPARE(Program.ChannelCount, 3);
    }

    void mapInStoresRecordsWithLogoTexts()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // Logo 213 is not in the catalogue, which raises this message once and stores the row with
        // an empty logo text.
        dialogs.expect(QStringLiteral("Error - No Match for ICON Number"), MsgAnswer::Ok, DefaultTitle);
        putImage(0, QByteArray::fromHex("73E8 05 06 07 4E455753000000 FE"      // logo 254 reads as 0
                                        "0500 81 FF 00 20202020202020 FF"      // no logo, seven blanks
                                        "5001 02 02 01 41424300000000 D5"));  // 213: not in the catalogue
        // The count tells Channel_Map_In how many records to read from the image.
        Program.ChannelCount = 3;
        QVERIFY(Channel_Map_In());
        const QList<StoredRow> rows = storedRows();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].logical, 1000);
        QCOMPARE(rows[0].attrib, QStringLiteral("EO"));
        QCOMPARE(rows[0].logo, 0);
        QCOMPARE(rows[0].logoText, Get_Logo_Name(0));
        QVERIFY(rows[0].logoText.startsWith(QStringLiteral("0 - ")));
        QCOMPARE(rows[0].label, QStringLiteral("NEWS") + QString(3, QChar(0)));
        QCOMPARE(rows[1].logical, 1280);
        QCOMPARE(rows[1].attrib, QStringLiteral(" "));
        QCOMPARE(rows[1].label, QString());
        QCOMPARE(rows[1].logo, 255);
        QCOMPARE(rows[1].logoText, QString());
        QCOMPARE(rows[2].logo, 213);
        QCOMPARE(rows[2].logoText, QString());
        QVERIFY(Program.MapPresent);
        QCOMPARE(Program.ChannelCount, 3);

        // Written again: ascending logical order, bit 4 set, logo 0 for 254, blanks as NULs.
        QVERIFY(Channel_Map_Out());
        QByteArray image;
        for (int i = 0; i < 39; ++i)
            image.append(char(Program.PageImage[std::size_t(i)].value_or(0xEE)));
        QCOMPARE(image.toHex(' '), QByteArray::fromHex("5001 02 02 01 41424300000000 D5"
                                                       "73E8 05 06 07 4E455753000000 00"
                                                       "1500 81 FF 00 00000000000000 FF")
                                       .toHex(' '));
    }

    void mapInKeepsFirstOfRepeatedLogicalNumbers()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // Records repeating an earlier logical number are dropped and counted in one message, and
        // both the stored rows and the count shrink to what was kept.
        dialogs.expect(QStringLiteral("2 of the 4 channel records could not be stored: their logical channel "
                                      "numbers were already taken by earlier records."),
                       MsgAnswer::Ok, QStringLiteral("Duplicate Logical Channels"));
        putImage(0, QByteArray::fromHex("5007 01 01 00 46495253540000 FF"
                                        "5007 02 02 00 5345434F4E4400 FF"
                                        "5008 03 03 00 4F544845520000 FF"
                                        "1007 04 04 00 54484952440000 FF"));
        Program.ChannelCount = 4;
        QVERIFY(Channel_Map_In());
        const QList<StoredRow> rows = storedRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].label.left(5), QStringLiteral("FIRST"));
        QCOMPARE(rows[1].logical, 8);
        QCOMPARE(Program.ChannelCount, 2);
        QVERIFY(Program.MapPresent);
    }

    void conversionsRefuseMoreThanTheCardHolds()
    {
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);
            work.exec(QStringLiteral("BEGIN"));
            // This stores 162 rows, more than the card holds, plus one raw row of command 243
            // (0xF3), so a refused page build can be seen to leave the raw table alone.
            for (int logical = 0; logical < 162; ++logical)
                addRow(work, logical);
            work.exec(QStringLiteral("COMMIT"));
            work.exec(QStringLiteral("INSERT INTO raw (Command, page) VALUES (243, 99)"));
        }
        // Every image byte is set to 0xEE so the next check proves the refused conversion wrote
        // nothing.
        Program.PageImage.fill(std::uint8_t(0xEE));
        QVERIFY(!Channel_Map_Out());
        QVERIFY(std::all_of(Program.PageImage.begin(), Program.PageImage.end(),
                            [](const auto& e) { return e == std::uint8_t(0xEE); }));
        // A count of 142 is one more than the 141 the page tests build, and the page build refuses
        // it.
        Program.ChannelCount = 142;
        QVERIFY(!Build_Raw_Channel_Map());
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("raw")), 1);

        // With the map table empty and the count still 142, reading the image back is refused too:
        // nothing is stored and no map is marked present.
        Database(Program.WorkDBPath).clearTable(QStringLiteral("Cannel_Map"));
        QVERIFY(!Channel_Map_In());
        QCOMPARE(Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")), 0);
        QVERIFY(!Program.MapPresent);
    }

    void buildsChannelPages_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("lastBytes");   // bytes of the page image on the last page
        QTest::addColumn<bool>("restAsRead");
        // Expected rows are the last page plus one. For example, 3 channels use 39 bytes, leaving
        // 7 on page 1; 141 channels end with 9 bytes on page 57; with no channels, one page
        // carries no image bytes.
        QTest::newRow("none") << 0 << 1 << 0 << false;
        QTest::newRow("3") << 3 << 2 << 7 << false;
        QTest::newRow("32, last page full") << 32 << 13 << 32 << false;
        QTest::newRow("141") << 141 << 58 << 9 << false;
        QTest::newRow("141, the rest as read") << 141 << 58 << 32 << true;
    }
    void buildsChannelPages()
    {
        QFETCH(int, channels);
        QFETCH(int, rows);
        QFETCH(int, lastBytes);
        QFETCH(bool, restAsRead);
        test::TestEnvironment env;
        for (int i = 0; i < PageImageSize; ++i)
            Program.PageImage[std::size_t(i)] = std::uint8_t(i * 7 % 251);
        Program.ChannelCount = channels;
        QVERIFY(Build_Raw_Channel_Map(restAsRead ? LastPageRest::AsRead : LastPageRest::Filled));
        const auto built = rawRows();
        QCOMPARE(built.size(), rows);
        for (int p = 0; p < rows; ++p) {
            QCOMPARE(built[p].first, p);
            const int bytes = p == rows - 1 ? lastBytes : 32;
            for (int i = 0; i < 32; ++i)
                QCOMPARE(built[p].second[i], i < bytes ? (p * 32 + i) * 7 % 251 : 255);
        }
    }

    void channelPagesKeepUnwrittenBytesEmpty()
    {
        test::TestEnvironment env;
        // Only the first 13-byte record is put into the image.
        putImage(0, QByteArray(13, '\x10'));
        Program.ChannelCount = 3;   // records 2 and 3 were never written
        QVERIFY(Build_Raw_Channel_Map());
        const auto built = rawRows();
        QCOMPARE(built.size(), 2);
        // Byte 12 is the first record's last byte, and bytes 13 to 38 of the unwritten records
        // stay NULL. From byte 39 (page 1, index 7) the rest of the page is filled with 255.
        QCOMPARE(built[0].second[12], 0x10);
        QCOMPARE(built[0].second[13], -1);
        QCOMPARE(built[1].second[6], -1);
        QCOMPARE(built[1].second[7], 255);
    }
};

QZV_TEST_GUILESS_MAIN(tst_ChannelRecords);
#include "tst_channelrecords.moc"
