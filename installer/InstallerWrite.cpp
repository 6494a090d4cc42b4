#include "installer/InstallerWrite.h"

#include "core/ProgramState.h"

namespace qzv {
namespace {

class MainFrame final : public installer::InstallerTransferView {
public:
    explicit MainFrame(std::function<void(bool)> setEnabled) : setEnabled_(std::move(setEnabled)) {}
    void setButtonFrameEnabled(bool enabled) override
    {
        if (setEnabled_)
            setEnabled_(enabled);
    }

private:
    std::function<void(bool)> setEnabled_;
};

} // namespace

installer::WriteResult runInstallerWrite(std::function<void(bool)> setMainFrameEnabled)
{
    Program.WriteAll = true;
    MainFrame frame(std::move(setMainFrameEnabled));
    return installer::Send_Installer(frame);
}

} // namespace qzv
