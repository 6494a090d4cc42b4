// Opening the installer-menu window over a full Install table (every item
// active, the values of a listed model): construction, the lists, and
// Load_Control_Value, as at every switch to the window. Target: median under
// 150 ms. Run by hand:
//   cmake --build build --target bench_installwindow && build/bench/bench_installwindow [--grab FOLDER]
// --grab also saves each page of the window as a PNG in FOLDER.

#include "bench/BenchSupport.h"
#include "core/Dialogs.h"
#include "core/Initial.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "installer/frmInstall.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTabBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qzv;

namespace {

constexpr int Runs = 15;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    bench::chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QZV"));
    QApplication::setApplicationName(QStringLiteral("QZV"));
    const QStringList args = QApplication::arguments();
    const qsizetype grabAt = args.indexOf(QStringLiteral("--grab"));
    const QString grabFolder = grabAt > 0 && grabAt + 1 < args.size() ? args.at(grabAt + 1) : QString();

    QTemporaryDir dir;
    if (!bench::prepareProgramFolder(dir, {QStringLiteral("empty.mdb"), QStringLiteral("defaults.mdb"),
                                           QStringLiteral("report.mdb"), QStringLiteral("RXQ.mdb")}))
        return 1;
    setDialogBackend(std::make_unique<bench::CountingDialogs>());

    // A listed model's template, every default taken as the value.
    Program.ChassisID = 42;
    Program.HVMNVRAMVer = 11;
    Lookup_Model();
    Program.LoadDefaults = true;
    Load_IM_Template();
    Program.InstallPresent = true;

    frmMain main;
    std::vector<double> open;
    std::vector<double> load;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto* window = new installer::frmInstall;
        open.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        window->Load_Control_Value();
        load.push_back(timer.nsecsElapsed() / 1e6);
        if (run == 0 && !grabFolder.isEmpty()) {
            QDir().mkpath(grabFolder);
            window->show();
            for (int tab = 0; tab < 8; ++tab) {
                window->tabRTF->setCurrentIndex(tab);
                window->tabRTF_Click();
                QApplication::processEvents();
                window->grab().save(QStringLiteral("%1/page%2.png").arg(grabFolder).arg(tab));
            }
        }
        window->InstallSwitching = true;
        window->close();
        delete window;
        QApplication::processEvents();
    }
    std::printf("open the window (construct, lists, load): median %.1f ms (min %.1f, max %.1f) over %d runs\n",
                median(open), *std::min_element(open.begin(), open.end()), *std::max_element(open.begin(), open.end()),
                Runs);
    std::printf("Load_Control_Value alone:                  median %.1f ms\n", median(load));
    std::printf("target: median under 150 ms: %s\n", median(open) < 150 ? "met" : "NOT met");
    return median(open) < 150 ? 0 : 1;
}
