// While a transfer runs, nothing that reads or changes the document, starts
// another transfer or leaves a window can start in the three main windows and
// the dialogs they open; everything else goes on working, and afterwards every
// entry has the state its window gave it.
#include "app/frmMain.h"
#include "appliance/frmRXQ.h"
#include "appliance/frmRXQIP.h"
#include "channelmap/ChannelReportPreview.h"
#include "channelmap/frmIcon.h"
#include "channelmap/frmMapEditor.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"
#include "core/frmProperties.h"
#include "core/frmSerialize.h"
#include "core/frmSplash.h"
#include "installer/frmInstall.h"
#include "tests/support/CardFixture.h"
#include "tests/support/ChannelCard.h"
#include "tests/support/InstallerCard.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

using namespace qzv;

namespace {

enum class Window {
    Main,
    Installer,
    Appliance,
    PortSettings,
    AddressDialog,
    SerialNumber,
    Report,
    About,
    MapEditor,
    LogoPicker,
};

struct FreeEntry {
    const char* name;     // an object name, or a pattern with *
    const char* reason;   // why it may be used while a transfer runs
};

// The entries that stay usable while a transfer runs, with their reasons. Any
// other entry of these windows must be guarded: one that is neither fails.
const std::map<Window, std::vector<FreeEntry>> FreeEntries{
    {Window::Main,
     {{"MnuExit", "closes the window, and a close is held until the transfer has ended"},
      {"MnuAbout", "shows the About box"},
      {"MnuTV", "never shown, bound to nothing"},
      {"lvwChannelMap", "a click selects a row; the double-click that opens the editor is filtered"}}},
    {Window::Installer,
     {{"MnuExit", "closes the window, and a close is held until the transfer has ended"},
      {"MnuAbout", "shows the About box"},
      {"MnuTV", "never shown, bound to nothing"},
      {"tabRTF", "shows another page; the item pages themselves are off"},
      {"txtIndex(*)", "an Index entry shows its item's page"}}},
    {Window::Appliance,
     {{"MnuExit", "closes the window, and a close is held until the transfer has ended"},
      {"MnuAbout", "shows the About box"},
      {"MnuTV", "never shown, bound to nothing"},
      {"chkDST", "read when a clock request is written, not during one"},
      {"cboBroadcastRate", "read when a rate request is written; Set Rate itself is off"},
      {"txtRXQIPAddr", "read-only; the double-click that opens the address dialog is filtered"}}},
    {Window::PortSettings, {}},
    {Window::AddressDialog,
     {{"txtIP", "the dialog's own boxes: the address changes only on OK"},
      {"CancelButton", "closes the dialog, changing nothing"},
      {"cmdDefaultIP", "puts the default address into the dialog's boxes only"}}},
    {Window::SerialNumber, {{"TxtWriteValue", "the dialog's own value, read when Write starts"}}},
    {Window::About, {{"SplashDismiss", "closes the About box"}}},
};

// Windows that are free as a whole, with their reason and what makes it true.
struct FreeWindow {
    const char* reason;
    std::function<bool()> holds;
};

bool noDocumentTransferCanStart()
{
    const frmMain* main = frmMain::instance();
    return main && !main->isVisible() && !installer::frmInstall::instance() && !frmRXQ::instance();
}

const std::map<Window, FreeWindow> FreeWindows{
    {Window::Report,
     {"shows and prints the copy of the map taken when it was opened, never the document itself",
      [] { return ChannelReportPreview::current() != nullptr; }}},
    {Window::MapEditor,
     {"shown in place of the main window, which it hides: no transfer of the document can start meanwhile",
      noDocumentTransferCanStart}},
    {Window::LogoPicker, {"opened from the map editor only: no transfer of the document can start meanwhile",
                          noDocumentTransferCanStart}},
};

struct Entry {
    QString name;
    QObject* object;
};

// A control the user can act on; its own parts (a list's scroll bars, a
// combo box's text field) go with it.
bool isControl(const QWidget* widget)
{
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget) || qobject_cast<const QTabBar*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget);
}

QString describe(const QObject* object)
{
    if (!object->objectName().isEmpty())
        return object->objectName();
    QString text;
    if (auto* action = qobject_cast<const QAction*>(object))
        text = action->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(object))
        text = button->text();
    return QStringLiteral("%1 \"%2\"").arg(QLatin1String(object->metaObject()->className()), text);
}

// The window of a menu entry: that of the first widget above it that is not a menu.
const QWidget* ownerOf(const QAction* action)
{
    for (const QObject* o = action->parent(); o; o = o->parent())
        if (auto* widget = qobject_cast<const QWidget*>(o); widget && !qobject_cast<const QMenu*>(widget))
            return widget->window();
    return nullptr;
}

// Every menu entry, button, list, choice box and page of the window; the
// controls on a guarded page go with their page.
QList<Entry> entriesOf(QWidget* window)
{
    const QStringList guarded = guardedEntryNames(window);
    QList<Entry> entries;
    for (QAction* action : window->findChildren<QAction*>())
        if (!action->menu() && !action->isSeparator() && ownerOf(action) == window &&
            !action->associatedObjects().isEmpty())
            entries.append({describe(action), action});
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() != window || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        bool partOfAnother = false;
        for (const QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
            if (isControl(p) || guarded.contains(p->objectName()))
                partOfAnother = true;
        if (partOfAnother)
            continue;
        if (isControl(widget) || (guarded.contains(widget->objectName()) && !widget->objectName().isEmpty()))
            entries.append({describe(widget), widget});
    }
    return entries;
}

bool isEnabled(const QObject* entry)
{
    if (auto* action = qobject_cast<const QAction*>(entry))
        return action->isEnabled();
    return static_cast<const QWidget*>(entry)->isEnabled();
}

void setEnabled(QObject* entry, bool enabled)
{
    if (auto* action = qobject_cast<QAction*>(entry))
        action->setEnabled(enabled);
    else
        static_cast<QWidget*>(entry)->setEnabled(enabled);
}

QList<bool> states(const QList<Entry>& entries)
{
    QList<bool> result;
    for (const Entry& entry : entries)
        result << isEnabled(entry.object);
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

QWidget* open(Window kind, frmMain& main)
{
    QWidget* window = nullptr;
    switch (kind) {
    case Window::Main: window = &main; break;
    case Window::Installer: window = installer::showInstallerWindow(); break;
    case Window::Appliance: window = showApplianceWindow(); break;
    case Window::PortSettings: window = showPortSettings(&main); break;
    case Window::AddressDialog: window = showRXQIPDialog(); break;
    case Window::SerialNumber: window = showSerialNumberWindow(&main); break;
    case Window::Report: window = ChannelReportPreview::showReport(&main); break;
    case Window::About:
        showAboutBox(&main);
        window = splashWindow();
        break;
    case Window::MapEditor:
        showMapEditor(main);
        window = frmMapEditor::instance();
        break;
    case Window::LogoPicker:
        showMapEditor(main);
        frmMapEditor::instance()->cmdIcon_Click();
        window = frmMapEditor::instance()->picker();
        break;
    }
    window->show();
    return window;
}

} // namespace

class tst_DocumentEntries : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void everyEntryIsDecided_data()
    {
        QTest::addColumn<Window>("kind");
        QTest::newRow("main window") << Window::Main;
        QTest::newRow("installer window") << Window::Installer;
        QTest::newRow("appliance window") << Window::Appliance;
        QTest::newRow("port settings") << Window::PortSettings;
        QTest::newRow("address dialog") << Window::AddressDialog;
        QTest::newRow("serial-number window") << Window::SerialNumber;
        QTest::newRow("report") << Window::Report;
        QTest::newRow("About box") << Window::About;
        QTest::newRow("map editor") << Window::MapEditor;
        QTest::newRow("logo picker") << Window::LogoPicker;
    }
    // Every entry of the window is walked: each is either guarded or free with
    // its reason. While a transfer runs the guarded ones are off and the free
    // ones keep their state; afterwards each has the state its window gave it,
    // also a state given meanwhile.
    void everyEntryIsDecided()
    {
        QFETCH(Window, kind);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        documentWithMapAndValues();
        frmMain main;
        main.show();
        QPointer<QWidget> window = open(kind, main);
        QVERIFY(window);
        const auto cleanup = qScopeGuard([&] {
            if (window && window != &main)
                delete window.data();
        });
        if (const auto whole = FreeWindows.find(kind); whole != FreeWindows.end()) {
            QVERIFY2(whole->second.holds(), whole->second.reason);
            return;
        }

        const QList<Entry> entries = entriesOf(window);
        const QStringList guarded = guardedEntryNames(window);
        const std::vector<FreeEntry>& free = FreeEntries.at(kind);
        const auto freeReason = [&free](const QString& name) -> const char* {
            for (const FreeEntry& entry : free)
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(QLatin1String(entry.name)))
                        .match(name)
                        .hasMatch())
                    return entry.reason;
            return nullptr;
        };
        QStringList undecided;
        for (const Entry& entry : entries)
            if (guarded.contains(entry.name) == (freeReason(entry.name) != nullptr))
                undecided << entry.name;
        QVERIFY2(undecided.isEmpty(), qPrintable(QStringLiteral("neither guarded nor free, or both: ") +
                                                 undecided.join(QStringLiteral(", "))));
        for (const FreeEntry& entry : free) {
            const QRegularExpression pattern(
                QRegularExpression::wildcardToRegularExpression(QLatin1String(entry.name)));
            QVERIFY2(std::any_of(entries.cbegin(), entries.cend(),
                                 [&pattern](const Entry& e) { return pattern.match(e.name).hasMatch(); }),
                     entry.name);
        }
        for (const QString& name : guarded)
            QVERIFY2(std::any_of(entries.cbegin(), entries.cend(), [&name](const Entry& e) { return e.name == name; }),
                     qPrintable(name));

        // One guarded menu entry on and one guarded control off before the
        // transfer, so both kinds are seen both ways; meanwhile every guarded
        // menu entry and control is switched, as its window's own code may do:
        // one that was off already is held only if switching it on leaves it
        // off. (A guarded page is never switched by its window.)
        QObject* menuEntry = nullptr;
        QObject* control = nullptr;
        for (const Entry& entry : entries) {
            if (!guarded.contains(entry.name))
                continue;
            if (!menuEntry && qobject_cast<QAction*>(entry.object))
                menuEntry = entry.object;
            if (!control && entry.object->isWidgetType() && isControl(static_cast<QWidget*>(entry.object)))
                control = entry.object;
        }
        if (menuEntry)
            setEnabled(menuEntry, true);
        if (control)
            setEnabled(control, false);
        const QList<bool> before = states(entries);
        QList<bool> after = before;
        {
            const TransferScope transfer;
            QVERIFY(!transfer.refused());
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const bool held = guarded.contains(entries.at(i).name);
                QVERIFY2(isEnabled(entries.at(i).object) == (held ? false : before.at(i)),
                         qPrintable(entries.at(i).name));
            }
            for (qsizetype i = 0; i < entries.size(); ++i) {
                QObject* object = entries.at(i).object;
                const bool switchable =
                    !object->isWidgetType() || isControl(static_cast<QWidget*>(object));
                if (!guarded.contains(entries.at(i).name) || !switchable)
                    continue;
                after[i] = !before.at(i);
                setEnabled(object, after.at(i));
            }
            for (qsizetype i = 0; i < entries.size(); ++i)
                if (guarded.contains(entries.at(i).name))
                    QVERIFY2(!isEnabled(entries.at(i).object), qPrintable(entries.at(i).name));
        }
        QCOMPARE(states(entries), after);
    }

    // During an installer Read, Ctrl+S opens no Save dialog,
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

    // The port dialog cannot cut a Read: Port Settings is off, and the open
    // dialog's choices take no key until the Read has ended.
    void portDialogCannotCutARead()
    {
        test::CardFixture fx;
        QVERIFY(fx.started);
        test::loadCard(fx.card, test::plainChannels(5), 64, 0);
        cardsim::Behaviour late;
        late.delayMs = 150;
        fx.card.enqueueForPage(1, late);
        test::DialogScript dialogs;   // a port-error box would fail the test
        frmMain main;
        main.show();
        QPointer<frmProperties> dialog = showPortSettings(&main);
        const auto closeDialog = qScopeGuard([&] { delete dialog.data(); });
        bool tried = false;
        QTimer::singleShot(60, dialog, [&] {
            tried = true;
            QVERIFY(!main.MnuPort->isEnabled());
            for (QWidget* choice : std::initializer_list<QWidget*>{dialog->cboPort, dialog->cboDevice, dialog->cmdOK,
                                                                   dialog->cmdCancel})
                QVERIFY2(!choice->isEnabled(), qPrintable(choice->objectName()));
            QTest::keyClick(dialog->cboPort, Qt::Key_Down);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });

        main.cmdGet_Channel_Map_Click();

        QVERIFY(tried);
        QVERIFY(dialogs.verify());
        QVERIFY(!Program.CommError);
        QCOMPARE(commPort().CommPort(), 1);
        QCOMPARE(main.lvwChannelMap->topLevelItemCount(), 5);
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(dialog->cboPort->isEnabled() && dialog->cmdCancel->isEnabled());
        QCOMPARE(dialog->cboPort->currentIndex(), 0);
        QVERIFY(main.MnuPort->isEnabled());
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
