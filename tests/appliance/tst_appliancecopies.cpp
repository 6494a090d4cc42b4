// The copies between the configuration list and the current document, and
// the region templates.
#include "appliance/ApplianceCopies.h"
#include "appliance/RXQList.h"
#include "appliance/RXQTable.h"
#include "appliance/RegionTemplates.h"
#include "channelmap/ChannelRecords.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;

namespace {

// Inserts count channels in one transaction, with Logical numbered up from firstLogical. The other
// columns cycle with k (Physical 2 + k % 60, Major k % 100 and so on), so neighbouring rows
// differ.
void addChannels(int count, int firstLogical = 1)
{
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("BEGIN"));
    for (int k = 0; k < count; ++k)
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, Attrib) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {firstLogical + k, 2 + k % 60, k % 100, k % 10, QStringLiteral("CH%1").arg(k), k % 200,
                   QStringLiteral("E")});
    work.exec(QStringLiteral("COMMIT"));
}

// Each channel row becomes one comma-joined string in Logical order, with the label passed through
// labelForDisplay, so two snapshots compare line by line.
QStringList channels()
{
    Database work(Program.WorkDBPath);
    QSqlQuery q = work.exec(QStringLiteral(
        "SELECT Logical, Physical, Major, Minor, label, logo_num, Attrib FROM Cannel_Map ORDER BY Logical"));
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt())
                    .arg(q.value(2).toInt())
                    .arg(q.value(3).toInt())
                    .arg(labelForDisplay(q.value(4).toString()))
                    .arg(q.value(5).toInt())
                    .arg(q.value(6).toString());
    return rows;
}

using test::rxqRow;
// Short names for the shared row builders. row fills all 32 data bytes with fill, and summary puts
// the channel count in the map's summary row; both compute the checksum.
RXQRow row(int chassis, int version, int page, int fill = 0) { return rxqRow(chassis, version, page, fill); }
RXQRow summary(int channels) { return test::rxqSummary(channels); }

// Returns the first list row with this chassis, version and page, or nothing, by a linear scan
// over readRXQRows.
std::optional<RXQRow> find(int chassis, int version, int page)
{
    for (const RXQRow& r : readRXQRows())
        if (r.ChassisID == chassis && r.HVMNVRAMVer == version && r.page == page)
            return r;
    return std::nullopt;
}

// InsVal in MenuNum order, so index k - 1 holds item k.
QVariantList installValues()
{
    return test::column(Program.WorkDBPath, QStringLiteral("SELECT InsVal FROM Install ORDER BY MenuNum"));
}

} // namespace

class tst_ApplianceCopies : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Each channel takes 13 image bytes. 141 channels give 1833 bytes, which is 57 full pages of
    // 32 plus 9 bytes on page 57. 32 channels give 416 bytes, exactly pages 0 to 12, and one
    // channel gives 13 bytes on page 0.
    void channelMapIntoTheList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<int>("imageBytesOnLastPage");
        QTest::newRow("141 channels") << 141 << 57 << 9;
        QTest::newRow("32 channels fill 13 pages exactly") << 32 << 12 << 32;
        QTest::newRow("one channel") << 1 << 0 << 13;
    }
    void channelMapIntoTheList()
    {
        QFETCH(int, count);
        QFETCH(int, lastPage);
        QFETCH(int, imageBytesOnLastPage);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        addChannels(count);
        Program.ChannelCount = 0;   // stale: the rows themselves count
        // An installer row under another key, which the map copy must keep.
        insertRXQRows({row(42, 12, 58)});
        QVERIFY(copyChannelMapToList());
        QCOMPARE(Program.ChannelCount, count);
        // Map rows use chassis 0 and version 255. The last page exists, the next one does not, and
        // every byte past the image on the last page is 255.
        QVERIFY(find(0, 255, lastPage));
        QVERIFY(!find(0, 255, lastPage + 1));
        const RXQRow last = *find(0, 255, lastPage);
        for (int k = imageBytesOnLastPage; k < 32; ++k)
            QCOMPARE(last.Data[static_cast<std::size_t>(k)], std::optional<int>(255));
        // Byte 29 of summary page 64 holds the channel count.
        QCOMPARE(find(0, 255, 64)->Data[29], std::optional<int>(count));
        QVERIFY(find(42, 12, 58));
        // A changed list is marked unsaved.
        QVERIFY(!Program.RXQListSaved);
    }

    // 40 channels starting at Logical 3 go into the list. The page image and count are then wiped,
    // and RXQ_To_Channel_Map rebuilds them from the list. Channel_Map_In rebuilds the emptied
    // table from that image, and the result must match the first snapshot.
    void channelMapOutAndBackIsTheSame()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        addChannels(40, 3);
        const QStringList before = channels();
        QVERIFY(copyChannelMapToList());
        Program.PageImage.fill(std::nullopt);
        Program.ChannelCount = 0;
        QVERIFY(RXQ_To_Channel_Map());
        QCOMPARE(Program.ChannelCount, 40);
        Database(Program.WorkDBPath).clearTable(QStringLiteral("Cannel_Map"));
        QVERIFY(Channel_Map_In());
        QCOMPARE(channels(), before);
    }

    // An empty map asks first. Cancel keeps the list's two rows, while Ok replaces them with a
    // lone summary of 0 channels, and reading such a list back into the document is refused.
    void emptyMapAsksFirst()
    {
        test::TestEnvironment env;
        insertRXQRows({row(0, 255, 0), summary(3)});
        {
            test::DialogScript dialogs;
            dialogs.expect(QStringLiteral("There are No Entries in the Channel Map. Continue?"), MsgAnswer::Cancel,
                           QStringLiteral("No Mapped Channels"));
            QVERIFY(!copyChannelMapToList());
        }
        QCOMPARE(readRXQRows().size(), 2);
        {
            test::DialogScript dialogs;
            dialogs.expect(QStringLiteral("There are No Entries in the Channel Map. Continue?"), MsgAnswer::Ok);
            QVERIFY(copyChannelMapToList());
        }
        RXQRow alone = summary(0);
        alone.checksum = 0;   // set only when the list is written
        QCOMPARE(readRXQRows(), QList<RXQRow>{alone});
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Operation Not Permitted."), MsgAnswer::Ok, QStringLiteral("Empty Channel Map"));
        QVERIFY(!RXQ_To_Channel_Map());
    }

    // 142 channels, one more than the 141 the map holds, are refused, and the list's two rows
    // remain.
    void mapTooLargeForTheCardLeavesTheListsMap()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        insertRXQRows({row(0, 255, 0), summary(2)});
        addChannels(142);
        QVERIFY(!copyChannelMapToList());
        QCOMPARE(readRXQRows().size(), 2);
    }

    void backRefusesWhatWouldBreakTheDocument_data()
    {
        QTest::addColumn<QList<RXQRow>>("rows");
        QTest::addColumn<QString>("message");
        QList<RXQRow> big;
        // Pages 0 to 63, every data byte 7.
        for (int p = 0; p <= 63; ++p)
            big << row(0, 255, p, 7);
        // << appends to big itself, so the next row's mid(0, 64) takes back the 64 page rows
        // without this 161-channel summary.
        QTest::newRow("count above 141") << (big << summary(161)) << "Invalid Channel Map";
        QTest::newRow("count 142") << (big.mid(0, 64) << summary(142)) << "Invalid Channel Map";
        // A summary of 5 channels needs 65 bytes, pages 0 to 2, but only page 0 is there. No box
        // is scripted for this row or the next one.
        QTest::newRow("a page row missing") << QList<RXQRow>{row(0, 255, 0), summary(5)} << QString();
        RXQRow otherSummary = summary(2);
        otherSummary.ChassisID = 5;
        QTest::newRow("summary of another key") << QList<RXQRow>{row(5, 255, 0), otherSummary} << QString();
    }
    void backRefusesWhatWouldBreakTheDocument()
    {
        QFETCH(QList<RXQRow>, rows);
        QFETCH(QString, message);
        test::TestEnvironment env;
        insertRXQRows(rows);
        // The document's count and image are set beforehand, so the checks show that a refusal
        // leaves both untouched.
        Program.ChannelCount = 4;
        Program.PageImage.fill(std::uint8_t{9});
        test::DialogScript dialogs;
        if (!message.isEmpty())
            dialogs.expect({}, MsgAnswer::Ok, message);
        QVERIFY(!RXQ_To_Channel_Map());
        QCOMPARE(Program.ChannelCount, 4);
        QVERIFY(std::all_of(Program.PageImage.begin(), Program.PageImage.end(),
                            [](const auto& b) { return b == std::optional<std::uint8_t>(9); }));
    }

    void installerIntoTheList()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        {
            Database work(Program.WorkDBPath);
            // Item n gets the value n, so each stored byte shows which item it came from.
            work.exec(QStringLiteral("UPDATE Install SET InsVal = MenuNum"));
        }
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        Program.MenuItemZero = 6;
        QVERIFY(copyInstallToList());
        // A second copy under the same key replaces its rows instead of adding four more. With
        // version 12 there are 8 rows, 4 pages for each key.
        QVERIFY(copyInstallToList());
        Program.HVMNVRAMVer = 12;
        QVERIFY(copyInstallToList());
        const QList<RXQRow> rows = readRXQRows();
        QCOMPARE(rows.size(), 8);
        const RXQRow first = *find(42, 11, 58);
        // Byte 0 of page 58 is MenuItemZero, and item k lies on page 58 + k / 32 at byte k % 32:
        // item 50 is on page 59 at byte 18, and item 127 is on page 61 at byte 31.
        QCOMPARE(first.Data[0], std::optional<int>(6));
        QCOMPARE(first.Data[31], std::optional<int>(31));
        QCOMPARE(find(42, 11, 59)->Data[18], std::optional<int>(50));
        QCOMPARE(find(42, 11, 61)->Data[31], std::optional<int>(127));
    }

    // The appliance would send an item without a value as 0: the list keeps its profile.
    void installerWithoutAValueKeepsTheOldProfile_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("text");
        QTest::newRow("items with an editor")
            << "7, 8, 9"
            << "These Installer Menu items have no value: #7, #8, #9. The RXQ Configuration list was not changed.\r\n"
               "Give each of them a value, or 'Read' the Installer Menu from the QZV device, then copy it again.";
        // Item 6 has no editor in the installer window.
        QTest::newRow("an item without an editor")
            << "5, 6"
            << "These Installer Menu items have no value: #5, #6. The RXQ Configuration list was not changed.\r\n"
               "#6 cannot be given a value in the Installer Menu window: 'Read' the Installer Menu from the QZV "
               "device, which gives each of them a value, then copy it again.";
    }
    void installerWithoutAValueKeepsTheOldProfile()
    {
        QFETCH(QString, items);
        QFETCH(QString, text);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 4"));
        // A first copy with every item at 4 gives the profile that the refusal must keep.
        QVERIFY(copyInstallToList());
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = NULL WHERE MenuNum IN (%1)").arg(items));
        dialogs.expect(text, MsgAnswer::Ok, QStringLiteral("Error: Installer Menu Configuration"));
        QVERIFY(!copyInstallToList());
        QVERIFY(dialogs.verify());
        // The list still holds the first copy's 4 rows, with 4 at the bytes of items 5 and 7.
        QCOMPARE(readRXQRows().size(), 4);
        QCOMPARE(find(42, 11, 58)->Data[7], std::optional<int>(4));
        QCOMPARE(find(42, 11, 58)->Data[5], std::optional<int>(4));
    }

    void installerValueOutsideAByteKeepsTheOldProfile()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 1"));
        QVERIFY(copyInstallToList());
        // 300 does not fit in a byte.
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 300 WHERE MenuNum = 9"));
        dialogs.expect(QStringLiteral("The Installer Menu values cannot be copied into the RXQ Configuration list: RXQ "
                                      "row 42 11 58 holds a value outside 0 to 255. The list was not changed."),
                       MsgAnswer::Ok, QStringLiteral("RXQ Configuration List"));
        QVERIFY(!copyInstallToList());
        QVERIFY(dialogs.verify());
        QCOMPARE(readRXQRows().size(), 4);
        // Item 9's byte still holds 1.
        QCOMPARE(find(42, 11, 58)->Data[9], std::optional<int>(1));
    }

    void installerBackIntoTheDocument()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        QList<RXQRow> rows;
        for (int p = 58; p <= 61; ++p)
            rows << row(44, 20, p, 3);
        // Byte 0 of page 58 becomes MenuItemZero 8, and byte 2 has no value, so item 2 comes back
        // as null.
        rows[0].Data[0] = 8;
        rows[0].Data[2] = std::nullopt;
        insertRXQRows(rows);
        Program.Saved = true;
        QCOMPARE(copyListToInstall(44, 20), InstallReplacement::Done);
        QCOMPARE(Program.ChassisID, 44);
        QCOMPARE(Program.HVMNVRAMVer, 20);
        QCOMPARE(Program.MenuItemZero, 8);
        // Model 44-20 is listed, so its description is taken and the installer menu counts as
        // present.
        QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("44-20: LM 40 Series"));
        QVERIFY(Program.InstallPresent);
        const QVariantList values = installValues();
        QCOMPARE(values.at(0), QVariant(3));
        QVERIFY(values.at(1).isNull());
        // Items 37 and 91 are inactive on this model: their defaults, not the stored bytes.
        const QList<InstallRow> lm = readTemplate(QStringLiteral("Template_LM"));
        for (int item : {37, 91}) {
            const InstallRow& t = lm.at(item - 1);
            QVERIFY(!t.active());
            QVERIFY(!t.InsDefault.isNull() && t.InsDefault.toInt() != 3);
            QCOMPARE(values.at(item - 1), QVariant(t.InsDefault.toInt()));
        }
        // Item 127, the last byte of page 61, keeps the stored 3.
        QCOMPARE(values.at(126), QVariant(3));
    }

    // Model 77-1 is not listed: a warning is shown, then the copy still completes with the Default
    // template.
    void installerBackOfAnUnlistedModelWarns()
    {
        test::TestEnvironment env;
        QList<RXQRow> rows;
        for (int p = 58; p <= 61; ++p)
            rows << row(77, 1, p, 1);
        insertRXQRows(rows);
        test::DialogScript dialogs;
        dialogs.expect({}, MsgAnswer::Ok, QStringLiteral("Unknown Model Chassis ID"));
        QCOMPARE(copyListToInstall(77, 1), InstallReplacement::Done);
        QCOMPARE(Program.IMTemplate, QStringLiteral("Default"));
    }

    void installerBackNeedsItsRowsAndTemplate_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        // With only three of the four rows the copy is refused without a box. The other two rows
        // damage the LM template in the defaults database, dropping it or its item 127, and name
        // it in a box.
        QTest::newRow("three rows only") << 3 << QString() << QString();
        QTest::newRow("template missing") << 4 << "DROP TABLE Template_LM" << "Installer Menu Template";
        QTest::newRow("template short") << 4 << "DELETE FROM Template_LM WHERE MenuNum = 127" << "Installer Menu Template";
    }
    void installerBackNeedsItsRowsAndTemplate()
    {
        QFETCH(int, pages);
        QFETCH(QString, damage);
        QFETCH(QString, message);
        test::TestEnvironment env;
        if (!damage.isEmpty())
            Database(Program.DefaultsDBPath).exec(damage);
        QList<RXQRow> rows;
        for (int p = 58; p < 58 + pages; ++p)
            rows << row(44, 20, p, 3);
        insertRXQRows(rows);
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 1"));
        // The document's current model and values, which every refusal must leave as they are.
        Program.ChassisID = 42;
        Program.HVMNVRAMVer = 11;
        Program.ModelDesc = QStringLiteral("42-11: HX-3200 Series v11");
        Program.IMTemplate = QStringLiteral("Template_HX");
        Program.InstallPresent = true;
        test::DialogScript dialogs;
        if (!message.isEmpty())
            dialogs.expect({}, MsgAnswer::Ok, message);
        QCOMPARE(copyListToInstall(44, 20), InstallReplacement::Unchanged);
        QVERIFY(dialogs.verify());
        QCOMPARE(Program.ChassisID, 42);
        QCOMPARE(Program.HVMNVRAMVer, 11);
        QCOMPARE(Program.IMTemplate, QStringLiteral("Template_HX"));
        QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("42-11: HX-3200 Series v11"));
        QVERIFY(Program.InstallPresent);
        // All 127 items still hold 1.
        QCOMPARE(installValues(), QVariantList(127, QVariant(1)));
    }

    // ---- Region templates ----

    void regionLists_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<QStringList>("entries");
        // Each region lists Select Model first, then each model's chassis and version in three
        // digits followed by its description. A region without models has only the placeholder.
        QTest::newRow("North America") << 0
                                       << QStringList{"Select Model", "044-020: LM 40 Series", "042-255: HX-3200 Series",
                                                      "042-011: HX-3200 Series v11"};
        QTest::newRow("Korea") << 1 << QStringList{"Select Model", "050-255: PQ 55 Series"};
        QTest::newRow("a region without models") << 2 << QStringList{"Select Model"};
    }
    void regionLists()
    {
        QFETCH(int, region);
        QFETCH(QStringList, entries);
        test::TestEnvironment env;
        QCOMPARE(modelEntries(region), entries);
    }

    void modelEntriesParse()
    {
        // Chassis and version come from the leading numbers, and dashes in the description do not
        // disturb them; the placeholder parses to nothing.
        QCOMPARE(parseModelEntry(QStringLiteral("012-255: M")).value().chassis, 12);
        QCOMPARE(parseModelEntry(QStringLiteral("012-255: M")).value().version, 255);
        const auto dashed = parseModelEntry(QStringLiteral("005-003: PQ-55 - Plus"));
        QCOMPARE(dashed.value().chassis, 5);
        QCOMPARE(dashed.value().version, 3);
        QVERIFY(!parseModelEntry(QStringLiteral("Select Model")));
    }

    void templateLoadGivesTheDefaults()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        // Values are set before loading, so the test shows that the template's defaults replace
        // them.
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 9"));
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE TV_Setup SET TVVal = 4"));
        Program.RMLFileTitle = QStringLiteral("hotel.rml");
        Program.Saved = true;
        // Loading 50-255 sets the model and marks the document unsaved. It also clears the file
        // title, gives item 9 its default of 60 so that no item counts as modified, and empties
        // the TV_Setup values.
        QCOMPARE(loadModelTemplate({50, 255}), InstallReplacement::Done);
        QCOMPARE(Program.ChassisID, 50);
        QCOMPARE(Program.HVMNVRAMVer, 255);
        QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("50-255: PQ 55 Series"));
        QVERIFY(Program.InstallPresent);
        QVERIFY(!Program.Saved);
        QCOMPARE(Program.RMLFileTitle, QString());
        QCOMPARE(installValues().at(8), QVariant(60));
        QCOMPARE(countModifiedInstallItems(), 0);
        QVERIFY(test::column(Program.WorkDBPath, QStringLiteral("SELECT TVVal FROM TV_Setup")).first().isNull());
    }

    void templateLoadWithoutItsTemplateChangesNothing()
    {
        test::TestEnvironment env;
        // Without Template_PQ the load names the template in a box and returns Unchanged.
        Database(Program.DefaultsDBPath).exec(QStringLiteral("DROP TABLE Template_PQ"));
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 9"));
        Program.Saved = true;
        test::DialogScript dialogs;
        dialogs.expect({}, MsgAnswer::Ok, QStringLiteral("Installer Menu Template"));
        QCOMPARE(loadModelTemplate({50, 255}), InstallReplacement::Unchanged);
        QVERIFY(dialogs.verify());
        // The model fields stay 0 and 255, the document stays saved, and every value stays 9.
        QCOMPARE(Program.ChassisID, 0);
        QCOMPARE(Program.HVMNVRAMVer, 255);
        QVERIFY(Program.Saved);
        QCOMPARE(installValues(), QVariantList(127, QVariant(9)));
    }
};

QZV_TEST_GUILESS_MAIN(tst_ApplianceCopies);
#include "tst_appliancecopies.moc"
