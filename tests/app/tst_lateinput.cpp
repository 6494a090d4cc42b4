// Input made during the last pause of a card transfer, which lets no event
// run, is dropped: none of it runs once the transfer has ended.
#include "app/frmMain.h"
#include "core/Database.h"
#include "core/Pause.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"
#include "installer/frmInstall.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/QueuedInput.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <functional>

using namespace qzv;

namespace {

enum class Window { Main, Installer };

int tableRows() { return Database(Program.WorkDBPath).rowCount(QStringLiteral("Cannel_Map")); }

bool activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class tst_LateInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }
    void cleanup() { setPauseObserver({}); }

    void inputDuringTheLastPauseOfARead_data()
    {
        QTest::addColumn<Window>("kind");
        QTest::addColumn<QString>("input");   // a key, or a button's name
        QTest::newRow("main window, New") << Window::Main << "Ctrl+N";
        QTest::newRow("main window, Read") << Window::Main << "cmdGet_Channel_Map";
        QTest::newRow("main window, Save") << Window::Main << "Ctrl+S";
        QTest::newRow("installer window, New") << Window::Installer << "Ctrl+N";
        QTest::newRow("installer window, Read") << Window::Installer << "cmdGet_Installer";
        QTest::newRow("installer window, Save") << Window::Installer << "Ctrl+S";
    }
    // Ctrl+N, Ctrl+S or a click on Read made during the Read's last pause
    // reaches the window while its entries are still off: no box, no second
    // Read, and what was read stays.
    void inputDuringTheLastPauseOfARead()
    {
        QFETCH(Window, kind);
        QFETCH(QString, input);
        test::CardFixture fx;
        QVERIFY(fx.started);
        test::loadCard(fx.card, test::plainChannels(5), 64, 0);
        test::prepareInstallerCard(fx.card, false, 42, 12, QByteArray(128, char(0)), 5);
        test::DialogScript dialogs;   // any box or file dialog fails the test
        frmMain main;
        QWidget* window = &main;
        if (kind == Window::Installer)
            window = installer::showInstallerWindow();
        const auto closeInstaller = qScopeGuard([&] {
            if (window != &main)
                delete window;
        });
        QVERIFY(activate(window));
        const std::function<void()> post = test::queuedInput(window, input);
        int queued = 0;
        setPauseObserver([&](double seconds) {
            // The final pause of the Read, not a pause before a retransmission.
            if (qFuzzyCompare(seconds, 0.5) && TransferScope::running() && queued++ == 0)
                post();
        });

        if (kind == Window::Main)
            main.cmdGet_Channel_Map->click();
        else
            static_cast<installer::frmInstall*>(window)->cmdGet_Installer->click();
        const qsizetype frames = fx.card.frames().size();
        setPauseObserver({});
        QCoreApplication::processEvents();   // delivers what is still queued

        QCOMPARE(queued, 1);
        QVERIFY(!TransferScope::running());
        QCOMPARE(fx.card.frames().size(), frames);   // no second Read
        QVERIFY(dialogs.verify());
        QVERIFY(dialogs.fileDialogs().isEmpty());
        if (kind == Window::Main) {
            QCOMPARE(tableRows(), 5);
            QCOMPARE(main.lvwChannelMap->topLevelItemCount(), 5);
        } else {
            QVERIFY(Program.InstallPresent);
            QCOMPARE(Program.ChassisID, 42);
        }
        QVERIFY(!Program.Saved);
    }
};

QZV_TEST_MAIN(tst_LateInput);
#include "tst_lateinput.moc"
