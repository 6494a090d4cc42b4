// While a transfer runs, nothing that reads or changes the document can start
// in any of the three main windows; everything else goes on working, and
// afterwards every entry has the state its window gave it.
#include "app/frmMain.h"
#include "appliance/frmRXQ.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"
#include "core/frmSplash.h"
#include "installer/frmInstall.h"
#include "tests/support/CardFixture.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QTest>

#include <map>

using namespace qzv;

namespace {

enum class Window { Main, Installer, Appliance };

// What touches the document (or starts a transfer or leaves the window), by
// window, written out here apart from the guard's own table.
const std::map<Window, QStringList> DocumentEntries{
    {Window::Main,
     {"MnuNew", "MnuOpen", "MnuSave", "MnuWrite", "MnuDate", "MnuInstall", "MnuRXQ", "cmdGet_Channel_Map",
      "cmdSend_Channel_Map", "CmdLearn", "CmdSerialize", "cmdPrint", "cmdEdit_Map"}},
    {Window::Installer,
     {"MnuNew", "MnuOpen", "MnuSave", "MnuMain", "MnuRXQ", "MnuAutoTemp", "cmdGet_Installer", "cmdSend_Installer",
      "cmdLearn", "cmdLoop_Mode", "cmdTemplate", "fraTab(1)", "fraTab(2)", "fraTab(3)", "fraTab(4)", "fraTab(5)",
      "fraTab(6)", "fraTab(7)"}},
    {Window::Appliance,
     {"MnuNew", "MnuOpen", "MnuSave", "MnuMain", "MnuInstall", "MnuRXQIPAddr", "cmdCopy_From_Cannel_Map",
      "cmdCopy_To_Cannel_Map", "cmdCopy_From_Install", "cmdCopy_To_Install", "cboRegion", "cboDefaultTemplates",
      "cmdDefault", "lvwRXQFile", "cmdDelete_RXQ", "cmdNew_RXQ", "cmdOpen_RXQ", "cmdSave_RXQ", "cmdWrite_RXQ",
      "cmdRead_RXQ", "cmdDateTime", "cmdBroadcastRate", "cmdRXQFirmware"}},
};

// The controls on an installer item page go with their page.
bool onItemPage(const QWidget* widget)
{
    for (const QWidget* p = widget->parentWidget(); p; p = p->parentWidget())
        if (p->objectName().startsWith(QLatin1String("fraTab(")))
            return true;
    return false;
}

// Every menu entry, button, choice, list and item page of a window, by name.
QMap<QString, QObject*> entriesOf(QWidget* window)
{
    QMap<QString, QObject*> entries;
    for (QAction* action : window->findChildren<QAction*>())
        if (!action->objectName().isEmpty() && !action->menu() && !action->isSeparator())
            entries.insert(action->objectName(), action);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
                             qobject_cast<QTreeWidget*>(widget) || name.startsWith(QLatin1String("fraTab("));
        if (control && !name.isEmpty() && !onItemPage(widget))
            entries.insert(name, widget);
    }
    return entries;
}

bool isEnabled(QObject* entry)
{
    if (auto* action = qobject_cast<QAction*>(entry))
        return action->isEnabled();
    return static_cast<QWidget*>(entry)->isEnabled();
}

void setEnabled(QObject* entry, bool enabled)
{
    if (auto* action = qobject_cast<QAction*>(entry))
        action->setEnabled(enabled);
    else
        static_cast<QWidget*>(entry)->setEnabled(enabled);
}

QMap<QString, bool> states(const QMap<QString, QObject*>& entries)
{
    QMap<QString, bool> result;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        result.insert(it.key(), isEnabled(it.value()));
    return result;
}

// A document with a map and installer values of a known model, so that most entries are enabled.
void documentWithMapAndValues()
{
    Program.MapPresent = true;
    Program.InstallPresent = true;
    Program.ChannelCount = 2;
    Program.ChassisID = 42;
    Program.HVMNVRAMVer = 12;
}

QWidget* open(Window kind)
{
    QWidget* window = nullptr;
    switch (kind) {
    case Window::Main: window = new frmMain; break;
    case Window::Installer: window = installer::showInstallerWindow(); break;
    case Window::Appliance: window = showApplianceWindow(); break;
    }
    window->show();
    return window;
}

} // namespace

class tst_DocumentEntries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void entriesWhileATransferRuns_data()
    {
        QTest::addColumn<Window>("kind");
        QTest::addColumn<QString>("button");   // a document entry the window switches meanwhile
        QTest::newRow("main window") << Window::Main << "cmdEdit_Map";
        QTest::newRow("installer window") << Window::Installer << "cmdTemplate";
        QTest::newRow("appliance window") << Window::Appliance << "cmdSave_RXQ";
    }
    // Every entry of the window is walked: the document entries are disabled
    // while a transfer runs, the others keep their state; afterwards each has
    // the state its window gave it, also a state given meanwhile.
    void entriesWhileATransferRuns()
    {
        QFETCH(Window, kind);
        QFETCH(QString, button);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        documentWithMapAndValues();
        frmMain main;
        QPointer<QWidget> window = kind == Window::Main ? &main : open(kind);
        const QMap<QString, QObject*> entries = entriesOf(window);
        const QStringList& document = DocumentEntries.at(kind);
        for (const QString& name : document)
            QVERIFY2(entries.contains(name), qPrintable(name));
        QCOMPARE(QSet<QString>(document.cbegin(), document.cend()),
                 QSet<QString>(guardedEntryNames(window).cbegin(), guardedEntryNames(window).cend()));
        // One document entry on and one off before the transfer, so both kinds are seen.
        setEnabled(entries.value(QStringLiteral("MnuNew")), true);
        setEnabled(entries.value(button), false);
        const QMap<QString, bool> before = states(entries);
        QMap<QString, bool> after = before;
        {
            const TransferScope transfer;
            QVERIFY(!transfer.refused());
            for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
                const bool held = document.contains(it.key());
                QVERIFY2(isEnabled(it.value()) == (held ? false : before.value(it.key())), qPrintable(it.key()));
            }
            // What the window does meanwhile is what the entries show after it.
            setEnabled(entries.value(QStringLiteral("MnuNew")), false);
            setEnabled(entries.value(button), true);
            QVERIFY(!isEnabled(entries.value(button)));
            after[QStringLiteral("MnuNew")] = false;
            after[button] = true;
        }
        QCOMPARE(states(entries), after);
        if (window != &main)
            delete window.data();
    }

    // The case: during an installer Read, Ctrl+S opens no Save dialog,
    // and the values read leave the document unsaved.
    void saveDuringAnInstallerReadDoesNothing()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        test::prepareInstallerCard(fx.card, false, 42, 12, QByteArray(128, char(0)));
        cardsim::Behaviour late;
        late.delayMs = 150;
        fx.card.enqueueForPage(58, late);
        test::DialogScript dialogs;   // a Save dialog would fail the test
        frmMain main;
        installer::frmInstall* w = installer::showInstallerWindow();
        bool tried = false;
        QTimer::singleShot(60, w, [&] {
            tried = true;
            QVERIFY(!w->MnuSave->isEnabled());
            QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        });
        QTest::mouseClick(w->cmdGet_Installer, Qt::LeftButton);
        QVERIFY(tried);
        QVERIFY(dialogs.verify());
        QVERIFY(dialogs.fileDialogs().isEmpty());
        QVERIFY(w->MnuSave->isEnabled());
        QVERIFY(!Program.Saved);
        delete w;
    }

    // Shortcuts, double-clicks and the rest of the window while a transfer runs.
    void shortcutsAndDoubleClicksWaitForTheTransfer()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        documentWithMapAndValues();
        frmMain main;
        main.show();
        auto* item = new QTreeWidgetItem(main.lvwChannelMap, QStringList{QStringLiteral("5")});
        main.lvwChannelMap->setEnabled(true);
        {
            const TransferScope transfer;
            QTest::keyClick(&main, Qt::Key_S, Qt::ControlModifier);
            QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
            const QRect row = main.lvwChannelMap->visualItemRect(item);
            QTest::mouseClick(main.lvwChannelMap->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(main.lvwChannelMap->viewport(), Qt::LeftButton, {}, row.center());
            QVERIFY(main.isVisible());   // the editor would have taken its place
            // The others still work: the About box opens.
            main.MnuAbout->trigger();
            QTRY_VERIFY(splashWindow() && splashWindow()->isVisible());
            splashWindow()->close();
        }
        QVERIFY(dialogs.verify());
        QVERIFY(dialogs.fileDialogs().isEmpty());
    }
};

QZV_TEST_MAIN(tst_DocumentEntries);
#include "tst_documententries.moc"
