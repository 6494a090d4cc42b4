// A new user's round through the appliance window: a card's channel map and a
// region template into the list, saved as a .rxq file, read back and copied
// into a new document.
#include "appliance/frmRXQ.h"
#include "channelmap/ChannelRecords.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "tests/appliance/MainWindows.h"
#include "tests/support/CardFixture.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qzv;

namespace {


// Encodes one row per channel, joins the records into one image, pads it with 0x55 to a whole
// number of 32-byte pages and writes it page by page. The outer % 32 adds nothing when the size is
// already a multiple: 70 bytes get (32 - 6) % 32 = 26 more to make 96, while 64 bytes get (32 - 0)
// % 32 = 0.
void loadCard(cardsim::CardSimulator& card, int channels)
{
    QByteArray image;
    for (int k = 0; k < channels; ++k) {
        ChannelRow row;
        row.Logical = k + 1;
        row.Physical = k % 100 + 2;
        row.Major = k % 60;
        row.Minor = k % 5;
        row.label = QStringLiteral("C%1").arg(k);
        row.logo_num = k % 200;
        row.Attrib = QStringLiteral("E");
        const ChannelRecord record = encodeChannelRecord(row);
        image.append(reinterpret_cast<const char*>(record.data()), ChannelRecordSize);
    }
    image.append(QByteArray((32 - image.size() % 32) % 32, char(0x55)));
    for (int p = 0; p * 32 < image.size(); ++p)
        card.setPage(p, image.mid(p * 32, 32));
    // The channel count goes into byte 29 of page 64 as a single byte, after the pages that hold
    // the records.
    card.setByte(64, 29, std::uint8_t(channels));
}

QVariantList installValues()
{
    // Gives the Install table's InsVal column in MenuNum order, so the template's values before
    // saving can be compared with those after the file is read back.
    return test::column(Program.WorkDBPath, QStringLiteral("SELECT InsVal FROM Install ORDER BY MenuNum"));
}

} // namespace

class tst_ApplianceNewUser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void cardToFileAndBack()
    {
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        loadCard(fixture.card, 141);
        frmRXQ::HighlightSeconds = 0;
        frmMain main;
        main.show();
        test::DialogScript dialogs;

        main.cmdGet_Channel_Map->click();
        QCOMPARE(Program.ChannelCount, 141);

        main.MnuRXQ->trigger();
        QPointer<frmRXQ> window = frmRXQ::instance();
        QVERIFY(window);
        // Opening the appliance window hides the main window.
        QVERIFY(main.isHidden());
        QCOMPARE(window->lblChannelEntries->text(), QStringLiteral("141"));
        window->cmdCopy_From_Cannel_Map->click();
        setComboIndex(window->cboDefaultTemplates, 3);   // 042-011: HX-3200 Series v11
        window->cmdDefault->click();
        window->cmdCopy_From_Install->click();
        // The list now holds two items: the channel map's summary and the chosen template's
        // values.
        QCOMPARE(window->lvwRXQFile->topLevelItemCount(), 2);
        const QVariantList templateValues = installValues();

        const QString path = fixture.env.path(QStringLiteral("RXQ/hotel.rxq"));
        // The file dialog's answer is scripted before the click that opens the dialog.
        dialogs.expectFile(path);
        window->cmdSave_RXQ->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        const QList<QByteArray> lines = text.split('\n');
        // 7 header lines, 2 list lines, a star line, 58 + 1 channel rows, 4 installer rows, L9.
        QCOMPARE(lines.size(), 7 + 2 + 1 + 59 + 4 + 1);
        // Every line except the last is 75 bytes long and ends in a carriage return. The final
        // "L9" has no line end after it.
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines.at(i).size() == 75 && lines.at(i).endsWith('\r'), lines.at(i).constData());
        QCOMPARE(lines.last(), QByteArray("L9"));
        QVERIFY(text.contains("/ 141 Mapped Channels "));
        QVERIFY(text.contains("/ IM (Items Default) HX-3200 Series v11 "));

        // The map read from the card was never saved as a document.
        dialogs.expect(test::DocumentQuestion, MsgAnswer::No, QStringLiteral("QZV Configuration File"));
        // The map read from the card is unsaved, so New asks the document question; No drops the
        // map.
        window->MnuNew_Click();
        // New on the list clears it. Together with the document's New, both the channel count and
        // the list are back to zero.
        window->cmdNew_RXQ->click();
        QCOMPARE(Program.ChannelCount, 0);
        QCOMPARE(window->lvwRXQFile->topLevelItemCount(), 0);

        dialogs.expectFile(path);
        window->cmdOpen_RXQ->click();
        QCOMPARE(window->lvwRXQFile->topLevelItemCount(), 2);
        // A double-click on each of the two items read back from the file copies it into the
        // document. The checks below show the map and the template restored.
        window->lvwRXQFile_DblClick(test::listItem(*window, QStringLiteral("0 255 64")));
        window->lvwRXQFile_DblClick(test::listItem(*window, QStringLiteral("42 11 58")));
        QVERIFY(dialogs.verify());
        QCOMPARE(Program.ChannelCount, 141);
        QCOMPARE(main.lvwChannelMap->topLevelItemCount(), 141);
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("141"));
        QCOMPARE(Program.ChassisID, 42);
        QCOMPARE(installValues(), templateValues);
        QCOMPARE(window->lblInstall->text(), QStringLiteral("42-11: HX-3200 Series v11 (Items Default)"));

        // One changed hex digit: refused with its line number, and the list is empty.
        QByteArray damaged = text;
        // Finds the first line beginning with L1 that follows a CR LF. The +2 steps past that CR
        // LF to the line's first character.
        const qsizetype record = damaged.indexOf("\r\nL1") + 2;
        // Flips the character at offset 20 between '0' and '1'. The line number in the expected
        // box follows the seven header lines, two list lines and the star line.
        damaged[record + 20] = damaged[record + 20] == '0' ? '1' : '0';
        const QString bad = fixture.env.path(QStringLiteral("RXQ/bad.rxq"));
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        out.close();
        dialogs.expectFile(bad).expect(QStringLiteral("Data on line 11 in file is corrupted!"), MsgAnswer::Ok,
                                       QStringLiteral("File Corrupted"));
        window->cmdOpen_RXQ->click();
        QVERIFY(dialogs.verify());
        QCOMPARE(window->lvwRXQFile->topLevelItemCount(), 0);

        Program.RXQSwitching = true;
        window->close();
        // Delivers pending deferred deletions, so a window deleted after close is gone before the
        // test returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QZV_TEST_MAIN(tst_ApplianceNewUser);
#include "tst_appliancenewuser.moc"
