// The installer-menu Read and the main window's File > Write (141 channels
// and the installer pages) against the simulated card paced at 9600 baud
// (960 bytes/s). Each is compared with the wire time of the bytes it
// exchanges; the pauses the transfers make on purpose are left out of the
// ratio and printed beside it. Run by hand:
//   cmake --build build --target bench_installer && build/bench/bench_installer

#include "app/frmMain.h"
#include "bench/BenchSupport.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "installer/InstallerTransfer.h"
#include "tools/cardsim/CardSimulator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace qzv;

namespace {

constexpr int Channels = 141;
constexpr int PageReplyBytes = 35;
constexpr double ReadPauses = 0.5;    // the Read's closing pause
constexpr double WritePauses = 2.0;   // File > Write: two 0.5 s before each half, each half's closing 0.5 s

class NoWindow final : public installer::InstallerTransferView {
public:
    void setButtonFrameEnabled(bool) override {}
};

// Both directions: every frame the card received and its answer (a page for a read, one byte otherwise).
int wireBytes(const cardsim::CardSimulator& card)
{
    int bytes = 0;
    for (const QByteArray& frame : card.frames())
        bytes += int(frame.size()) + (std::uint8_t(frame.at(0)) == 0xF2 ? PageReplyBytes : 1);
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    bench::chooseOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    bench::CountingDialogs* dialogs = bench::prepareTransferBench(dir);
    if (!dialogs)
        return 1;

    // A page-64 card of a listed model with its installer menu. Writing 141
    // channels reads page 57 first and keeps its NVRAM version past byte 8.
    cardsim::CardSimulator card;
    card.setChassis(44);
    card.setChannelCount(Channels);
    card.setNvramVersion(20);
    QByteArray menu(1, char(0));
    for (int n = 1; n <= 127; ++n)
        menu.append(char(n % 3));
    card.setInstallerBytes(menu);
    if (!bench::startPacedCard(card))
        return 1;

    // 141 channels in the document for File > Write.
    {
        Database work(Program.WorkDBPath);
        work.exec(QStringLiteral("BEGIN"));
        for (int k = 0; k < Channels; ++k)
            work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, "
                                     "logo_text, Attrib) VALUES (?, ?, ?, ?, ?, ?, '', 'O')"),
                      {(k * 37 + 5) % 1000, k % 137 + 1, k % 137 + 1, k % 4, QStringLiteral("CH%1").arg(k), k % 213});
        work.exec(QStringLiteral("COMMIT"));
    }

    frmMain window;
    QElapsedTimer clock;
    // Read: the status page, page 57 and pages 58 to 61.
    NoWindow view;
    clock.start();
    const bool stored = installer::Get_Installer(view);
    const qint64 readMs = clock.elapsed();
    if (!stored || dialogs->boxes || card.frames().size() != 6) {
        std::fprintf(stderr, "Read failed\n");
        return 1;
    }
    bench::report("Installer Read, 4 pages", readMs, wireBytes(card), ReadPauses);

    // File > Write: the map (page 57, status read, 58 pages, status page),
    // then the installer menu (status read, page 57, 4 pages, status page).
    card.clearFrames();
    clock.restart();
    window.MnuWrite_Click();
    const qint64 writeMs = clock.elapsed();
    if (Program.CommError || dialogs->boxes || card.frames().size() != 2 + 59 + 2 + 5 ||
        card.installerBytes() != menu || card.page(64).at(29) != char(Channels) || card.page(57).at(9) != 20) {
        std::fprintf(stderr, "File > Write failed\n");
        return 1;
    }
    bench::report("File > Write, 141 channels + menu", writeMs, wireBytes(card), WritePauses);
    card.stop();
    return 0;
}
