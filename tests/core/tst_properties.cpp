// The port settings dialog: its lists, trying a port, the device of each port, OK and Cancel.
#include "core/CardLink.h"
#include "core/MSComm1.h"
#include "core/ProgramState.h"
#include "core/SerialPort.h"
#include "core/frmProperties.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

using namespace qzv;

namespace {

// Reads the value stored under Properties/<key> in the application's QSettings; it is invalid when
// nothing was stored.
QVariant stored(const char* key) { return QSettings().value(QStringLiteral("Properties/") + QLatin1String(key)); }

} // namespace

class tst_Properties : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void showsTheComponentsSettings_data()
    {
        QTest::addColumn<int>("port");
        QTest::newRow("COM1") << 1;
        QTest::newRow("COM16") << 16;
    }

    void showsTheComponentsSettings()
    {
        QFETCH(int, port);
        test::TestEnvironment env;
        // Every port missing: trying one while the list fills would show a box.
        for (int n = 1; n <= 16; ++n)
            test::mapPort(n, env.path(QStringLiteral("no-such-port")));
        commPort().setCommPort(port);
        test::DialogScript dialogs;

        frmProperties dialog;

        QCOMPARE(dialog.windowTitle(), QStringLiteral("Communication Port Properties"));
        QCOMPARE(dialog.tabSettings->count(), 1);
        QCOMPARE(dialog.tabSettings->tabText(0), QStringLiteral("Properties"));
        QCOMPARE(dialog.tabSettings->widget(0), dialog.fraSettings);
        QCOMPARE(dialog.cboPort->count(), 16);
        QCOMPARE(dialog.cboPort->itemText(0), QStringLiteral("COM1"));
        QCOMPARE(dialog.cboPort->itemText(15), QStringLiteral("COM16"));
        QCOMPARE(dialog.cboPort->currentIndex(), port - 1);
        QVERIFY(!dialog.cboPort->isEditable());
        QVERIFY(dialog.PortEventsArmed);
        QCOMPARE(commPort().CommPort(), port);
        QVERIFY(!commPort().PortOpen());

        QCOMPARE(dialog.cboSpeed->count(), 16);
        QCOMPARE(dialog.cboSpeed->currentText(), QStringLiteral("9600"));
        QCOMPARE(dialog.cboDataBits->currentText(), QStringLiteral("8"));
        QCOMPARE(dialog.cboParity->currentText(), QStringLiteral("None"));
        QCOMPARE(dialog.cboStopBits->currentText(), QStringLiteral("1"));
        QCOMPARE(dialog.optFlow.size(), std::size_t(4));
        QVERIFY(dialog.optFlow[0]->isChecked());
        QVERIFY(dialog.optEcho[0]->isChecked());
        QVERIFY(!dialog.optEcho[1]->isChecked());
        for (QGroupBox* frame : {dialog.Frame1, dialog.fraConnection, dialog.Frame7, dialog.Frame5})
            QVERIFY2(!frame->isEnabled(), qPrintable(frame->objectName()));
        QVERIFY(dialog.cboPort->isEnabled());
    }

    // With nothing stored, Cancel returns to port 1. A stored port is applied whether Cancel is
    // clicked or Escape is pressed. A stored 99 is refused, so the port that was tried, 2, stays.
    void cancelReturnsToTheStoredPort_data()
    {
        QTest::addColumn<QVariant>("store");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("nothing stored") << QVariant() << 1 << false;
        QTest::newRow("stored 4") << QVariant(QStringLiteral("4")) << 4 << false;
        QTest::newRow("stored 4, Escape") << QVariant(QStringLiteral("4")) << 4 << true;
        // Not a port the component takes: it keeps the one it has.
        QTest::newRow("stored 99") << QVariant(QStringLiteral("99")) << 2 << false;
    }

    void cancelReturnsToTheStoredPort()
    {
        QFETCH(QVariant, store);
        QFETCH(int, port);
        QFETCH(bool, byEscape);
        test::CardFixture f;
        QVERIFY(f.started);
        test::mapPort(2, f.card.devicePath());
        if (store.isValid())
            QSettings().setValue(QStringLiteral("Properties/CommPort"), store);
        test::DialogScript dialogs;
        // Created on the heap with a QPointer: cancelling must delete the dialog, and QTRY_VERIFY
        // waits until it is gone.
        auto* dialog = new frmProperties;
        QPointer<frmProperties> alive = dialog;
        dialog->show();
        // Index 1 is COM2, mapped to the simulated card. Choosing it opens it as a test and makes
        // it the component's port.
        dialog->cboPort->setCurrentIndex(1);
        QCOMPARE(commPort().CommPort(), 2);

        if (byEscape)
            QTest::keyClick(dialog->cboPort, Qt::Key_Escape);
        else
            dialog->cmdCancel->click();

        QCOMPARE(commPort().CommPort(), port);
        // Cancel writes nothing, so the setting is still whatever the test stored, or nothing.
        QCOMPARE(stored("CommPort"), store);
        QTRY_VERIFY(alive.isNull());
    }

    void closingKeepsTheTriedPortUnstored()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::mapPort(2, f.card.devicePath());
        test::DialogScript dialogs;
        auto* dialog = new frmProperties;
        dialog->show();
        dialog->cboPort->setCurrentIndex(1);

        // Closing without OK keeps COM2 on the component but writes no setting.
        dialog->close();

        QCOMPARE(commPort().CommPort(), 2);
        QVERIFY(!stored("CommPort").isValid());
    }

    void portThatWillNotOpenAnsweredCancel()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        test::mapPort(5, f.env.path(QStringLiteral("no-such-port")));
        test::DialogScript dialogs;
        dialogs.expect(test::openFailureText(5, f.env.path(QStringLiteral("no-such-port"))), MsgAnswer::Cancel, QStringLiteral("COM Port Error"));
        frmProperties dialog;

        // Choosing COM5 fails to open, and the Retry/Cancel box is answered Cancel. The dialog
        // goes back to COM1, index 0, COM1's device, and its port events armed again.
        dialog.cboPort->setCurrentIndex(4);

        QVERIFY(dialogs.verify());
        QCOMPARE(dialog.cboDevice->currentText(), commPort().devicePath(1));
        QCOMPARE(dialogs.shown().value(0).buttons, MsgButtons::RetryCancel);
        QCOMPARE(commPort().CommPort(), 1);
        QVERIFY(!commPort().PortOpen());
        QCOMPARE(dialog.cboPort->currentIndex(), 0);
        QVERIFY(dialog.PortEventsArmed);
    }

    // ---- the device of each port ----

    void showsTheDeviceOfTheChosenPort()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        // With no device stored for COM1, it falls back to /dev/ttyS0. The device list must match
        // QSerialPortInfo's system locations in the same order.
        QSettings().remove(QStringLiteral("Ports/COM1"));
        test::mapPort(2, f.card.devicePath());
        test::DialogScript dialogs;
        frmProperties dialog;
        QCOMPARE(dialog.cboDevice->currentText(), QStringLiteral("/dev/ttyS0"));
        QVERIFY(dialog.cboDevice->isEditable());
        QStringList found;
        for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
            found << port.systemLocation();
        QStringList listed;
        for (int i = 0; i < dialog.cboDevice->count(); ++i)
            listed << dialog.cboDevice->itemText(i);
        QCOMPARE(listed, found);

        // Choosing COM2 shows the device mapped to it, the card's path.
        dialog.cboPort->setCurrentIndex(1);

        QCOMPARE(dialog.cboDevice->currentText(), f.card.devicePath());
    }

    void typedDeviceIsTriedAndStoredByOk()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        QSettings().remove(QStringLiteral("Ports/COM1"));   // COM1 is /dev/ttyS0, not the card
        test::DialogScript dialogs;
        auto* dialog = new frmProperties;
        QPointer<frmProperties> alive = dialog;
        dialog->show();

        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // From the keyboard: the port list has the focus, Alt+D reaches the device.
        QCOMPARE(QApplication::focusWidget(), dialog->cboPort);
        // Alt+D moves the focus from the port list to the device box.
        QTest::keyClick(dialog, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), dialog->cboDevice);
        dialog->cboDevice->lineEdit()->selectAll();
        QTest::keyClicks(dialog->cboDevice->lineEdit(), f.card.devicePath());
        // Leaving the box with Tab tries the typed device: it becomes COM1's device but is not
        // stored until OK.
        QTest::keyClick(dialog->cboDevice->lineEdit(), Qt::Key_Tab);

        QCOMPARE(commPort().devicePath(1), f.card.devicePath());
        QVERIFY(!commPort().PortOpen());   // opened as a test and closed again
        QVERIFY(!QSettings().contains(QStringLiteral("Ports/COM1")));

        // Return in the device box presses OK, the default button.
        QVERIFY(dialog->cmdOK->isDefault());
        dialog->cboDevice->lineEdit()->setFocus();
        // Return presses OK, the default button. OK stores the device and port 1, closes the
        // dialog and deletes it.
        QTest::keyClick(dialog->cboDevice->lineEdit(), Qt::Key_Return);

        QCOMPARE(QSettings().value(QStringLiteral("Ports/COM1")).toString(), f.card.devicePath());
        QCOMPARE(stored("CommPort"), QVariant(QStringLiteral("1")));
        QTRY_VERIFY(alive.isNull());
        // Read then reaches the card.
        Comm_Send(CardReadPage, 64, 2);
        QVERIFY(!Program.CommError);
        QCOMPARE(f.wire(), QStringList{QStringLiteral("F2 40 32")});
    }

    void deviceThatWillNotOpenStaysChosenUntilCancel()
    {
        test::CardFixture f;
        QVERIFY(f.started);
        const QString missing = f.env.path(QStringLiteral("ttyUSB9"));
        test::DialogScript dialogs;
        dialogs.expect(test::openFailureText(1, missing), MsgAnswer::Cancel, QStringLiteral("COM Port Error"));
        auto* dialog = new frmProperties;
        dialog->show();

        dialog->cboDevice->setEditText(missing);
        // The signal is emitted directly, so the typed device is tried without moving focus. The
        // failed open is answered Cancel, but the typed path stays in the box and on COM1.
        emit dialog->cboDevice->lineEdit()->editingFinished();

        QVERIFY(dialogs.verify());
        QCOMPARE(dialog->cboDevice->currentText(), missing);
        QCOMPARE(commPort().devicePath(1), missing);
        QCOMPARE(commPort().CommPort(), 1);

        // Cancel puts back COM1's earlier device, the card's path, and leaves the stored setting
        // unchanged.
        dialog->cmdCancel->click();

        QCOMPARE(commPort().devicePath(1), f.card.devicePath());
        QCOMPARE(QSettings().value(QStringLiteral("Ports/COM1")).toString(), f.card.devicePath());
    }
};

QZV_TEST_MAIN(tst_Properties);
#include "tst_properties.moc"
