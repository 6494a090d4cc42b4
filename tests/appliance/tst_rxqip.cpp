// The appliance address dialog: octet boxes, their checks, Default, OK and Cancel.
#include "appliance/frmRXQIP.h"
#include "core/ProgramState.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qzv;

namespace {

// Expected text of the message for a box left with no digit; DialogScript expectations compare
// against it word for word, so it must match the dialog's message exactly.
const QString NoDigit = QStringLiteral("Must enter at least one numeric digit in each Octet.");
const QString OutOfRange = QStringLiteral("A valid Octet is from 0 to 255.");

// Reads the four boxes in txtIP order, so a result such as {"192", "168", "1", "50"} can be
// compared with the dotted address the dialog was opened on.
QStringList octets(const frmRXQIP& dialog)
{
    QStringList texts;
    for (const QLineEdit* box : dialog.txtIP)
        texts << box->text();
    return texts;
}

} // namespace

class tst_RXQIP : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }
    void init()
    {
        env_ = std::make_unique<test::TestEnvironment>();
        Program.RXQIPAddr = QStringLiteral("10.20.1.120");
    }
    // Deleting every top-level window makes the next showRXQIPDialog build a new dialog rather
    // than hand back the one left open, which openedAgainKeepsItsBoxes shows it would do; the
    // environment goes only after the widgets are gone.
    void cleanup()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            delete window;
        env_.reset();
    }

    void opensOnTheStoredAddress()
    {
        Program.RXQIPAddr = QStringLiteral("192.168.1.50");
        frmRXQIP* dialog = showRXQIPDialog();

        QCOMPARE(dialog->windowTitle(), QStringLiteral("RXQ Configuration Utility's IP Address"));
        QCOMPARE(octets(*dialog), (QStringList{"192", "168", "1", "50"}));
        // The dialog is opened without a parent, so it is a top-level window and cleanup's sweep
        // reaches it.
        QCOMPARE(dialog->parentWidget(), nullptr);
        QCOMPARE(dialog->findChildren<QLineEdit*>(QStringLiteral("txtIP")).size(), 4);
        // Each box carries an Index property equal to its position in txtIP.
        QCOMPARE(dialog->txtIP[2]->property("Index").toInt(), 2);
    }

    // Opening it again while it is open keeps the edits.
    void openedAgainKeepsItsBoxes()
    {
        frmRXQIP* dialog = showRXQIPDialog();
        dialog->txtIP[3]->setText(QStringLiteral("7"));

        // A second call while the dialog is open returns the same object and does not refill the
        // boxes from the stored address.
        QCOMPARE(showRXQIPDialog(), dialog);
        QCOMPARE(dialog->txtIP[3]->text(), QStringLiteral("7"));
    }

    void defaultThenOK()
    {
        Program.RXQIPAddr = QStringLiteral("192.168.1.50");
        QPointer<frmRXQIP> dialog = showRXQIPDialog();
        QSignalSpy changed(dialog.data(), &frmRXQIP::addressChanged);
        test::DialogScript dialogs;

        // Default only rewrites the boxes; the stored address changes only once OK accepts them.
        QTest::mouseClick(dialog->cmdDefaultIP, Qt::LeftButton);
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("192.168.1.50"));
        QTest::mouseClick(dialog->OKButton, Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.20.1.120"));
        // value(0) on an empty spy yields an empty list, so a missing addressChanged fails this
        // compare instead of reading out of range.
        QCOMPARE(changed.value(0).value(0).toString(), QStringLiteral("10.20.1.120"));
        // The dialog may be deleted only after events run, so QTRY_VERIFY polls until the QPointer
        // turns null.
        QTRY_VERIFY(!dialog);
    }

    void defaultThenCancel()
    {
        Program.RXQIPAddr = QStringLiteral("192.168.1.50");
        QPointer<frmRXQIP> dialog = showRXQIPDialog();
        QSignalSpy changed(dialog.data(), &frmRXQIP::addressChanged);

        // Calling the slots directly skips the mouse and still gives the same result as clicks:
        // nothing stored, no signal.
        dialog->cmdDefaultIP_Click();
        dialog->CancelButton_Click();

        QCOMPARE(Program.RXQIPAddr, QStringLiteral("192.168.1.50"));
        QCOMPARE(changed.size(), 0);
        QTRY_VERIFY(!dialog);
    }

    // Three main-keyboard digits move on as Tab would; other characters are dropped.
    void typingAnAddress()
    {
        frmRXQIP* dialog = showRXQIPDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->txtIP[0]->setFocus();
        test::DialogScript dialogs;

        // Trace: "192" fills box 0 and the third digit moves the focus on; in "1x6.8" the 'x' and
        // '.' are dropped, so "168" moves it to box 2; "1" is one digit, so Tab is needed; "250"
        // then jumps to OK and Space presses it.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("192"));
        QCOMPARE(QApplication::focusWidget(), dialog->txtIP[1]);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1x6.8"));
        QCOMPARE(QApplication::focusWidget(), dialog->txtIP[2]);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->txtIP[3]);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("250"));
        QCOMPARE(QApplication::focusWidget(), dialog->OKButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCoreApplication::processEvents();

        QCOMPARE(Program.RXQIPAddr, QStringLiteral("192.168.1.250"));
    }

    void keypadDigitsStay()
    {
        frmRXQIP* dialog = showRXQIPDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QLineEdit* box = dialog->txtIP[1];
        box->setFocus();
        box->clear();

        // Keypad digits carry KeypadModifier and do not move the focus on, even after three of
        // them.
        for (const auto key : {Qt::Key_1, Qt::Key_2, Qt::Key_7})
            QTest::keyClick(box, key, Qt::KeypadModifier);

        QCOMPARE(box->text(), QStringLiteral("127"));
        QCOMPARE(QApplication::focusWidget(), box);
    }

    void pastedTextDigitsOnly_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("text");
        // A paste is taken whole or not at all: "2a5" leaves the box empty rather than keeping
        // "25".
        QTest::newRow("digits") << "25" << "25";
        QTest::newRow("with a letter") << "2a5" << "";
        QTest::newRow("an address") << "10.1" << "";
    }
    void pastedTextDigitsOnly()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, text);
        frmRXQIP* dialog = showRXQIPDialog();
        QLineEdit* box = dialog->txtIP[0];
        box->clear();
        QApplication::clipboard()->setText(clipboard);

        box->paste();

        QCOMPARE(box->text(), text);
    }

    void leavingABox_data()
    {
        QTest::addColumn<QString>("octet");
        QTest::addColumn<QString>("message");
        // Leaving a box refuses 256 and above and an empty box, but accepts 0, 255 and "010" with
        // leading zeros.
        QTest::newRow("256") << "256" << OutOfRange;
        QTest::newRow("999") << "999" << OutOfRange;
        QTest::newRow("empty") << "" << NoDigit;
        QTest::newRow("255") << "255" << QString();
        QTest::newRow("0") << "0" << QString();
        QTest::newRow("leading zeros") << "010" << QString();
    }
    // A refused octet brings the focus back with its whole text selected.
    void leavingABox()
    {
        QFETCH(QString, octet);
        QFETCH(QString, message);
        frmRXQIP* dialog = showRXQIPDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QLineEdit* box = dialog->txtIP[1];
        box->setFocus();
        box->setText(octet);
        test::DialogScript dialogs;
        // Valid rows set no expectation and only check that the Tab reached the next box.
        if (!message.isEmpty())
            dialogs.expect(message, MsgAnswer::Ok, QStringLiteral("Invalid Entry"));

        // Tab triggers the leave check; processEvents lets a deferred check and its message run
        // before the asserts.
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();

        QVERIFY(dialogs.verify());
        if (message.isEmpty()) {
            QCOMPARE(QApplication::focusWidget(), dialog->txtIP[2]);
            return;
        }
        QCOMPARE(dialogs.shown().value(0).icon, MsgIcon::Exclamation);
        QCOMPARE(QApplication::focusWidget(), box);
        // The refused text is selected as a whole, so typing replaces it.
        QCOMPARE(box->selectedText(), octet);
        QCOMPARE(dialog->txtIP[2]->text(), QStringLiteral("1"));
    }

    // OK with an empty box: the message, all four boxes back from the address, still open.
    void okWithAnEmptyBox()
    {
        Program.RXQIPAddr = QStringLiteral("192.168.1.50");
        QPointer<frmRXQIP> dialog = showRXQIPDialog();
        // Box 0 is edited as well as box 2 being emptied, so the compare below shows that all four
        // boxes are reloaded from the stored address, not only the empty one.
        dialog->txtIP[0]->setText(QStringLiteral("11"));
        dialog->txtIP[2]->clear();
        test::DialogScript dialogs;
        dialogs.expect(NoDigit, MsgAnswer::Ok, QStringLiteral("Invalid Entry"));

        dialog->OKButton_Click();
        QCoreApplication::processEvents();

        // The QPointer is still set, so the refused OK neither closed nor deleted the dialog.
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(octets(*dialog), (QStringList{"192", "168", "1", "50"}));
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("192.168.1.50"));
    }

    // The user empties a box and presses OK with the mouse or Return: OK's own check
    // runs (one message), the boxes come back from the address, the dialog stays.
    void okReachedAfterEmptyingABox_data()
    {
        QTest::addColumn<bool>("byReturn");
        QTest::newRow("click") << false;
        QTest::newRow("Return") << true;
    }
    void okReachedAfterEmptyingABox()
    {
        QFETCH(bool, byReturn);
        Program.RXQIPAddr = QStringLiteral("192.168.1.50");
        QPointer<frmRXQIP> dialog = showRXQIPDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QLineEdit* box = dialog->txtIP[3];
        box->setFocus();
        box->clear();
        test::DialogScript dialogs;
        dialogs.expect(NoDigit, MsgAnswer::Ok, QStringLiteral("Invalid Entry"));

        if (byReturn) {
            // Return on a box reaches OK because OK is the default button.
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            // The deferred leave check gets its turn between press and release, as under a real hand.
            QTest::mousePress(dialog->OKButton, Qt::LeftButton);
            // Running the event loop here lets a leave check queued by the focus change happen
            // before the release that completes the click.
            QCoreApplication::processEvents();
            QTest::mouseRelease(dialog->OKButton, Qt::LeftButton);
        }
        QCoreApplication::processEvents();

        // verify() is reached with a single expectation, so only one message may appear even
        // though both the leave check and OK's check could fire.
        QVERIFY(dialogs.verify());
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(octets(*dialog), (QStringList{"192", "168", "1", "50"}));
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("192.168.1.50"));
    }

    // OK is the default button: Return in a box stores the address and closes.
    void returnPressesOK()
    {
        QPointer<frmRXQIP> dialog = showRXQIPDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Only because OK is the default does Return in a box press it.
        QVERIFY(dialog->OKButton->isDefault());
        dialog->txtIP[3]->setFocus();
        dialog->txtIP[3]->setText(QStringLiteral("7"));
        // The spy is attached after the edit, so any count comes from the Return alone.
        QSignalSpy changed(dialog.data(), &frmRXQIP::addressChanged);

        QTest::keyClick(dialog->txtIP[3], Qt::Key_Return);
        QCoreApplication::processEvents();

        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.20.1.7"));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!dialog);
    }

    // Escape is Cancel: the edits are dropped without a check, the dialog closes.
    void escapeCancels_data()
    {
        QTest::addColumn<QString>("octet");
        QTest::newRow("edited") << "7";
        QTest::newRow("emptied") << "";
        // Even a value above 255 produces no message on Escape, because Cancel checks nothing.
        QTest::newRow("above 255") << "300";
    }
    void escapeCancels()
    {
        QFETCH(QString, octet);
        Program.RXQIPAddr = QStringLiteral("192.168.1.50");
        QPointer<frmRXQIP> dialog = showRXQIPDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->txtIP[2]->setFocus();
        dialog->txtIP[2]->setText(octet);
        QSignalSpy changed(dialog.data(), &frmRXQIP::addressChanged);
        test::DialogScript dialogs;

        QTest::keyClick(dialog->txtIP[2], Qt::Key_Escape);
        QCoreApplication::processEvents();

        QVERIFY(dialogs.verify());
        QTRY_VERIFY(!dialog);
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("192.168.1.50"));
        QCOMPARE(changed.count(), 0);
        // Opened again, it shows the stored address.
        QCOMPARE(octets(*showRXQIPDialog()), (QStringList{"192", "168", "1", "50"}));
    }

    // Tabbing out of an empty box is still refused on leaving.
    void tabbingToOKStillChecksTheBox()
    {
        QPointer<frmRXQIP> dialog = showRXQIPDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->txtIP[3]->setFocus();
        dialog->txtIP[3]->clear();
        test::DialogScript dialogs;
        dialogs.expect(NoDigit, MsgAnswer::Ok, QStringLiteral("Invalid Entry"));

        // Tab would move on toward OK, but the leave check keeps the focus on the empty box.
        QTest::keyClick(dialog->txtIP[3], Qt::Key_Tab);
        QCoreApplication::processEvents();

        QVERIFY(dialogs.verify());
        QCOMPARE(QApplication::focusWidget(), dialog->txtIP[3]);
    }

    // The box that still has the focus never lost it: OK checks its range too.
    void okRefusesAnOctetAbove255()
    {
        // The last box keeps the focus all along and never gets a leave check, so only OK's own
        // check can refuse 300.
        QPointer<frmRXQIP> dialog = showRXQIPDialog();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        dialog->txtIP[3]->setFocus();
        dialog->txtIP[3]->setText(QStringLiteral("300"));
        test::DialogScript dialogs;
        dialogs.expect(OutOfRange, MsgAnswer::Ok, QStringLiteral("Invalid Entry"));

        dialog->OKButton_Click();
        QCoreApplication::processEvents();

        QVERIFY(dialog);
        QCOMPARE(Program.RXQIPAddr, QStringLiteral("10.20.1.120"));
        QCOMPARE(QApplication::focusWidget(), dialog->txtIP[3]);
    }

    // Parts beyond the fourth have no box and are not kept.
    void addressWithMorePartsKeepsFour()
    {
        // Five dotted parts: the first four fill the boxes and the fifth is dropped when OK
        // rebuilds the address from them.
        Program.RXQIPAddr = QStringLiteral("1.2.3.4.5");
        frmRXQIP* dialog = showRXQIPDialog();

        dialog->OKButton_Click();

        QCOMPARE(Program.RXQIPAddr, QStringLiteral("1.2.3.4"));
    }

private:
    // Made in init and reset in cleanup, so no state carries over from one test to the next.
    std::unique_ptr<test::TestEnvironment> env_;
};

// Supplies main for this test class; the moc include below is needed because Q_OBJECT is declared
// in this .cpp file.
QZV_TEST_MAIN(tst_RXQIP);
#include "tst_rxqip.moc"
