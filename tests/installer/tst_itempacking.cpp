// The packing rules of the composite installer items, without a window:
// fields to value and value back to fields, a missing selection as 0, and
// never a value outside a byte.
#include "installer/ItemPacking.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv::installer;

// Declares std::optional<int> as a metatype so QTest::addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {
const std::optional<int> none;
// Wraps a number as a present selection, so data rows can mix selected fields with none.
std::optional<int> f(int v) { return v; }
} // namespace

class tst_ItemPacking : public QObject {
    Q_OBJECT

private slots:
    void irControl_data()
    {
        // Packed bits: the bed row is the low nibble, the scheme is × 16 and the speaker is × 64.
        // For example, 7 + 2 × 16 = 39.
        QTest::addColumn<std::optional<int>>("bed");
        QTest::addColumn<std::optional<int>>("scheme");
        QTest::addColumn<std::optional<int>>("speaker");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("roundTrip");
        QTest::newRow("81: bed row 1, multi-code 1, pillow") << f(1) << f(1) << f(1) << 81 << true;
        QTest::newRow("bed 5 multi-code 1") << f(4) << f(1) << f(0) << 20 << true;
        QTest::newRow("hospital bed 2 TV speaker") << f(1) << f(0) << f(0) << 1 << true;
        QTest::newRow("multi-code 2 bed 8") << f(7) << f(2) << f(0) << 39 << true;
        // A missing field packs as 0: no bed row with scheme 1 gives 16. Such rows skip the round
        // trip because unpacking always yields numbers, never none.
        QTest::newRow("no bed row") << none << f(1) << f(0) << 16 << false;
        QTest::newRow("speaker frame hidden") << f(2) << f(2) << none << 34 << false;
        QTest::newRow("nothing selected") << none << none << none << 0 << false;
        // A row below 0 is treated like no bed row, so with scheme and speaker 0 the value is 0.
        QTest::newRow("a row below 0 counts as none") << f(-1) << f(0) << f(0) << 0 << false;
    }
    void irControl()
    {
        QFETCH(std::optional<int>, bed);
        QFETCH(std::optional<int>, scheme);
        QFETCH(std::optional<int>, speaker);
        QFETCH(int, value);
        QFETCH(bool, roundTrip);
        QCOMPARE(packIrControl(bed, scheme, speaker), value);
        // A round trip checks that unpacking the value gives back exactly the same fields that
        // were packed.
        if (roundTrip) {
            const IrControl fields = unpackIrControl(value);
            QCOMPARE(fields.bedRow, *bed);
            QCOMPARE(fields.scheme, *scheme);
            QCOMPARE(fields.speaker, *speaker);
        }
    }

    // The mode is in the low bits, the voltage is × 16 and the speakers are × 64. For example, 3 +
    // 3 × 16 + 3 × 64 = 243.
    void hospital_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("voltage");
        QTest::addColumn<int>("speakers");
        QTest::newRow("97") << 97 << 1 << 2 << 1;
        QTest::newRow("161 bed 1 RCA both") << 161 << 1 << 2 << 2;
        QTest::newRow("16 mode 0 with a voltage") << 16 << 0 << 1 << 0;
        QTest::newRow("243 every field at its top") << 243 << 3 << 3 << 3;
    }
    void hospital()
    {
        QFETCH(int, value);
        QFETCH(int, mode);
        QFETCH(int, voltage);
        QFETCH(int, speakers);
        const HospitalMode fields = unpackHospital(value);
        QCOMPARE(fields.mode, mode);
        QCOMPARE(fields.voltage, voltage);
        QCOMPARE(fields.speakers, speakers);
        QCOMPARE(packHospital(mode, voltage, speakers), value);
    }

    void hospitalWithoutSelectionsStaysAByte()
    {
        // Voltage 3 loads no list row; the frames hidden leave no speaker option.
        QCOMPARE(packHospital(f(2), none, none), 2);
        QCOMPARE(packHospital(none, none, none), 0);
        // 3 + 9 × 16 + 9 × 64 = 723 is more than a byte can hold, so the packed value is capped at
        // 255.
        QCOMPARE(packHospital(f(3), f(9), f(9)), 255);
    }

    void optionWithBox_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("value");
        // The option is in the low bits and the box adds 4 for items 35 and 93 but 16 for item 87.
        // For example, option 2 with the box on item 35 gives 2 + 4 = 6.
        QTest::newRow("35 PC with HPD") << 35 << 2 << true << 6;
        QTest::newRow("35 disabled") << 35 << 0 << false << 0;
        QTest::newRow("87 DTV once after AC") << 87 << 1 << true << 17;
        QTest::newRow("93 enabled scalar") << 93 << 1 << true << 5;
        QTest::newRow("93 enabled") << 93 << 1 << false << 1;
    }
    void optionWithBox()
    {
        QFETCH(int, item);
        QFETCH(int, option);
        QFETCH(bool, ticked);
        QFETCH(int, value);
        QCOMPARE(packOptionWithBox(item, option, ticked), value);
        const OptionWithBox fields = unpackOptionWithBox(item, value);
        QCOMPARE(fields.option, option);
        QCOMPARE(fields.ticked, ticked);
    }

    void smallFields()
    {
        // The audio menu packs as row × 2 plus 1 when disabled. A panel type adds 128 for its
        // flag. For the all-inputs box, 0 gives state 0, a partial set gives 2 and all bits give
        // 1. No wake hour packs as 128.
        QCOMPARE(packAudioMenu(3, true), 7);
        QCOMPARE(packAudioMenu(3, false), 6);
        QCOMPARE(packAudioMenu(none, true), 1);
        QCOMPARE(unpackAudioMenu(5).row, 2);
        QVERIFY(unpackAudioMenu(5).disabled);
        QCOMPARE(packBoxPair(false, true), 2);
        QCOMPARE(packBoxPair(true, true), 3);
        QCOMPARE(packPanelType(2, true), 130);
        QCOMPARE(packPanelType(4, true), 132);
        QCOMPARE(unpackPanelType(130).type, 2);
        QVERIFY(unpackPanelType(130).flag);
        QCOMPARE(packPanelType(none, true), 128);
        QCOMPARE(allInputsState(0), 0);
        QCOMPARE(allInputsState(8), 2);
        QCOMPARE(allInputsState(255), 1);
        QCOMPARE(packWakeHour(none), 128);
        QCOMPARE(packWakeHour(7), 7);
    }

    void backlight()
    {
        // The three mode options pack as 201, 202 and 255. Only those values map back to an
        // option: 203 is neither a mode nor a level shown as one, and 150 is a level.
        QCOMPARE(backlightModeValue(0), 201);
        QCOMPARE(backlightModeValue(1), 202);
        QCOMPARE(backlightModeValue(2), 255);
        QCOMPARE(backlightOption(202), std::optional<int>(1));
        QCOMPARE(backlightOption(203), none);
        QCOMPARE(backlightOption(150), none);
        QVERIFY(backlightLevelKind(100) == BacklightShown::Static);
        QVERIFY(backlightLevelKind(150) == BacklightShown::Dynamic);
    }

    void displayedVolume_data()
    {
        // Every row matches position × 100 / 63 rounded to the nearest whole number. For example,
        // 32 × 100 / 63 ≈ 50.8, which rounds to 51.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("shown");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("1") << 1 << 2;
        QTest::newRow("32") << 32 << 51;
        QTest::newRow("40") << 40 << 63;
        QTest::newRow("63") << 63 << 100;
    }
    void displayedVolume()
    {
        QFETCH(int, position);
        QFETCH(int, shown);
        QCOMPARE(qzv::installer::displayedVolume(position), shown);
    }

    void bedRows()
    {
        // Scheme 0 offers 1 or 2 bed rows depending on the flag, and selects row 1 only when the
        // flag is set. Schemes 1 and 2 offer 9 and 8 rows.
        QCOMPARE(bedRowCount(0, false), 1);
        QCOMPARE(bedRowCount(0, true), 2);
        QCOMPARE(bedRowCount(1, true), 9);
        QCOMPARE(bedRowCount(2, false), 8);
        QCOMPARE(bedRowAfterScheme(0, true), 1);
        QCOMPARE(bedRowAfterScheme(0, false), 0);
        QCOMPARE(bedRowAfterScheme(1, true), 0);
    }
};

QZV_TEST_APPLESS_MAIN(tst_ItemPacking);
#include "tst_itempacking.moc"
