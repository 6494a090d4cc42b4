// IR remote access against the simulated card, without the installer window.
#include "core/CardLink.h"
#include "core/ProgramState.h"
#include "installer/RemoteAccess.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace qzv;
using namespace qzv::installer;

// Each test builds its own CardFixture and DialogScript, so the simulated card, recorded panels
// and scripted boxes start fresh every time.
class tst_RemoteAccess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void switchesTheCardOnAndOff()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        // A nonzero value beforehand shows that the call itself sets the view back to 0.
        f.view.value = 4;
        test::DialogScript dialogs;

        QVERIFY(setRemoteAccess(true));
        // Switching on sends the single frame A0 A0, and switching off later adds B0 B0.
        QCOMPARE(f.wire(), QStringList{QStringLiteral("A0 A0")});
        QVERIFY(f.card.remoteAccess());
        QCOMPARE(f.view.value, 0);

        f.view.value = 4;
        QVERIFY(setRemoteAccess(false));
        QCOMPARE(f.wire(), (QStringList{QStringLiteral("A0 A0"), QStringLiteral("B0 B0")}));
        QVERIFY(!f.card.remoteAccess());
        QCOMPARE(f.view.value, 0);

        // Each command is a transfer of its own.
        QCOMPARE(f.view.transferEntries, (QList<bool>{false, true, false, true}));
        QVERIFY(dialogs.shown().isEmpty());
    }

    void failsWithoutACard()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        // The card stays silent, so every attempt times out.
        f.card.setDefaultBehaviour(test::replyWith(cardsim::Reply::Silent));
        f.view.value = 4;
        test::DialogScript dialogs;
        dialogs.expect(test::TimeoutText, MsgAnswer::Ok, QStringLiteral("Communication Error"));

        QVERIFY(!setRemoteAccess(true));

        QVERIFY(dialogs.verify());
        // The same A0 A0 frame is sent four times before the call gives up and shows the timeout
        // box.
        QCOMPARE(f.wire(), QStringList(4, QStringLiteral("A0 A0")));
        QVERIFY(Program.CommError);
        QCOMPARE(f.view.value, 0);
    }

    void refusedWhileARequestWaits()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        Program.CommError = false;
        test::DialogScript dialogs;
        // The LinkRequest is held for the whole test, so a request is waiting while
        // setRemoteAccess runs.
        const LinkRequest waiting;

        QVERIFY(!setRemoteAccess(true));

        // When refused, nothing reaches the wire, no transfer is entered and no box is shown.
        QVERIFY(f.wire().isEmpty());
        QVERIFY(!f.card.remoteAccess());
        QVERIFY(f.view.transferEntries.isEmpty());
        QVERIFY(dialogs.shown().isEmpty());
    }
};

QZV_TEST_MAIN(tst_RemoteAccess);
#include "tst_remoteaccess.moc"
