#pragma once
// A test environment with the main window loaded (hidden, as while another
// main window is shown); the installer and appliance windows that a test
// opened are closed again at its end as when switching away.

#include "app/frmMain.h"
#include "appliance/frmRXQ.h"
#include "core/ProgramState.h"
#include "installer/frmInstall.h"
#include "tests/support/TestEnvironment.h"

#include <QCoreApplication>
#include <QEvent>

#include <memory>

namespace qzv::test {

struct MainWindows {
    TestEnvironment env;
    std::unique_ptr<frmMain> main = std::make_unique<frmMain>();
    MainWindows() { frmRXQ::HighlightSeconds = 0; }
    ~MainWindows()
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
    MainWindows(const MainWindows&) = delete;
    MainWindows& operator=(const MainWindows&) = delete;
};

} // namespace qzv::test
