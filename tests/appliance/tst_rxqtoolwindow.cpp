// The appliance window's transfers, rate list and address dialog, with the
// stand-in tool in the RXQ folder.
#include "app/frmMain.h"
#include "appliance/RXQTable.h"
#include "appliance/RXQTransfer.h"
#include "appliance/frmRXQ.h"
#include "appliance/frmRXQIP.h"
#include "core/CardLink.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/StandInTool.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <sys/stat.h>

using namespace qzv;

namespace {

const QString WriteDone = QStringLiteral("RXQ Configuration File Transfer to RXQ, Successful.");

// The appliance window over a hidden main window, the stand-in tool installed.
struct ToolWindow {
    test::TestEnvironment env;
    std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
    test::StandInTool tool{env.path(QStringLiteral("RXQ"))};
    frmRXQ* window = nullptr;

    explicit ToolWindow(const QList<RXQRow>& list = {})
    {
        frmRXQ::HighlightSeconds = 0;
        Program.RXQIPAddr = QStringLiteral("10.20.1.120");   // as at start-up
        QVERIFY(tool.install());
        insertRXQRows(list);
        window = showApplianceWindow();
    }
    ~ToolWindow()
    {
        rxqToolTimings() = RXQToolTimings{};
        for (QWidget* dialog : QApplication::topLevelWidgets())
            if (qobject_cast<frmRXQIP*>(dialog))
                delete dialog;
        if (frmRXQ* loaded = frmRXQ::instance()) {
            Program.RXQSwitching = true;
            loaded->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<QPushButton*> transferButtons() const
    {
        return {window->cmdWrite_RXQ,   window->cmdSave_RXQ,      window->cmdRead_RXQ,
                window->cmdDateTime, window->cmdBroadcastRate, window->cmdRXQFirmware};
    }
};

// Counts the paint events of a widget.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

QList<RXQRow> mapOf(int channels) { return {test::rxqRow(0, 255, 0, 3), test::rxqSummary(channels)}; }

// The user picks an entry of the open rate list.
void chooseRate(QComboBox* list, const QString& rate)
{
    list->showPopup();
    const int index = list->findText(rate);
    list->setCurrentIndex(index);
    list->hidePopup();
    emit list->activated(index);
}

} // namespace

class tst_RXQToolWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // A new user's Write: the request for the default address and the list as Save writes it.
    void writeFromTheWindow()
    {
        test::DialogScript dialogs;
        ToolWindow w(mapOf(3));
        QVERIFY(w.tool.answer(QStringLiteral("0")));
        dialogs.expect(WriteDone, MsgAnswer::Ok, QStringLiteral("RXQ Updated"));

        QTest::mouseClick(w.window->cmdWrite_RXQ, Qt::LeftButton);

        QVERIFY(dialogs.verify());
        QCOMPARE(w.tool.seenInput(), QByteArray("10.20.1.120\r\nsend\r\n0"));
        const QString saved = w.env.path(QStringLiteral("saved.rxq"));
        dialogs.expectFile(saved);
        w.window->cmdSave_RXQ->click();
        QCOMPARE(w.tool.seen(QStringLiteral("config.rxq")), test::StandInTool(w.env.folder()).read("saved.rxq"));
        QVERIFY(w.tool.seen(QStringLiteral("config.rxq")).contains("/ 3 Mapped Channels"));
        QVERIFY(w.window->cmdWrite_RXQ->isEnabled());
        QVERIFY(w.window->lblRXQtftp->isHidden());
    }

    void busyWhileTheToolRuns()
    {
        test::DialogScript dialogs;
        ToolWindow w(mapOf(1));
        setComboIndex(w.window->cboBroadcastRate, 3);

        w.window->showToolBusy();
        for (QPushButton* b : w.transferButtons())
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(!w.window->lblRXQtftp->isHidden());
        w.window->Update_RXQ_Controls();
        for (QPushButton* b : w.transferButtons())
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        QVERIFY(w.window->lblRXQtftp->isHidden());
    }

    // The window is serviced while the tool runs: "Contacting RXQ..." is
    // shown and repainted, the transfer buttons are off, and a click on one
    // starts nothing, then or afterwards.
    void windowIsServicedWhileTheToolRuns()
    {
        test::DialogScript dialogs;
        ToolWindow w(mapOf(1));
        QVERIFY(w.tool.setPlan({"await release", "result 0"}));
        rxqToolTimings().toolTimeoutMs = 20000;   // the stand-in waits for the release for a minute
        dialogs.expect(WriteDone, MsgAnswer::Ok, QStringLiteral("RXQ Updated"));
        PaintCounter paints(w.window->lblRXQtftp);
        bool busyShown = false;
        bool repainted = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (w.tool.runs() < 1)
                return;
            if (!busyShown) {
                // No transfer can start inside the tool's wait.
                busyShown = w.window->lblRXQtftp->isVisible() && !w.window->cmdWrite_RXQ->isEnabled() &&
                            TransferScope::running() && TransferScope().refused();
                paints.count = 0;
                w.window->lblRXQtftp->update();
                QTest::mouseClick(w.window->cmdWrite_RXQ, Qt::LeftButton);
                return;
            }
            if (paints.count == 0)
                return;
            repainted = true;
            poll.stop();
            QFile release(w.tool.path(QStringLiteral("release")));
            QVERIFY(release.open(QIODevice::WriteOnly));
        });
        poll.start();

        w.window->cmdWrite_RXQ->click();
        QCoreApplication::processEvents();

        QVERIFY(busyShown);
        QVERIFY(repainted);
        QCOMPARE(w.tool.runs(), 1);
        QVERIFY(dialogs.verify());
        QVERIFY(w.window->lblRXQtftp->isHidden());
    }

    // While the tool runs every entry that the guard holds is off, also those
    // that the window turns on meanwhile: Set Rate once a rate is picked from
    // the rate list, which stays free, and each "<<" button and Remove Item by
    // the list's own click handler. Afterwards each is as the window last set it.
    void heldEntriesOffWhileTheToolRuns()
    {
        test::DialogScript dialogs;
        ToolWindow w(mapOf(1));
        insertRXQRows(test::rxqInstallerProfile(44, 20));
        w.window->LVW_RXQFile();
        QTreeWidgetItem* mapItem = w.window->lvwRXQFile->topLevelItem(0);
        QTreeWidgetItem* installItem = w.window->lvwRXQFile->topLevelItem(1);
        QVERIFY(mapItem && installItem);
        QCOMPARE(installItem->data(0, Qt::UserRole).toString(), QStringLiteral("44 20 58"));
        w.window->lvwRXQFile->selectRow(mapItem);
        w.window->lvwRXQFile_ItemClick(mapItem);
        QVERIFY(w.window->cmdCopy_To_Cannel_Map->isEnabled());
        QVERIFY(w.tool.setPlan({"await release", "result 2"}));
        rxqToolTimings().toolTimeoutMs = 20000;   // the stand-in waits for the release for a minute
        dialogs.expect(QStringLiteral("Unable to Read Firmware Version"), MsgAnswer::Ok, QStringLiteral("Transfer Failed"));
        // The guard's own list, and these four by name: one it missed would not be on it.
        QStringList held = guardedEntryNames(w.window);
        for (const char* name : {"cmdCopy_To_Cannel_Map", "cmdCopy_To_Install", "cmdDelete_RXQ", "cmdBroadcastRate"})
            if (!held.contains(QLatin1String(name)))
                held << QLatin1String(name);
        const auto entryOn = [&w](const QString& name) {
            if (auto* action = w.window->findChild<QAction*>(name))
                return action->isEnabled();
            auto* widget = w.window->findChild<QWidget*>(name);
            return widget && widget->isEnabled();
        };
        const QList<QWidget*> turnedOn{w.window->cmdCopy_To_Cannel_Map, w.window->cmdDelete_RXQ,
                                       w.window->cmdBroadcastRate};
        QStringList onDuringTheRun;
        const auto look = [&] {
            for (const QString& name : held)
                if (entryOn(name) && !onDuringTheRun.contains(name))
                    onDuringTheRun << name;
        };
        bool looked = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (w.tool.runs() < 1)
                return;
            poll.stop();
            look();
            chooseRate(w.window->cboBroadcastRate, QStringLiteral("120"));
            w.window->lvwRXQFile_ItemClick(installItem);
            look();
            w.window->lvwRXQFile_ItemClick(mapItem);
            look();
            looked = true;
            QFile release(w.tool.path(QStringLiteral("release")));
            QVERIFY(release.open(QIODevice::WriteOnly));
        });
        poll.start();

        w.window->cmdRXQFirmware->click();
        QCoreApplication::processEvents();

        QVERIFY(looked);
        QVERIFY(dialogs.verify());
        QVERIFY2(onDuringTheRun.isEmpty(), qPrintable(onDuringTheRun.join(QStringLiteral(", "))));
        for (QWidget* entry : turnedOn)
            QVERIFY2(entry->isEnabled(), qPrintable(entry->objectName()));
        QVERIFY(!w.window->cmdCopy_To_Install->isEnabled());
        QVERIFY(w.window->cmdRXQFirmware->isEnabled() && w.window->cmdWrite_RXQ->isEnabled());
        QVERIFY(w.window->lblRXQtftp->isHidden());
    }

    void clicksDuringTheRun_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("New") << "cmdNew_RXQ";
        QTest::newRow("Read") << "cmdRead_RXQ";
        QTest::newRow("Save") << "cmdSave_RXQ";
        QTest::newRow("Write") << "cmdWrite_RXQ";
    }
    // Clicks the window system delivers while the tool of a Read runs start
    // nothing, then or afterwards: one run, one box, the list as it was.
    void clicksDuringTheRun()
    {
        QFETCH(QString, button);
        test::DialogScript dialogs;
        ToolWindow w(mapOf(3));
        QVERIFY(w.tool.setPlan({"await release", "result 1"}));
        rxqToolTimings().toolTimeoutMs = 20000;   // the stand-in waits for the release for a minute
        const int items = w.window->lvwRXQFile->topLevelItemCount();
        QVERIFY(items > 0);
        dialogs.expect(QStringLiteral("No Response from RXQ!"), MsgAnswer::Ok, QStringLiteral("RXQ Error"));
        const std::function<void()> click = test::queuedInput(w.window, button);
        // The user clicks twice once the tool runs; the tool ends after that.
        const test::StandInTool& tool = w.tool;
        std::thread user([&tool, click] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
            while (tool.runs() < 1 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            click();
            click();
            QFile(tool.path(QStringLiteral("release"))).open(QIODevice::WriteOnly);
        });

        w.window->cmdRead_RXQ->click();
        user.join();
        QCoreApplication::processEvents();

        QCOMPARE(w.tool.runs(), 1);
        QVERIFY(dialogs.verify());
        QVERIFY(dialogs.fileDialogs().isEmpty());
        QCOMPARE(w.window->lvwRXQFile->topLevelItemCount(), items);
    }

    void clock_data()
    {
        QTest::addColumn<bool>("dst");
        QTest::newRow("DST") << true;
        QTest::newRow("no DST") << false;
    }
    // The address set through the dialog is the one the clock request names.
    void clock()
    {
        QFETCH(bool, dst);
        test::DialogScript dialogs;
        ToolWindow w;
        QVERIFY(w.tool.answer(QStringLiteral("0")));
        w.window->txtRXQIPAddr_DblClick();
        frmRXQIP* dialog = showRXQIPDialog();   // the one the double-click opened
        const QStringList octets{"192", "168", "1", "50"};
        for (int i = 0; i < 4; ++i)
            dialog->txtIP[i]->setText(octets.at(i));
        dialog->OKButton->click();
        QCOMPARE(w.window->txtRXQIPAddr->text(), QStringLiteral("192.168.1.50"));
        if (!dst)
            w.window->chkDST->click();
        dialogs.expect({}, MsgAnswer::Yes, QStringLiteral("DATE & TIME"));
        dialogs.expect(QStringLiteral("Set RXQ Clock, Successful."));

        w.window->cmdDateTime->click();

        QVERIFY(dialogs.verify());
        QCOMPARE(w.tool.seenInput(), QByteArray("192.168.1.50\r\ndate\r\n") + (dst ? "1" : "0"));
    }

    void toolThatNeverEnds()
    {
        test::DialogScript dialogs;
        ToolWindow w(mapOf(1));
        QVERIFY(w.tool.setPlan({"sleep 20000", "result 0"}));
        rxqToolTimings().toolTimeoutMs = 300;
        dialogs.expect(QStringLiteral("Status unknown, missing report file!"), MsgAnswer::Ok,
                       QStringLiteral("RXQ Status Unknown"));

        w.window->cmdRXQFirmware->click();

        QVERIFY(dialogs.verify());
        QVERIFY(w.window->cmdRXQFirmware->isEnabled());
        QVERIFY(w.window->lblRXQtftp->isHidden());
    }

    // Only a rate the user picks enables Set Rate; afterwards the blank entry is back.
    void rateList()
    {
        test::DialogScript dialogs;
        ToolWindow w;
        QVERIFY(w.tool.answer(QStringLiteral("0")));
        QComboBox* rates = w.window->cboBroadcastRate;

        rates->showPopup();
        rates->hidePopup();
        QCOMPARE(rates->count(), 941);
        QCOMPARE(rates->itemText(0), QStringLiteral("0"));
        QVERIFY(!w.window->cmdBroadcastRate->isEnabled());
        dialogs.expectAny().expectAny();
        w.window->cmdRXQFirmware->click();   // refreshes the controls
        QVERIFY(!w.window->cmdBroadcastRate->isEnabled());
        QCOMPARE(w.tool.runs(), 1);

        chooseRate(rates, QStringLiteral("120"));
        QVERIFY(w.window->cmdBroadcastRate->isEnabled());
        dialogs.expect(QStringLiteral("Set RXQ Broadcast Rate, Successful."));
        w.window->cmdBroadcastRate->click();

        QVERIFY(dialogs.verify());
        QCOMPARE(w.tool.seenInput(), QByteArray("10.20.1.120\r\nrate\r\n120"));
        QCOMPARE(rates->count(), 942);
        QCOMPARE(rates->currentIndex(), 0);
        QCOMPARE(rates->currentText(), QStringLiteral(" "));
        QVERIFY(!w.window->cmdBroadcastRate->isEnabled());
    }

    void firmwareShownAsText()
    {
        test::DialogScript dialogs;
        ToolWindow w;
        QVERIFY(w.tool.setPlan({"result 0", "fw <b>RXQ 3.1</b>"}));
        dialogs.expect(QStringLiteral("RXQ Firmware Version Query, Successful."));

        w.window->cmdRXQFirmware->click();

        QCOMPARE(w.window->lblFWver->text(), QStringLiteral("<b>RXQ 3.1</b>"));
        QCOMPARE(w.window->lblFWver->textFormat(), Qt::PlainText);
    }

    // The longest text the appliance can give (64 characters) keeps the window as
    // wide as it was, on the screen: the label shows what fits and the whole as its tip.
    void longFirmwareTextKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::newRow("words") << QStringLiteral("RXQ Firmware Version 3.10.2 build 2017-03-14 rev A ").leftJustified(64, 'x');
        QTest::newRow("one word") << QString(64, QLatin1Char('W'));
    }
    void longFirmwareTextKeepsTheWindow()
    {
        QFETCH(QString, firmware);
        test::DialogScript dialogs;
        ToolWindow w;
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        const QSize before = w.window->size();
        QVERIFY(w.tool.setPlan({"result 0", "fw " + firmware}));
        dialogs.expect(QStringLiteral("RXQ Firmware Version Query, Successful."));

        w.window->cmdRXQFirmware->click();
        // Whatever the label asks of the layouts is settled now.
        w.window->layout()->activate();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        QCOMPARE(w.window->size(), before);
        const QRect window = w.window->rect();
        const auto inside = [&window](const QWidget* widget) {
            return window.contains(QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size()));
        };
        QVERIFY(inside(w.window->cmdRXQFirmware));
        QVERIFY(inside(w.window->lblFWver));
        ElidedLabel* label = w.window->lblFWver;
        QCOMPARE(label->fullText(), firmware);
        QCOMPARE(label->toolTip(), firmware);
        QVERIFY(label->text().size() < firmware.size());
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width());

        // Wider, it shows more, and it lets the window narrow again; a short text
        // is shown whole, with no tip.
        const QString shown = label->text();
        w.window->resize(before.width() + 400, before.height());
        QTRY_VERIFY(label->text().size() > shown.size());
        w.window->resize(before);
        w.window->layout()->activate();
        QCOMPARE(w.window->size(), before);
        QTRY_COMPARE(label->text(), shown);
        label->setFullText(QStringLiteral("RXQ 3.1"));
        QCOMPARE(label->text(), QStringLiteral("RXQ 3.1"));
        QCOMPARE(label->toolTip(), QString());
    }

    // An opened Read replaces the list and its address and names it config.rxq.
    void readFromTheWindow()
    {
        test::DialogScript dialogs;
        const QString fromAppliance = QDir::temp().filePath(QStringLiteral("qzv-appliance-%1.rxq")
                                                                .arg(QCoreApplication::applicationPid()));
        {
            ToolWindow source(mapOf(7));
            Program.RXQIPAddr = QStringLiteral("10.9.8.7");
            dialogs.expectFile(fromAppliance);
            source.window->cmdSave_RXQ->click();
        }
        ToolWindow w(mapOf(2));
        QVERIFY(w.tool.setPlan({"result 0", QStringLiteral("config ") + fromAppliance}));
        w.window->lvwRXQFile_ItemClick(w.window->lvwRXQFile->topLevelItem(0));
        QVERIFY(w.window->cmdDelete_RXQ->isEnabled());
        dialogs.expect(QStringLiteral("RXQ Configuration File Transfer from RXQ, Successful."));
        dialogs.expectAny(MsgAnswer::Yes);

        w.window->cmdRead_RXQ->click();

        QVERIFY(dialogs.verify());
        QFile::remove(fromAppliance);
        QVERIFY(!w.window->cmdDelete_RXQ->isEnabled());
        QCOMPARE(w.tool.seenInput(), QByteArray("10.20.1.120\r\nrcv\r\n0"));
        QCOMPARE(w.window->lvwRXQFile->topLevelItem(0)->text(0), QStringLiteral("7 Mapped Channels"));
        QCOMPARE(w.window->lvwRXQFile->headerItem()->text(0), QStringLiteral("config.rxq"));
        QCOMPARE(w.window->txtRXQIPAddr->text(), QStringLiteral("10.9.8.7"));
    }

    // Each run of the tool looks at the program folder again: opened to others
    // since the start, no run writes or runs anything; closed again, the next
    // run goes.
    void eachRunChecksTheProgramFolder_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Read") << "cmdRead_RXQ";
        QTest::newRow("Get FW") << "cmdRXQFirmware";
    }
    void eachRunChecksTheProgramFolder()
    {
        QFETCH(QString, button);
        test::DialogScript dialogs;
        ToolWindow w;
        QVERIFY(w.tool.answer(QStringLiteral("1")));
        auto* run = w.window->findChild<QPushButton*>(button);
        QVERIFY(run);
        const QString folder = QDir::toNativeSeparators(w.env.folder());
        QCOMPARE(::chmod(QFile::encodeName(w.env.folder()).constData(), 0777), 0);
        dialogs.expect(QStringLiteral("The program folder %1 cannot be used: its group and others can write it (mode "
                                      "0777). Whoever can change it can change what QZV runs and writes as you. Make "
                                      "it yours alone: chmod go-w %1. Nothing was sent to the RXQ.")
                           .arg(folder),
                       MsgAnswer::Ok, QStringLiteral("RXQ Unchanged"));

        run->click();

        QVERIFY(dialogs.verify());
        QCOMPARE(w.tool.runs(), 0);
        QVERIFY(!QFile::exists(Program.RXQInputPath));
        QVERIFY(QFile::setPermissions(w.env.folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        dialogs.expect(QString(), MsgAnswer::Ok, QStringLiteral("RXQ Error"));

        run->click();

        QVERIFY(dialogs.verify());
        QCOMPARE(w.tool.runs(), 1);
    }

    // While a card request waits the buttons do nothing at all.
    void refusedWhileTheCardLinkWaits()
    {
        test::DialogScript dialogs;
        ToolWindow w(mapOf(1));
        QVERIFY(w.tool.answer(QStringLiteral("0")));
        w.window->lvwRXQFile_ItemClick(w.window->lvwRXQFile->topLevelItem(0));
        const LinkRequest waiting;

        for (QPushButton* b : {w.window->cmdWrite_RXQ, w.window->cmdRead_RXQ, w.window->cmdRXQFirmware})
            b->click();

        QCOMPARE(w.tool.runs(), 0);
        QVERIFY(!QFile::exists(Program.RXQInputPath));
        QVERIFY(w.window->cmdDelete_RXQ->isEnabled());
    }

    void addressDialogFromTheMenu()
    {
        test::DialogScript dialogs;
        ToolWindow w;
        w.window->MnuRXQIPAddr->trigger();
        frmRXQIP* dialog = showRXQIPDialog();
        QCOMPARE(dialog->parentWidget(), nullptr);
        dialog->cmdDefaultIP_Click();
        Program.RXQIPAddr = QStringLiteral("1.1.1.1");
        dialog->OKButton_Click();

        QCOMPARE(w.window->txtRXQIPAddr->text(), QStringLiteral("10.20.1.120"));
    }
};

QZV_TEST_MAIN(tst_RXQToolWindow);
#include "tst_rxqtoolwindow.moc"
