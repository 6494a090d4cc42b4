#pragma once
// A test environment with the main window loaded (hidden, as while another
// main window is shown); the installer and appliance windows that a test
// opened are closed again at its end as when switching away.

#include "app/frmMain.h"
#include "appliance/frmRXQ.h"
#include "core/ProgramState.h"
#include "installer/frmInstall.h"
#include "tests/support/CardFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTreeWidget>

#include <memory>

namespace qzv::test {

// The installer and appliance windows that are open, closed as when switching away.
inline void closeOtherMainWindows()
{
    if (installer::frmInstall* window = installer::frmInstall::instance()) {
        window->InstallSwitching = true;
        window->close();
    }
    if (frmRXQ* window = frmRXQ::instance()) {
        Program.RXQSwitching = true;
        window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The appliance list's item of the key ("42 11 58"), or null.
inline QTreeWidgetItem* listItem(const frmRXQ& window, const QString& key)
{
    for (int i = 0; i < window.lvwRXQFile->topLevelItemCount(); ++i)
        if (window.lvwRXQFile->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
            return window.lvwRXQFile->topLevelItem(i);
    return nullptr;
}

struct MainWindows {
    TestEnvironment env;
    std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
    MainWindows() { frmRXQ::HighlightSeconds = 0; }
    ~MainWindows() { closeOtherMainWindows(); }
    MainWindows(const MainWindows&) = delete;
    MainWindows& operator=(const MainWindows&) = delete;
};

// The same over the simulated card on COM1, whose fixture holds the test environment.
struct CardWindows {
    CardFixture fx;
    std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
    CardWindows() { frmRXQ::HighlightSeconds = 0; }
    ~CardWindows() { closeOtherMainWindows(); }
    CardWindows(const CardWindows&) = delete;
    CardWindows& operator=(const CardWindows&) = delete;
};

} // namespace qzv::test
