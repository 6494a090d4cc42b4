// Read, Write and Learn of the installer menu against the simulated card,
// without the installer window, and File > Write of the main window.
#include "app/frmMain.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "installer/InstallerLayout.h"
#include "installer/InstallerTransfer.h"
#include "tests/support/CardFixture.h"
#include "tests/support/FolderSwap.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFrame>
#include <QTest>

using namespace qzv;
using namespace qzv::installer;

namespace {

// The dialog texts and titles that DialogScript expects to be shown; the tests build the expected
// boxes from them.
const QString CommunicationTitle = QStringLiteral("Communication Error");
const QString ReadFailure = QStringLiteral("Unable to 'Read' Installer Menu.\r\n\r\nCheck QZV device connection or status.");
const QString WriteFailure =
    QStringLiteral("Unable to 'Write' Installer Menu.\r\n\r\nCheck QZV device connection or status.");
const QString NotInQzvMode = QStringLiteral("\tThe connected device is not in QZV mode.\r\n"
                                            "To put the device in QZV mode 'Write' a QZV Channel Map first.");
const QString InstallerTitle = QStringLiteral("Error: Installer Menu Configuration");
const QString FirmwareWarning =
    QStringLiteral("For optimum configuration of this Model, the QZV card's firmware may need to be updated.\r\n"
                   "To avoid seeing this message in the future, update QZV card's firmware.");
const QString NoChassisInFile = QStringLiteral(
    "No Chassis ID found in file.  Cancel and create 'New' file or Confirm this file is for Target and Click OK to "
    "continue.");
const QString NewCardNeedsChassis =
    QStringLiteral("A 'Write' to a 'New' card requires a valid Chassis ID, No Chassis ID found.\r\n"
                   "Install card in TV and 'Read' Installer Menu to obtain Chassis ID, then save file");
const QString FileOlderThanCard =
    QStringLiteral("Saved file may need to be updated with current chassis model information.\r\n"
                   "To avoid seeing this message in the future use correct file or replace file.");

using test::loadValues;
using test::readFrame;
using test::readFrames;

// Records each call a transfer makes on its view. A frame of {false, true} means the buttons were
// disabled for the transfer and enabled again afterwards, and creating sets what creatingTemplate
// answers.
class RecordingTransferView final : public InstallerTransferView {
public:
    void setButtonFrameEnabled(bool enabled) override { frame << enabled; }
    void rebuildBacklightList(int chassis, int version) override { backlight << qMakePair(chassis, version); }
    void setTemplateEnabled(bool enabled) override { templateEnabled = enabled; }
    void loadControlValues() override { ++loads; }
    void updateStatus() override { ++statusUpdates; }
    bool creatingTemplate() const override { return creating; }

    QList<bool> frame;   // every change of the frame, in order
    QList<QPair<int, int>> backlight;
    bool templateEnabled = false;
    int loads = 0;
    int statusUpdates = 0;
    bool creating = false;
};

// Item n holds n % 7 + 1; byte 0 of page 58 is 3.
QByteArray positionalMenu()
{
    // 128 bytes, 3 and then n % 7 + 1, so every value lies in 1..7 and item 27 never carries 254.
    QByteArray bytes(1, char(3));
    for (int n = 1; n <= LastInstallItem; ++n)
        bytes.append(char(n % 7 + 1));
    return bytes;
}

// Writes each item with the value item % 7 + 1 (for example, 27 gives 7) and pads with 0xFF to the
// 96 bytes of three pair pages.
QByteArray pairsMenu(const QList<int>& items)
{
    QByteArray bytes;
    for (int item : items) {
        bytes.append(char(item));
        bytes.append(char(item % 7 + 1));
    }
    bytes.append(QByteArray(96 - bytes.size(), char(0xFF)));
    return bytes;
}

// A card in a television holding the installer menu of its layout.
void prepareCard(cardsim::CardSimulator& card, bool older, int chassis, int version, int channels = 5)
{
    // An older card gets the pair pages for items 2, 3, 27 and 99, and a newer card the 128
    // positional bytes; a channel count of 0 is what the not-in-QZV-mode cases pass.
    test::prepareInstallerCard(card, older, chassis, version, older ? pairsMenu({2, 3, 27, 99}) : positionalMenu(),
                               channels);
}

QVariantList installColumn(const QString& field)
{
    return test::column(Program.WorkDBPath, QStringLiteral("SELECT %1 FROM Install ORDER BY MenuNum").arg(field));
}

QByteArray loadedPositionalBytes()
{
    // The installer bytes the tests expect on a card after a write of the values that loadValues
    // loads: 4 first, then n % 5 for item n.
    QByteArray bytes(1, char(4));
    for (int n = 1; n <= LastInstallItem; ++n)
        bytes.append(char(n % 5));
    return bytes;
}

// The second line of a write's refusal for items without a value.
QString writeAdvice(const QString& withoutEditor)
{
    // With no items named, the advice is to set values or Read; with items named, it says the
    // window cannot set those items and only a Read gives them values.
    if (withoutEditor.isEmpty())
        return QStringLiteral("Give each of them a value, or 'Read' the Installer Menu from the QZV device, "
                              "then 'Write' again.");
    return withoutEditor + QStringLiteral(" cannot be given a value in the Installer Menu window: 'Read' the "
                                          "Installer Menu from the QZV device, which gives each of them a value, "
                                          "then 'Write' again.");
}

// Expects the Chassis ID Mismatch box, whose text names the loaded chassis and version first and
// the card's second.
void expectMismatch(test::DialogScript& dialogs, int loaded, int loadedVersion, int card, int cardVersion)
{
    dialogs.expect(QStringLiteral("INVALID OPERATION - Chassis ID (#%1-%2) for currently loaded Installer Menu values "
                                  "does not match Chassis ID (#%3-%4) in Target!\r\n"
                                  "Current Installer Menu values may not be valid for target Model - Operation "
                                  "Terminated")
                       .arg(loaded)
                       .arg(loadedVersion)
                       .arg(card)
                       .arg(cardVersion),
                   MsgAnswer::Ok, QStringLiteral("Chassis ID Mismatch"));
}

} // namespace

class tst_InstallerTransfer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initTestApplication(); }

    // ---- Read ----

    void readOfANewCard()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, false, 42, 12);
        RecordingTransferView view;
        // The progress range is set before the read, and the read is expected to leave the
        // progress value at 0.
        fx.view.setProgressRange(0, 7);
        test::DialogScript dialogs;

        QVERIFY(Get_Installer(view));

        QVERIFY(dialogs.verify());
        // Status reads of pages 64 and 57 come first, then the positional pages 58..61.
        QCOMPARE(fx.wire(), QStringList({readFrame(64), readFrame(57)}) + readFrames(58, 61));
        const QVariantList values = installColumn(QStringLiteral("InsVal"));
        QCOMPARE(values.size(), 127);
        for (int n = 1; n <= 127; ++n)
            QCOMPARE(values.at(n - 1).toInt(), n % 7 + 1);
        QCOMPARE(Program.MenuItemZero, 3);
        QCOMPARE(Program.ChassisID, 42);
        QCOMPARE(Program.HVMNVRAMVer, 12);
        QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("42-12: HX-3200 Series"));
        QVERIFY(Program.TemplateLoaded);
        QVERIFY(Program.InstallPresent);
        QVERIFY(Program.MapPresent);
        QVERIFY(!Program.Saved);
        // Buttons off for the read and on again afterwards, with one backlight rebuild for the
        // model read.
        QCOMPARE(view.frame, QList<bool>({false, true}));
        QCOMPARE(view.backlight, (QList<QPair<int, int>>{{42, 12}}));
        QVERIFY(view.templateEnabled);
        QCOMPARE(view.loads, 1);
        QVERIFY(view.statusUpdates >= 1);
        QCOMPARE(fx.view.value, 0);
        // The template's defaults came with the model.
        QCOMPARE(installColumn(QStringLiteral("InsDefault")).at(30).toInt(), 20);
    }

    void readOfAnOlderCardTakesThePairs()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, true, 44, 20);
        RecordingTransferView view;
        test::DialogScript dialogs;

        QVERIFY(Get_Installer(view));

        QVERIFY(dialogs.verify());
        // An older card adds a read of page 63 between 64 and 57, and only pages 58..60 are read,
        // the pairs layout.
        QCOMPARE(fx.wire(), QStringList({readFrame(64), readFrame(63), readFrame(57)}) + readFrames(58, 60));
        const QVariantList values = installColumn(QStringLiteral("InsVal"));
        const QVariantList active = installColumn(QStringLiteral("Iactive"));
        const QVariantList defaults = installColumn(QStringLiteral("InsDefault"));
        for (int n = 1; n <= 127; ++n) {
            const bool paired = QList<int>({2, 3, 27, 99}).contains(n);
            QCOMPARE(active.at(n - 1).toInt() != 0, paired);
            // Items that are not in a pair are inactive and keep their template default as their
            // value.
            QCOMPARE(values.at(n - 1), paired ? QVariant(n % 7 + 1) : defaults.at(n - 1));
        }
        QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("44-20: LM 40 Series"));
    }

    // Each row gives how many frames go out before the refusal: 1 when the card is not in QZV
    // mode, 2 when the chassis is 255, and 3 when byte 0 of page 58 is 255.
    void readRefusals_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("chassis");
        QTest::addColumn<int>("firstByte");   // byte 0 of page 58
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("frames");
        QTest::newRow("not in QZV mode") << 0 << 42 << 3 << NotInQzvMode << QStringLiteral("Error: Device mode") << 1;
        QTest::newRow("no chassis") << 5 << 255 << 3 << QStringLiteral("Invalid Chassis ID") << DefaultTitle << 2;
        QTest::newRow("invalid menu") << 5 << 42 << 255 << QStringLiteral("Invalid data retrieved from card")
                                      << QStringLiteral("Data Invalid") << 3;
    }
    void readRefusals()
    {
        QFETCH(int, channels);
        QFETCH(int, chassis);
        QFETCH(int, firstByte);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(int, frames);
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, false, chassis, 12, channels);
        // Sets byte 0 of page 58, which the "invalid menu" row makes 255.
        fx.card.setByte(58, 0, std::uint8_t(firstByte));
        // Values from before, which a refused read must not pass for the card's.
        loadValues(50, 3);
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(text, MsgAnswer::Ok, title);

        QVERIFY(!Get_Installer(view));

        QVERIFY(dialogs.verify());
        QCOMPARE(fx.card.frames().size(), frames);
        QCOMPARE(view.frame, QList<bool>({false, true}));
        // A read that had emptied the values shows them as they are, not the old ones.
        QCOMPARE(view.loads, firstByte == 255 ? 1 : 0);
        QVERIFY(!Program.Saved);
        if (firstByte == 255)
            QVERIFY(!Program.InstallPresent);   // Install was reset for the card's model
    }

    // The refused template is found before anything is reset: the values, the
    // model and the window stay those of the last good read.
    void readWithARefusedTemplateChangesNothing()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, false, 42, 12);
        RecordingTransferView view;
        {
            test::DialogScript dialogs;
            // A first good read sets the model, the template and the values that the second read
            // must leave as they are.
            QVERIFY(Get_Installer(view));
        }
        // Removing item 5 from Template_HX makes that template one that cannot be applied.
        Database(Program.DefaultsDBPath).exec(QStringLiteral("DELETE FROM Template_HX WHERE MenuNum = 5"));
        // Changes an item on the card, so any value taken from the card would show in the database
        // hash.
        fx.card.setByte(58, 3, 99);
        // A hash of the working database file, to show the refused read wrote nothing to it.
        const QByteArray work = test::fileHash(Program.WorkDBPath);
        const ProgramState before = Program;
        RecordingTransferView again;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("The Installer Menu template \"Template_HX\" in the data file %1 cannot be "
                                      "applied: it has no row for item 5. Nothing was read: the Installer Menu values "
                                      "are as they were.")
                           .arg(QDir::toNativeSeparators(Program.DefaultsDBPath)),
                       MsgAnswer::Ok, QStringLiteral("Installer Menu Template"));

        QVERIFY(!Get_Installer(again));

        QVERIFY(dialogs.verify());
        QCOMPARE(test::fileHash(Program.WorkDBPath), work);
        QCOMPARE(Program.ChassisID, before.ChassisID);
        QCOMPARE(Program.ModelDesc, before.ModelDesc);
        QCOMPARE(Program.IMTemplate, before.IMTemplate);
        QVERIFY(Program.TemplateLoaded);
        QVERIFY(Program.InstallPresent);
        QCOMPARE(again.loads, 0);
        QVERIFY(again.backlight.isEmpty());
        QCOMPARE(again.statusUpdates, 0);
        QCOMPARE(again.frame, QList<bool>({false, true}));
        // No installer page was asked for.
        QCOMPARE(fx.wire().mid(fx.wire().size() - 2), QStringList({readFrame(64), readFrame(57)}));
    }

    // The program folder taken from under the running copy: the card's values
    // go nowhere, least of all into the working database now at its name,
    // and one box says why; the model stays the last one read.
    void readIntoAMovedProgramFolderIsRefused_data() { test::addSwapRows("installer Read"); }
    // Each swap row moves or replaces the program folder once the card is ready and old values are
    // loaded.
    void readIntoAMovedProgramFolderIsRefused()
    {
        QFETCH(test::Swap, swap);
        test::CardFixture fx;
        QVERIFY(fx.started);
        test::FolderSwap folder(fx.env, swap);
        prepareCard(fx.card, false, 42, 12);
        loadValues(50, 3);
        const ProgramState before = Program;
        folder.swap();
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(test::FolderSwap::movedText(), MsgAnswer::Ok, DefaultTitle);

        QVERIFY(!Get_Installer(view));

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().constFirst().icon, MsgIcon::Exclamation);
        // The file now at the working database's name must hold what it held before the read.
        QCOMPARE(folder.contentsAtName(), folder.atName());
        QCOMPARE(QFileInfo::exists(Program.ProgramFolder), swap != test::Swap::MovedAway);
        QCOMPARE(Program.ChassisID, before.ChassisID);
        QCOMPARE(Program.HVMNVRAMVer, before.HVMNVRAMVer);
        QCOMPARE(Program.ModelDesc, before.ModelDesc);
        QCOMPARE(view.frame, QList<bool>({false, true}));
    }

    void readOfASilentCard()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        // The card never answers any frame.
        fx.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText).expect(ReadFailure, MsgAnswer::Ok, CommunicationTitle);
        QVERIFY(!Get_Installer(view));
        QVERIFY(dialogs.verify());
        // Four frames go out before the timeout box and the read failure box are shown.
        QCOMPARE(fx.card.frames().size(), 4);
        QCOMPARE(view.frame, QList<bool>({false, true}));
    }

    void readWarnsOfOldFirmwareAndGoesOn()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        // A version of 0 makes the read warn about firmware and then carry on with a version taken
        // from the chassis list.
        prepareCard(fx.card, false, 42, 0);
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(FirmwareWarning, MsgAnswer::Ok, QStringLiteral("Warning! Update QZV card firmware"));
        QVERIFY(Get_Installer(view));
        QVERIFY(dialogs.verify());
        QCOMPARE(Program.HVMNVRAMVer, 11);   // the first listed version of chassis 42
    }

    void readForTheTemplateMakerLoadsNoTemplate()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, false, 42, 12);
        RecordingTransferView view;
        // creatingTemplate answers true, so the read loads no template and does not load the
        // control values.
        view.creating = true;
        test::DialogScript dialogs;
        QVERIFY(Get_Installer(view));
        QVERIFY(!Program.TemplateLoaded);
        QCOMPARE(view.loads, 0);
    }

    // ---- Write ----

    void writeRefusesWithoutValues()
    {
        // With no values in a fresh environment, the write must refuse before sending anything and
        // clear WriteAll.
        test::CardFixture fx;
        QVERIFY(fx.started);
        Program.WriteAll = true;
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Please retrieve Installer Menu values from QZV device or Open an existing file."),
                       MsgAnswer::Ok, InstallerTitle);
        QCOMPARE(Send_Installer(view), WriteResult::NotWritten);
        QVERIFY(dialogs.verify());
        QVERIFY(fx.card.frames().isEmpty());
        QVERIFY(!Program.WriteAll);
        QCOMPARE(view.frame, QList<bool>({false, true}));
    }

    // Whatever the card holds stays: a write that would send an item without a value as 0 does not go.
    // Nor is a chassis question asked first, whose answer could not make the write go.
    void writeNeverSendsAnItemWithoutAValue_data()
    {
        QTest::addColumn<bool>("older");
        QTest::addColumn<int>("loaded");       // the loaded values' chassis and version, the card is 44-20
        QTest::addColumn<int>("loadedVersion");
        QTest::addColumn<QString>("change");   // SQL on the loaded values
        QTest::addColumn<QString>("named");    // the items the box names; empty: the write goes
        QTest::addColumn<QString>("withoutEditor");   // those of them the window cannot set
        QTest::newRow("positional, active items") << false << 44 << 20
                                                  << "UPDATE Install SET InsVal = NULL WHERE MenuNum IN (7, 8, 9)"
                                                  << "#7, #8, #9" << "";
        // A positional card takes every item's byte, active or not.
        QTest::newRow("positional, inactive item") << false << 44 << 20
                                                   << "UPDATE Install SET InsVal = NULL, Iactive = 0 WHERE MenuNum = 37"
                                                   << "#37" << "";
        QTest::newRow("pairs, active item") << true << 44 << 20 << "UPDATE Install SET InsVal = NULL WHERE MenuNum = 3"
                                            << "#3" << "";
        QTest::newRow("pairs, inactive item") << true << 44 << 20
                                              << "UPDATE Install SET InsVal = NULL, Iactive = 0 WHERE MenuNum = 3"
                                              << "" << "";
        // Item 6 has no editor: only a Read gives it a value.
        QTest::newRow("an item without an editor") << false << 44 << 20
                                                   << "UPDATE Install SET InsVal = NULL WHERE MenuNum IN (5, 6)"
                                                   << "#5, #6" << "#6";
        QTest::newRow("an empty editor name") << false << 44 << 20
                                              << "UPDATE Install SET InsVal = NULL, BoxName = '' WHERE MenuNum = 7"
                                              << "#7" << "#7";
        // The box names the first 20 items and gives the count of the rest: 126 items lack a
        // value, so 20 are named and 106 more are counted.
        QTest::newRow("every item") << false << 44 << 20 << "UPDATE Install SET InsVal = NULL WHERE MenuNum > 1"
                                    << "#2, #3, #4, #5, #6, #7, #8, #9, #10, #11, #12, #13, #14, #15, #16, #17, #18, "
                                       "#19, #20, #21 and 106 more"
                                    << "#6, #18, #19, #24, #26, #29, #30, #31, #32, #33, #43, #44, #45, #47, #48, #50, "
                                       "#51, #52, #53, #54 and 36 more";
        // The values would ask whether the file is for this card, or warn that it is older.
        QTest::newRow("no chassis in the file") << false << 0 << 255
                                                << "UPDATE Install SET InsVal = NULL WHERE MenuNum = 7" << "#7" << "";
        QTest::newRow("file older than the card") << false << 44 << 19
                                                  << "UPDATE Install SET InsVal = NULL WHERE MenuNum = 7" << "#7" << "";
        QTest::newRow("file of another chassis") << false << 42 << 12
                                                 << "UPDATE Install SET InsVal = NULL WHERE MenuNum = 7" << "#7" << "";
    }
    void writeNeverSendsAnItemWithoutAValue()
    {
        QFETCH(bool, older);
        QFETCH(int, loaded);
        QFETCH(int, loadedVersion);
        QFETCH(QString, change);
        QFETCH(QString, named);
        QFETCH(QString, withoutEditor);
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, older, 44, 20);
        loadValues(loaded, loadedVersion);
        // Keeps the active items at ten or fewer, inside the 48 pairs an older card takes.
        if (older)   // within the 48 pairs such a card holds
            Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET Iactive = 0 WHERE MenuNum > 10"));
        Database(Program.WorkDBPath).exec(change);
        // The card's installer bytes before the write; a refused write must leave them exactly as
        // they are.
        const QByteArray card = fx.card.installerBytes();
        RecordingTransferView view;
        test::DialogScript dialogs;
        if (!named.isEmpty())
            dialogs.expect(QStringLiteral("These Installer Menu items have no value: %1. Nothing of the Installer Menu "
                                          "was written to the QZV card.\r\n")
                                   .arg(named) +
                               writeAdvice(withoutEditor),
                           MsgAnswer::Ok, InstallerTitle);

        const WriteResult result = Send_Installer(view);

        QVERIFY(dialogs.verify());
        QCOMPARE(result, named.isEmpty() ? WriteResult::Written : WriteResult::NotWritten);
        if (named.isEmpty())
            return;
        QCOMPARE(fx.card.installerBytes(), card);
        // No frame starts with 0xF3, the page write command, so not a single page was written.
        for (const QByteArray& frame : fx.card.frames())
            QVERIFY(std::uint8_t(frame[0]) != 0xF3);
        QCOMPARE(view.frame, QList<bool>({false, true}));
    }

    // Each row gives the loaded and card chassis and version, the answer to the box (-1 for no
    // box), the box text and whether the write goes. An empty text with an answer means the
    // Chassis ID Mismatch box, as for a newer file (version 11 against the card's 10) or another
    // chassis.
    void writeChassisMatrix_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<int>("loadedVersion");
        QTest::addColumn<int>("card");
        QTest::addColumn<int>("cardVersion");
        QTest::addColumn<int>("answer");       // the box's answer, -1 for no box
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("written");
        QTest::newRow("no chassis, new card") << 0 << 255 << 255 << 12 << int(MsgAnswer::Ok) << NewCardNeedsChassis << false;
        QTest::newRow("no chassis, Cancel") << 0 << 255 << 42 << 12 << int(MsgAnswer::Cancel) << NoChassisInFile << false;
        QTest::newRow("no chassis, OK") << 0 << 255 << 42 << 12 << int(MsgAnswer::Ok) << NoChassisInFile << true;
        QTest::newRow("older file") << 42 << 11 << 42 << 12 << int(MsgAnswer::Ok) << FileOlderThanCard << true;
        QTest::newRow("same model") << 42 << 12 << 42 << 12 << -1 << QString() << true;
        QTest::newRow("newer file") << 42 << 11 << 42 << 10 << int(MsgAnswer::Ok) << QString() << false;
        QTest::newRow("other chassis") << 44 << 20 << 42 << 12 << int(MsgAnswer::Ok) << QString() << false;
    }
    void writeChassisMatrix()
    {
        QFETCH(int, loaded);
        QFETCH(int, loadedVersion);
        QFETCH(int, card);
        QFETCH(int, cardVersion);
        QFETCH(int, answer);
        QFETCH(QString, text);
        QFETCH(bool, written);
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, false, card, cardVersion);
        loadValues(loaded, loadedVersion);
        RecordingTransferView view;
        test::DialogScript dialogs;
        // With a text, that box is expected; with an answer but no text, the mismatch box is
        // expected instead.
        if (answer >= 0 && !text.isEmpty())
            dialogs.expect(text, MsgAnswer(answer));
        else if (answer >= 0)
            expectMismatch(dialogs, loaded, loadedVersion, card, cardVersion);

        const WriteResult result = Send_Installer(view);

        QVERIFY(dialogs.verify());
        if (text == NoChassisInFile) {
            // The "no chassis" question defaults to Cancel and shows a question icon.
            QCOMPARE(dialogs.shown().first().defaultButton, std::optional<MsgAnswer>(MsgAnswer::Cancel));
            QCOMPARE(dialogs.shown().first().icon, MsgIcon::Question);
        }
        QCOMPARE(result, written ? WriteResult::Written : WriteResult::NotWritten);
        // The status reads of pages 64 and 57 always go out; a write then sends pages 58..61 and
        // ends with page 64 (0x40).
        QStringList expected{readFrame(64), readFrame(57)};
        if (written) {
            for (int p = 58; p <= 61; ++p)
                expected << QStringLiteral("F3 %1").arg(p, 0, 16).toUpper();
            expected << QStringLiteral("F3 40");
        }
        QStringList wire = fx.wire();
        for (QString& frame : wire)
            if (frame.startsWith(QLatin1String("F3")))
                frame = frame.left(5);
        QCOMPARE(wire, expected);
        if (written)
            QCOMPARE(fx.card.installerBytes(), loadedPositionalBytes());
        QCOMPARE(view.frame, QList<bool>({false, true}));
        QCOMPARE(fx.view.value, 0);
    }

    void writeGivesANewCardTheLoadedIdentity()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        // A new card reports chassis 255 and version 255.
        prepareCard(fx.card, false, 255, 255);
        loadValues(42, 12);
        RecordingTransferView view;
        test::DialogScript dialogs;

        QCOMPARE(Send_Installer(view), WriteResult::Written);

        QVERIFY(dialogs.verify());
        const QList<QByteArray> frames = fx.card.frames();
        QList<int> pages;
        for (const QByteArray& frame : frames)
            if (std::uint8_t(frame[0]) == 0xF3)
                pages << std::uint8_t(frame[1]);
        // A new card is given its identity too: page 57 first, then the installer pages, then page
        // 64.
        QCOMPARE(pages, QList<int>({57, 58, 59, 60, 61, 64}));
        // Byte 9 of page 57 now carries the loaded version 12, and byte 26 of page 64 the loaded
        // chassis 42.
        QCOMPARE(std::uint8_t(fx.card.page(57).at(9)), std::uint8_t(12));
        QCOMPARE(std::uint8_t(fx.card.page(64).at(26)), std::uint8_t(42));
        QCOMPARE(std::uint8_t(fx.card.page(64).at(29)), std::uint8_t(5));   // the card's count kept
        QCOMPARE(fx.card.installerBytes(), loadedPositionalBytes());
        // The queue is left holding what was sent.
        QCOMPARE(test::column(Program.WorkDBPath, QStringLiteral("SELECT page FROM raw ORDER BY rowid")),
                 QVariantList({57, 58, 59, 60, 61, 64}));
    }

    void writeOfAnOlderCardSendsAtMost48Pairs()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, true, 42, 12);
        loadValues(42, 12);
        // The SQL marks items 1..50 active (true times -1) and all others inactive, two more than
        // the 48 that fit.
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET Iactive = (MenuNum <= 50) * -1"));
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("This QZV card holds at most 48 Installer Menu items.\r\n"
                                      "These items were not written: #49, #50"),
                       MsgAnswer::Ok, QStringLiteral("Warning! Installer Menu Not Complete"));

        QCOMPARE(Send_Installer(view), WriteResult::Incomplete);

        QVERIFY(dialogs.verify());
        QList<int> pages;
        for (const QByteArray& frame : fx.card.frames())
            if (std::uint8_t(frame[0]) == 0xF3)
                pages << std::uint8_t(frame[1]);
        // Only the three pair pages and page 63 are written, with no page 61.
        QCOMPARE(pages, QList<int>({58, 59, 60, 63}));
        const QByteArray written = fx.card.installerBytes(96);
        QCOMPARE(std::uint8_t(written.at(94)), std::uint8_t(48));   // the last pair: item 48
        QCOMPARE(view.frame, QList<bool>({false, true}));
    }

    void writeOfASilentCard()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, false, 42, 12);
        loadValues(42, 12);
        // Both status reads are answered normally, and everything after them gets no answer.
        fx.card.enqueue(cardsim::Behaviour{}, 2);   // both status reads
        fx.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        Program.WriteAll = true;
        RecordingTransferView view;
        test::DialogScript dialogs;
        // The write's silence first shows the retries-exceeded box and then the write failure box.
        dialogs.expect(QStringLiteral("Communications Failure - Retries Exceeded\r\n\tClick OK and Retry Operation"))
            .expect(WriteFailure, MsgAnswer::Ok, CommunicationTitle);
        QCOMPARE(Send_Installer(view), WriteResult::NotWritten);
        QVERIFY(dialogs.verify());
        QVERIFY(!Program.WriteAll);
        QCOMPARE(view.frame, QList<bool>({false, true}));
    }

    void writeRefusesACardNotInQzvMode()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        // A channel count of 0 marks the card as not in QZV mode.
        prepareCard(fx.card, false, 42, 12, 0);
        loadValues(42, 12);
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(NotInQzvMode, MsgAnswer::Ok, InstallerTitle);
        QCOMPARE(Send_Installer(view), WriteResult::NotWritten);
        QVERIFY(dialogs.verify());
        // Only the first status read went out before the refusal.
        QCOMPARE(fx.card.frames().size(), 1);
    }

    // ---- File > Write ----

    void fileWriteSendsMapThenInstallerMenu()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, false, 42, 12);
        // Adds one channel map row so that File > Write has a map to send first.
        Database(Program.WorkDBPath)
            .exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, logo_text, "
                                 "Attrib) VALUES (1, 5, 6, 7, 'CH', 255, '', 'O')"));
        loadValues(42, 12);
        frmMain window;
        test::DialogScript dialogs;

        window.MnuWrite_Click();

        QVERIFY(dialogs.verify());
        QList<int> pages;
        for (const QByteArray& frame : fx.card.frames())
            if (std::uint8_t(frame[0]) == 0xF3)
                pages << std::uint8_t(frame[1]);
        // The map pages 0 and 64 go first, then the installer pages 58..61 and page 64 again.
        QCOMPARE(pages, QList<int>({0, 64, 58, 59, 60, 61, 64}));
        QCOMPARE(fx.card.installerBytes(), loadedPositionalBytes());
        // Byte 29 of page 64 is 1 after the write of the one-row map, where the card held 5
        // before.
        QCOMPARE(std::uint8_t(fx.card.page(64).at(29)), std::uint8_t(1));
        QVERIFY(!Program.WriteAll);
        QVERIFY(window.CmdFrame->isEnabled());
    }

    // ---- Learn ----

    void learnAnsweredNoSendsNothing()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        RecordingTransferView view;
        test::DialogScript dialogs;
        // Answering No to the learn question means no frame is sent.
        dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::No, test::InstallerLearnTitle);
        QVERIFY(!Learn_Installer(view));
        QVERIFY(dialogs.verify());
        QVERIFY(fx.card.frames().isEmpty());
        // Only one frame change is recorded, the enable at the end, because nothing was disabled.
        QCOMPARE(view.frame, QList<bool>({true}));
        QCOMPARE(fx.view.maximum, 7);
    }

    void learnWaitsForTheTelevisionThenReads()
    {
        LinkTimings timings = test::shortTimings();
        // A learn waits up to 4 seconds, longer than the 600 ms delay of the slow reply below.
        timings.learnTimeoutMs = 4000;
        test::CardFixture fx(timings);
        QVERIFY(fx.started);
        prepareCard(fx.card, false, 42, 12);
        // The card's installer bytes are all 0xFF, so the values read can only have come from the
        // television image.
        fx.card.setInstallerBytes(QByteArray(128, char(0xFF)));   // nothing until the card learns
        cardsim::CardSimulator television;
        prepareCard(television, false, 42, 12);
        fx.card.setTelevision(television.image());
        cardsim::Behaviour slow;
        slow.delayMs = 600;   // longer than a reply may take, shorter than the learn's wait
        // The two status reads get prompt replies, and the learn command's reply comes after 600
        // ms.
        fx.card.enqueue(cardsim::Behaviour{}, 2);
        fx.card.enqueue(slow);
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle);

        QVERIFY(Learn_Installer(view));

        QVERIFY(dialogs.verify());
        // The learn command "F0 10 0" goes between the status reads and the installer page reads.
        QCOMPARE(fx.wire(), QStringList({readFrame(64), readFrame(57), QStringLiteral("F0 10 0")}) + readFrames(58, 61));
        QCOMPARE(Program.TimeoutSecs, 90);
        QVERIFY(!Program.Learning);
        // Item 1 reads as 1 % 7 + 1 = 2, taken from the television's menu.
        QCOMPARE(installColumn(QStringLiteral("InsVal")).at(0).toInt(), 2);
        // The buttons are disabled twice along the way and enabled once at the end.
        QCOMPARE(view.frame, QList<bool>({false, false, true}));
        QCOMPARE(fx.view.maximum, 7);
        QCOMPARE(fx.view.value, 0);
    }

    // A refusal of the read after a learn comes before the card learns: the
    // card keeps its own map and menu, the document its values.
    void learnRefusedBeforeTheCardLearns_data()
    {
        // Each row gives the card's chassis and version, the template left without item 5, whether
        // the template maker is running and the expected refusal.
        QTest::addColumn<int>("chassis");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("broken");   // the template left without item 5
        QTest::addColumn<bool>("creating");
        QTest::addColumn<QString>("refusal");  // "template", "chassis"; empty: the learn goes
        QTest::newRow("refused template") << 42 << 12 << "Template_HX" << false << "template";
        // Chassis 47 without a version stands for 42-11, as the learn assumes.
        QTest::newRow("refused template of the assumed model") << 47 << 0 << "Template_HX" << false << "template";
        QTest::newRow("unknown model, generic template") << 99 << 4 << "Default" << false << "template";
        QTest::newRow("new card") << 255 << 12 << "" << false << "chassis";
        QTest::newRow("new card, template maker") << 255 << 12 << "" << true << "chassis";
        // The template maker replaces the model's template: a refused one does not stop it.
        QTest::newRow("template maker, refused template") << 42 << 12 << "Template_HX" << true << "";
    }
    void learnRefusedBeforeTheCardLearns()
    {
        QFETCH(int, chassis);
        QFETCH(int, version);
        QFETCH(QString, broken);
        QFETCH(bool, creating);
        QFETCH(QString, refusal);
        test::CardFixture fx;
        QVERIFY(fx.started);
        // The card's channel count is 141 and the television's is 30, so byte 29 of page 64 shows
        // whether the card learned.
        prepareCard(fx.card, false, chassis, version, 141);
        cardsim::CardSimulator television;
        prepareCard(television, false, 42, 12, 30);
        fx.card.setTelevision(television.image());
        if (!broken.isEmpty())
            Database(Program.DefaultsDBPath)
                .exec(QStringLiteral("DELETE FROM %1 WHERE MenuNum = 5").arg(quoteName(broken)));
        loadValues(50, 3);
        const QByteArray card = fx.card.image();
        const QByteArray work = test::fileHash(Program.WorkDBPath);
        const ProgramState before = Program;
        RecordingTransferView view;
        view.creating = creating;
        test::DialogScript dialogs;
        dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle);
        if (refusal == QLatin1String("template"))
            dialogs.expect(QStringLiteral("The Installer Menu template \"%1\" in the data file %2 cannot be applied: "
                                          "it has no row for item 5. The QZV card was not told to learn: nothing has "
                                          "changed on the card or in the Installer Menu values.")
                               .arg(broken, QDir::toNativeSeparators(Program.DefaultsDBPath)),
                           MsgAnswer::Ok, QStringLiteral("Installer Menu Template"));
        else if (refusal == QLatin1String("chassis"))
            dialogs.expect(QStringLiteral("Invalid Chassis ID"), MsgAnswer::Ok, DefaultTitle);

        const bool stored = Learn_Installer(view);

        QVERIFY(dialogs.verify());
        QCOMPARE(view.frame.last(), true);
        QCOMPARE(fx.view.maximum, 7);
        QVERIFY(!Program.Learning);
        if (refusal.isEmpty()) {
            QVERIFY(stored);
            // The third frame is the learn command, and the channel count became the television's
            // 30.
            QCOMPARE(fx.wire().value(2), QStringLiteral("F0 10 0"));
            QCOMPARE(std::uint8_t(fx.card.page(64).at(29)), std::uint8_t(30));
            return;
        }
        QVERIFY(!stored);
        // A refused learn sends only the two status reads, never the learn command.
        QCOMPARE(fx.wire(), QStringList({readFrame(64), readFrame(57)}));
        QCOMPARE(fx.card.image(), card);
        QCOMPARE(std::uint8_t(fx.card.page(64).at(29)), std::uint8_t(141));
        QCOMPARE(test::fileHash(Program.WorkDBPath), work);
        QCOMPARE(Program.ChassisID, before.ChassisID);
        QCOMPARE(Program.HVMNVRAMVer, before.HVMNVRAMVer);
        QCOMPARE(Program.IMTemplate, before.IMTemplate);
        QCOMPARE(Program.ModelDesc, before.ModelDesc);
        QCOMPARE(Program.Saved, before.Saved);
        QCOMPARE(view.loads, 0);
        QVERIFY(view.backlight.isEmpty());
    }

    void learnWhoseCommandTimesOut()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        prepareCard(fx.card, false, 42, 12);
        // The two status reads are answered and the next four frames get no answer.
        fx.card.enqueue(cardsim::Behaviour{}, 2);
        fx.card.enqueue(test::replyWith(cardsim::Reply::Silent), 4);
        RecordingTransferView view;
        test::DialogScript dialogs;
        dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle).expect(test::TimeoutText);

        QVERIFY(!Learn_Installer(view));

        QVERIFY(dialogs.verify());
        QVERIFY(!Program.Learning);
        QCOMPARE(view.frame.last(), true);
        // Two status reads and four unanswered frames.
        QCOMPARE(fx.card.frames().size(), 2 + 4);
        // The next Read makes its own status queries again.
        fx.card.clearFrames();
        QVERIFY(Get_Installer(view));
        QCOMPARE(fx.wire().mid(0, 2), QStringList({readFrame(64), readFrame(57)}));
    }
};

QZV_TEST_MAIN(tst_InstallerTransfer);
#include "tst_installertransfer.moc"
