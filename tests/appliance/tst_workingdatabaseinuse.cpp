// Another program reading the working database, or the appliance list's data
// file, holds off every commit: each
// operation of the three main windows that meets that says so, naming the
// working database and why, and leaves the document as its box says, never
// the card's or the list's model over values that were not stored.
#include "app/frmMain.h"
#include "appliance/RXQTable.h"
#include "appliance/frmRXQ.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/Widgets.h"
#include "installer/frmInstall.h"
#include "tests/appliance/MainWindows.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/DocumentFiles.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/OtherReader.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

using namespace qzv;

namespace {

// Each value is one row of failedCommitIsTold_data; the test body switches on it to choose the
// card it prepares, the window it opens, when the other reader arrives and which button or menu
// handler it runs.
enum class Operation {
    InstallerRead,
    InstallerReadHeldAtStore,   // the reader comes once the values were emptied
    InstallerLearn,
    InstallerWrite,
    FileWrite,
    FileWriteInstallerHalf,   // the reader comes once the map has gone
    TemplateLoad,
    InstallerListCopy,
    ChannelMapListCopy,
    ChannelMapToList,   // ">>": the reader holds the appliance's data file
    InstallerToList,
    TemplateMaker,
    Open,
};

// These are the expected dialog titles and text pieces. The %1, %3 and %4 markers stay in the
// strings and are replaced with native-separator paths in failedCommitIsTold, because those paths
// exist only once the test environment is built.
const QString InstallerTitle = QStringLiteral("Error: Installer Menu Configuration");
const QString InUse = QStringLiteral("it is in use by another program");
const QString NotStored = QStringLiteral("The Installer Menu values of the QZV card cannot be stored in the working "
                                         "database %1: ") + InUse + QLatin1Char('.');
const QString NotQueued = QStringLiteral("The Installer Menu pages cannot be queued in the working database %1: ") +
                          InUse + QStringLiteral(". Nothing of the Installer Menu was written to the QZV card.");
const QString MapNotStored = QStringLiteral("Unable to update the Channel Map in the working database.\r\n\r\nReason: ") + InUse;
const QString ListUnchanged = QStringLiteral(" cannot be copied into the RXQ Configuration list because of the data "
                                             "file %4: ") + InUse + QStringLiteral(". The list was not changed.");
// The file in use, not empty.mdb, which the values are reset from.
const QString NotReset = QStringLiteral("The Installer Menu values cannot be reset because of the working database %1: ") +
                         InUse + QStringLiteral(".\r\n");

// Runs `act` on this thread once the card has received `frames` frames, at the
// next turn of the event loop (every wait for the card runs it).
void whenCardHas(cardsim::CardSimulator& card, int frames, std::function<void()> act)
{
    // The counter sits behind a shared pointer, so every copy the observer keeps of the lambda
    // counts into one value. The test is for equality, so the action is queued once, at exactly
    // the frames-th frame, and later frames have no effect.
    auto received = std::make_shared<std::atomic<int>>(0);
    card.setFrameObserver([received, frames, act](const QByteArray&) {
        if (++*received == frames)
            QMetaObject::invokeMethod(qApp, act, Qt::QueuedConnection);
    });
}

} // namespace

// This lets Operation serve as a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(Operation)

class tst_WorkingDatabaseInUse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::initTestApplication();
        // The database busy timeout is set from the reader's own constant, so a commit that is
        // blocked waits for the time the reader is built around.
        Database::setBusyTimeout(test::OtherReader::BusyWaitMs);
    }

    // %1 the working database, %3 the document opened, %4 the appliance list's data file.
    void failedCommitIsTold_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("changed");   // the document changed and is marked so; else it is as it was
        QTest::addColumn<bool>("saved");     // Saved afterwards (every Read begins by clearing it)
        // This is the shared tail for the rows whose failed store leaves the installer values
        // untouched: the plain read, the learn and the template maker.
        const QString asTheyWere = QStringLiteral(" Nothing was read: the Installer Menu values are as they were.");
        QTest::newRow("installer Read") << Operation::InstallerRead << NotStored + asTheyWere << InstallerTitle << false
                                        << false;
        // This is the only row with changed true. The values were emptied before the store was
        // held off, so the document is left at the card's model without installer values and is
        // not marked saved.
        QTest::newRow("installer Read, the store held off")
            << Operation::InstallerReadHeldAtStore
            << NotStored + QStringLiteral("\r\nThe Installer Menu values had already been emptied: the document now "
                                          "holds model 42-12: HX-3200 Series without installer values.")
            << InstallerTitle << true << false;
        QTest::newRow("installer Learn") << Operation::InstallerLearn << NotStored + asTheyWere << InstallerTitle
                                         << false << false;
        // Writes, loads and copies expect Saved to stay true because the document is left as it
        // was. Only the read, learn and template maker rows expect false.
        QTest::newRow("installer Write") << Operation::InstallerWrite << NotQueued << InstallerTitle << false << true;
        QTest::newRow("File > Write") << Operation::FileWrite << MapNotStored << QStringLiteral("Database Error")
                                      << false << true;
        QTest::newRow("File > Write, its installer half")
            << Operation::FileWriteInstallerHalf << NotQueued << InstallerTitle << false << true;
        QTest::newRow("appliance template Load")
            << Operation::TemplateLoad
            << NotReset + QStringLiteral("The defaults of model 44-20 were not loaded. Nothing was changed.")
            << InstallerTitle << false << true;
        QTest::newRow("list copy << of installer values")
            << Operation::InstallerListCopy
            << NotReset + QStringLiteral("The Installer Menu values of 44-20 in the RXQ Configuration list were not "
                                         "copied. Nothing was changed.")
            << InstallerTitle << false << true;
        QTest::newRow("list copy << of the channel map") << Operation::ChannelMapListCopy << MapNotStored
                                                         << QStringLiteral("Database Error") << false << true;
        // The two >> rows differ from the rest: the reader holds the appliance list's data file
        // (%4), not the working database. So the text names that file and the title is the list's.
        QTest::newRow("list copy >> of the channel map")
            << Operation::ChannelMapToList << QStringLiteral("The Channel Map") + ListUnchanged
            << QStringLiteral("RXQ Configuration List") << false << true;
        QTest::newRow("list copy >> of installer values")
            << Operation::InstallerToList << QStringLiteral("The Installer Menu values") + ListUnchanged
            << QStringLiteral("RXQ Configuration List") << false << true;
        QTest::newRow("template maker") << Operation::TemplateMaker << NotStored + asTheyWere << InstallerTitle
                                        << false << false;
        // For Open, %3 becomes the path of other.rml, which is picked through the scripted file
        // dialog, and the previous document must be kept.
        QTest::newRow("Open") << Operation::Open
                              << QStringLiteral("The QZV Configuration File \"%3\" could not be opened because of the "
                                                "working database %1: ") +
                                     InUse + QStringLiteral(". The previous document is kept.")
                              << test::DocumentTitle << false << true;
    }
    void failedCommitIsTold()
    {
        QFETCH(Operation, operation);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(bool, changed);
        QFETCH(bool, saved);
        test::CardWindows w;
        // The fixture must have started its card simulator, because every later step reaches the
        // card through it.
        QVERIFY(w.fx.started);
        cardsim::CardSimulator& card = w.fx.card;
        // A write goes to a card of the document's model (42-11); a read or learn meets another model's card.
        const bool writes = operation == Operation::InstallerWrite || operation == Operation::FileWrite ||
                            operation == Operation::FileWriteInstallerHalf;
        if (operation == Operation::TemplateMaker)   // an older card, items 3 and 11 paired
            test::prepareInstallerCard(card, true, 44, 20, QByteArray(96, char(0xFF)).replace(0, 4, "\x03\x02\x0b\x01"));
        else
            test::prepareInstallerCard(card, false, 42, writes ? 11 : 12,
                                       writes ? QByteArray(128, char(1)) : test::unlikeDocumentMenu());
        // A second simulator, also 42-12 with the unlike menu, gives its image to the card as its
        // television.
        cardsim::CardSimulator television;
        test::prepareInstallerCard(television, false, 42, 12, test::unlikeDocumentMenu());
        card.setTelevision(television.image());
        // other.rml is a 44-21 document used only by the Open row. The 44-20 installer profile is
        // put into the RXQ list for the template load and list copy rows to select.
        const QString document = w.fx.env.path(QStringLiteral("other.rml"));
        test::makeDocument(document, 44, 21);
        insertRXQRows(test::rxqInstallerProfile(44, 20));

        // The user's document: hotel.rml, model 42-11, one channel, item n holding n % 5.
        test::applyModel(42, 11);
        test::loadValues(42, 11);
        test::addChannels(1);
        // The program state is set by hand to match the rows just written: one channel, a map
        // present, saved and titled hotel.rml. FactoryMode is set only for the template maker row.
        Program.ChannelCount = 1;
        Program.MapPresent = true;
        Program.Saved = true;
        Program.RMLFileTitle = QStringLiteral("hotel.rml");
        Program.FactoryMode = operation == Operation::TemplateMaker;
        // This refreshes the main window from the state before any other window is opened.
        w.main->Check_RML_Status();

        test::DialogScript dialogs;
        installer::frmInstall* installerWindow = nullptr;
        frmRXQ* applianceWindow = nullptr;
        // These flags route each operation to its window: installer operations to frmInstall, and
        // the template load and list copies to frmRXQ. File > Write and Open open neither window
        // and run on the main window.
        const bool inInstallerWindow = operation == Operation::InstallerRead ||
                                       operation == Operation::InstallerReadHeldAtStore ||
                                       operation == Operation::InstallerLearn || operation == Operation::InstallerWrite ||
                                       operation == Operation::TemplateMaker;
        const bool toList = operation == Operation::ChannelMapToList || operation == Operation::InstallerToList;
        const bool inApplianceWindow = operation == Operation::TemplateLoad ||
                                       operation == Operation::InstallerListCopy ||
                                       operation == Operation::ChannelMapListCopy || toList;
        if (inInstallerWindow)
            installerWindow = installer::showInstallerWindow();
        if (inApplianceWindow) {
            applianceWindow = showApplianceWindow();
            if (operation == Operation::ChannelMapListCopy) {
                // The list's map holds the document's channel; the document has a second one since.
                applianceWindow->cmdCopy_From_Cannel_Map->click();
                Database(Program.WorkDBPath)
                    .exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, "
                                         "logo_text, Attrib) VALUES (9, 5, 6, 7, 'NINE', 255, '', 'O')"));
                Program.ChannelCount = 2;
                // This refreshes the window's shown values, so the later lblChannelEntries check
                // starts from 2 channels.
                applianceWindow->Update_Current_Settings();
            }
        }
        // The snapshots are taken after all setup and before any reader: program state, installer
        // rows, channel rows, hashes of the defaults and list files, the whole card image, and the
        // model the open window shows. The checks at the end compare against them.
        const ProgramState before = Program;
        const QVariantList items = test::installRows();
        const QString channels = test::channelsOf(Program.WorkDBPath);
        const QByteArray defaults = test::fileHash(Program.DefaultsDBPath);
        const QByteArray list = test::fileHash(Program.RXQDBPath);
        const QByteArray cardMemory = card.image();
        const QString shownModel = installerWindow ? installerWindow->lblChassisText->text()
                                                   : applianceWindow ? applianceWindow->lblInstall->text() : QString();

        // The reader comes at the read of page 58 (after the status and page 57), or once the map's page 0
        // and status page are written (after the status read); otherwise it is there from the start.
        std::optional<test::OtherReader> reader;
        // For these two rows, the reader is created on the working database by the action queued
        // after the third frame. Every other row holds a file from the start: the list's data file
        // for >> copies, the working database otherwise.
        if (operation == Operation::InstallerReadHeldAtStore || operation == Operation::FileWriteInstallerHalf)
            whenCardHas(card, 3, [&reader] { reader.emplace(Program.WorkDBPath); });
        else
            reader.emplace(toList ? Program.RXQDBPath : Program.WorkDBPath);

        // These are the scripted answers to questions that come before the failure: Yes to the
        // learn question, Yes to the template-table question then No to the transfer question, and
        // the file to pick for Open.
        if (operation == Operation::InstallerLearn)
            dialogs.expect(test::InstallerLearnQuestion, MsgAnswer::Yes, test::InstallerLearnTitle);
        if (operation == Operation::TemplateMaker)
            dialogs
                .expect(QStringLiteral("Template table must exist before operation can be performed! Continue?"),
                        MsgAnswer::Yes, QStringLiteral("Load Template"))
                .expect({}, MsgAnswer::No, QStringLiteral("Transfer Installer Menu Values to template from QZV Card"));
        if (operation == Operation::Open)
            dialogs.expectFile(document);
        // The markers in the expected text are replaced with the actual paths in native form, so
        // the comparison matches the text as it is shown.
        text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(Program.WorkDBPath))
            .replace(QStringLiteral("%3"), QDir::toNativeSeparators(document))
            .replace(QStringLiteral("%4"), QDir::toNativeSeparators(Program.RXQDBPath));
        // This is the failure message every row must meet, answered with Ok and shown with the
        // exclamation icon.
        dialogs.expect(text, MsgAnswer::Ok, title).withIcon(MsgIcon::Exclamation);

        // Each case drives the operation as a user would, through a window button or a main-window
        // menu handler. The << list copies first select the list row that the copy reads from.
        switch (operation) {
        case Operation::InstallerRead:
        case Operation::InstallerReadHeldAtStore:
            installerWindow->cmdGet_Installer->click();
            break;
        case Operation::InstallerLearn:
            installerWindow->cmdLearn->click();
            break;
        case Operation::InstallerWrite:
            installerWindow->cmdSend_Installer->click();
            break;
        case Operation::TemplateMaker:
            installerWindow->cmdTemplate->click();
            break;
        case Operation::FileWrite:
        case Operation::FileWriteInstallerHalf:
            w.main->MnuWrite_Click();
            break;
        case Operation::TemplateLoad:
            setComboIndex(applianceWindow->cboDefaultTemplates, 1);   // 044-020: LM 40 Series
            applianceWindow->cmdDefault->click();
            break;
        case Operation::InstallerListCopy:
            applianceWindow->lvwRXQFile_ItemClick(test::listItem(*applianceWindow, QStringLiteral("44 20 58")));
            applianceWindow->cmdCopy_To_Install->click();
            break;
        case Operation::ChannelMapListCopy:
            applianceWindow->lvwRXQFile_ItemClick(test::listItem(*applianceWindow, QStringLiteral("0 255 64")));
            applianceWindow->cmdCopy_To_Cannel_Map->click();
            break;
        case Operation::ChannelMapToList:
            applianceWindow->cmdCopy_From_Cannel_Map->click();
            break;
        case Operation::InstallerToList:
            applianceWindow->cmdCopy_From_Install->click();
            break;
        case Operation::Open:
            w.main->MnuOpen_Click();
            break;
        }
        // The observer captures a reference to reader, which is destroyed before the card that
        // holds the observer, so it is removed here.
        card.setFrameObserver({});

        // The scripted dialogs must all have appeared, and the reader must really have held its
        // file, so the failure came from the file being in use.
        QVERIFY(dialogs.verify());
        QVERIFY(reader && reader->reading());
        QCOMPARE(Program.Saved, saved);
        // Whatever the operation sent, the document's old values never went.
        QVERIFY(!test::installerPageWritten(card));
        // For the installer-half row, the map's page 0 must differ from before, which shows the
        // card got the first part of the write before the reader came. For the other rows except
        // learn, the first 58 pages of 32 bytes (1856 bytes) must match.
        if (operation == Operation::FileWriteInstallerHalf)
            QVERIFY(card.page(0) != cardMemory.mid(0, 32));   // the map went before the reader came
        else if (operation != Operation::InstallerLearn)   // a learn changes the card's map, as it should
            QCOMPARE(card.image().mid(0, 58 * 32), cardMemory.mid(0, 58 * 32));
        // The defaults database must be unchanged whatever the operation.
        QCOMPARE(test::fileHash(Program.DefaultsDBPath), defaults);
        if (toList) {
            // The reader is released before the list file is hashed; the hash must then equal the
            // one taken before the copy.
            reader.reset();
            QCOMPARE(test::fileHash(Program.RXQDBPath), list);
        }
        if (changed) {
            // The card's model with the values the failure left: none, and no Write sends old ones.
            QCOMPARE(Program.ChassisID, 42);
            QCOMPARE(Program.HVMNVRAMVer, 12);
            QCOMPARE(Program.ModelDesc.toString(), QStringLiteral("42-12: HX-3200 Series"));
            QVERIFY(!Program.InstallPresent);
            QCOMPARE(test::column(Program.WorkDBPath,
                                  QStringLiteral("SELECT COUNT(*) FROM Install WHERE InsVal IS NOT NULL")),
                     QVariantList{0});
            // After the emptied read, the installer window shows the card's model and no document
            // name.
            QCOMPARE(installerWindow->lblChassisText->text(), Program.ModelDesc.toString());
            QCOMPARE(installerWindow->lblRMLFileText->text(), QString());
            return;
        }
        // For every unchanged row, the installer rows, channels, model and counts must match the
        // snapshots. The title stays hotel.rml when saved, and both windows still show the model
        // and channel count they showed before.
        QCOMPARE(test::installRows(), items);
        QCOMPARE(test::channelsOf(Program.WorkDBPath), channels);
        test::compareModelAndCounts(before);
        if (saved)
            QCOMPARE(Program.RMLFileTitle, QStringLiteral("hotel.rml"));
        if (installerWindow)
            QCOMPARE(installerWindow->lblChassisText->text(), shownModel);
        if (applianceWindow) {
            QCOMPARE(applianceWindow->lblInstall->text(), shownModel);
            QCOMPARE(applianceWindow->lblChannelEntries->text(), QString::number(before.ChannelCount));
        }
    }
};

QZV_TEST_MAIN(tst_WorkingDatabaseInUse);
#include "tst_workingdatabaseinuse.moc"
