// The transfer guard's own contract, on a small window of the test's own:
// nested scopes, refusal inside a serviced wait, held closes and the state
// an entry comes back with.
#include "core/CardLink.h"
#include "core/ServicedWait.h"
#include "core/TransferGuard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace qzv;

namespace {

// One guarded button, one guarded menu entry, and a close that the guard may hold.
class GuardedWindow final : public QWidget {
public:
    GuardedWindow()
    {
        auto* layout = new QVBoxLayout(this);
        auto* menus = new QMenuBar(this);
        layout->setMenuBar(menus);
        entry = menus->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Save"));
        entry->setObjectName(QStringLiteral("entry"));
        button = new QPushButton(QStringLiteral("Read"), this);
        button->setObjectName(QStringLiteral("button"));
        layout->addWidget(button);
        guardEntry(entry);
        guardEntry(button);
    }

    bool entriesOn() const { return button->isEnabled() && entry->isEnabled(); }
    bool entriesOff() const { return !button->isEnabled() && !entry->isEnabled(); }

    QPushButton* button = nullptr;
    QAction* entry = nullptr;
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (holdCloseDuringTransfer(this, event))
            return;
        ++closes;
        event->accept();
    }
};

enum class Inside { ServicedWait, CardRequest, Drain };

} // namespace

class tst_TransferGuard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // The entries stay off until the outer scope ends; the windows hear of one transfer.
    void nestedScopesHoldUntilTheOuterEnds()
    {
        GuardedWindow w;
        QSignalSpy running(&TransferGuard::instance(), &TransferGuard::runningChanged);
        {
            const TransferScope outer;
            QVERIFY(!outer.refused());
            QVERIFY(w.entriesOff());
            {
                const TransferScope inner;
                QVERIFY(!inner.refused());
            }
            QVERIFY(w.entriesOff());
            QVERIFY(TransferScope::running());
        }
        QVERIFY(w.entriesOn());
        QVERIFY(!TransferScope::running());
        QCOMPARE(running.count(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
    }

    void scopeRefusedInsideAServicedWait_data()
    {
        QTest::addColumn<Inside>("inside");
        QTest::newRow("serviced wait") << Inside::ServicedWait;
        QTest::newRow("card request") << Inside::CardRequest;
        QTest::newRow("drain of queued input") << Inside::Drain;
    }
    // What runs inside a serviced wait of a transfer can start neither a
    // transfer nor a card request, and its refused scope lifts nothing; once
    // the wait is over, a transfer starts again.
    void scopeRefusedInsideAServicedWait()
    {
        QFETCH(Inside, inside);
        GuardedWindow w;
        QSignalSpy running(&TransferGuard::instance(), &TransferGuard::runningChanged);
        bool tried = false;
        bool scopeRefused = false;
        bool requestRefused = false;
        bool stillHeld = false;
        const auto tryToStart = [&] {
            {
                const TransferScope scope;
                scopeRefused = scope.refused();
                const LinkRequest request;
                requestRefused = request.refused();
            }
            stillHeld = TransferScope::running() && w.entriesOff();
            tried = true;
        };
        {
            const TransferScope transfer;
            QVERIFY(!transfer.refused());
            QTimer soon;
            soon.setSingleShot(true);
            connect(&soon, &QTimer::timeout, this, tryToStart);
            switch (inside) {
            case Inside::ServicedWait:
                soon.start(0);
                QVERIFY(servicedWait(&soon, &QTimer::timeout, [&tried] { return tried; }, 5000));
                break;
            case Inside::CardRequest: {
                const LinkRequest request;
                QVERIFY(!request.refused());
                tryToStart();
                break;
            }
            case Inside::Drain:
                // Queued now, so that the drain at the end of the scope delivers it.
                QMetaObject::invokeMethod(this, tryToStart, Qt::QueuedConnection);
                break;
            }
        }
        QVERIFY(tried);
        QVERIFY(scopeRefused);
        QVERIFY(requestRefused);
        QVERIFY(stillHeld);
        QCOMPARE(running.count(), 2);
        QVERIFY(!servicedWaitRunning());
        QVERIFY(w.entriesOn());
        const TransferScope after;
        QVERIFY(!after.refused());
    }

    // A wait started from what another wait's loop runs would hold the outer
    // one past its deadline: it ends the program, here a child run of this
    // test, before it waits at all.
    void waitInsideAWaitEndsTheProgram()
    {
        const QByteArray child = "QZV_NESTED_WAIT_CHILD";
        if (qEnvironmentVariableIsSet(child.constData())) {
            QTimer soon;
            soon.setSingleShot(true);
            connect(&soon, &QTimer::timeout, this, [] {
                std::fputs("inner wait\n", stderr);
                servicedWait([] { return false; }, 1000,
                             [](QObject*, std::function<void()>) { return QMetaObject::Connection(); });
                std::fputs("inner wait ended\n", stderr);
            });
            soon.start(0);
            servicedWait(&soon, &QTimer::timeout, [] { return false; }, 200);
            std::fputs("outer wait ended\n", stderr);
            return;
        }
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(child), QStringLiteral("1"));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("tst_transferguard"), QStringLiteral("waitInsideAWaitEndsTheProgram")});
        QVERIFY(run.waitForFinished(30000));
        const QByteArray said = run.readAll();
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QVERIFY2(said.contains("inner wait\n") && said.contains("entered from inside another serviced wait"),
                 said.constData());
        QVERIFY2(!said.contains("ended"), said.constData());
    }

    // A close during a transfer, asked for twice and in a nested scope, is
    // issued again once, after the handler that held the last scope has returned.
    void heldCloseIsIssuedAgainOnce()
    {
        GuardedWindow w;
        w.show();
        {
            const TransferScope outer;
            {
                const TransferScope inner;
                w.close();
                w.close();
            }
            QCoreApplication::processEvents();
            QVERIFY(w.isVisible());
            QCOMPARE(w.closes, 0);
        }
        QCOMPARE(w.closes, 0);
        // The close is posted: what is queued now holds it, and nothing more.
        QCoreApplication::processEvents();
        QCOMPARE(w.closes, 1);
        QVERIFY(!w.isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(w.closes, 1);
    }

    void entryComesBackAsItsWindowLastSetIt_data()
    {
        QTest::addColumn<bool>("menuEntry");
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("meanwhile");
        QTest::newRow("button disabled meanwhile") << false << true << false;
        QTest::newRow("menu entry disabled meanwhile") << true << true << false;
        QTest::newRow("button enabled meanwhile") << false << false << true;
        QTest::newRow("menu entry enabled meanwhile") << true << false << true;
    }
    // What the window sets while the guard holds an entry is what the entry has afterwards.
    void entryComesBackAsItsWindowLastSetIt()
    {
        QFETCH(bool, menuEntry);
        QFETCH(bool, before);
        QFETCH(bool, meanwhile);
        GuardedWindow w;
        const auto setEnabled = [&](bool on) {
            if (menuEntry)
                w.entry->setEnabled(on);
            else
                w.button->setEnabled(on);
        };
        const auto isEnabled = [&] { return menuEntry ? w.entry->isEnabled() : w.button->isEnabled(); };
        setEnabled(before);
        {
            const TransferScope transfer;
            setEnabled(meanwhile);
            QVERIFY(!isEnabled());
        }
        QCOMPARE(isEnabled(), meanwhile);
    }
};

QZV_TEST_MAIN(tst_TransferGuard);
#include "tst_transferguard.moc"
