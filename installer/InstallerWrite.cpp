/*
 * Runs the installer write for File > Write through a view whose only override sends the
 * button-frame state to the main view's command frame.
 */
#include "installer/InstallerWrite.h"

#include "core/MainView.h"
#include "core/ProgramState.h"

namespace qzv {
namespace {

class MainFrame final : public installer::InstallerTransferView {
public:
    void setButtonFrameEnabled(bool enabled) override { mainView().setCmdFrameEnabled(enabled); }
};

} // namespace

installer::WriteResult runInstallerWrite()
{
    Program.WriteAll = true;
    MainFrame frame;
    return installer::Send_Installer(frame);
}

} // namespace qzv
