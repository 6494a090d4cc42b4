// The installer window's card buttons: Read, Write, Learn and IR remote
// access. The transfers themselves are plain code (InstallerTransfer,
// RemoteAccess); the window lends them its button frame, lists and refresh.
#include "installer/frmInstall.h"

#include "core/ProgramState.h"
#include "installer/InstallerTransfer.h"
#include "installer/RemoteAccess.h"

#include <QFrame>
#include <QPushButton>

namespace qzv::installer {
namespace {

class WindowTransferView final : public InstallerTransferView {
public:
    explicit WindowTransferView(frmInstall& window) : w_(window) {}
    void setButtonFrameEnabled(bool enabled) override { w_.cmdFrame->setEnabled(enabled); }
    void rebuildBacklightList(int chassis, int version) override { w_.fillBacklightList(chassis, version); }
    void setTemplateEnabled(bool enabled) override { w_.cmdTemplate->setEnabled(enabled); }
    void loadControlValues() override { w_.Load_Control_Value(); }
    void updateStatus() override { w_.Update_Status(); }
    bool creatingTemplate() const override { return w_.CreatingTemplate; }

private:
    frmInstall& w_;
};

} // namespace

// ---- Read, Write, Learn ----

bool frmInstall::readCard()
{
    WindowTransferView view(*this);
    return Get_Installer(view);
}

bool frmInstall::learnCard()
{
    WindowTransferView view(*this);
    return Learn_Installer(view);
}

void frmInstall::cmdGet_Installer_Click() { readCard(); }

void frmInstall::cmdSend_Installer_Click()
{
    WindowTransferView view(*this);
    Send_Installer(view);
}

void frmInstall::cmdLearn_Click() { learnCard(); }

// ---- IR remote access ----

void frmInstall::cmdLoop_Mode_Click()
{
    const bool switchOn = LoopModeOff;
    if (!setRemoteAccess(switchOn))
        return;
    cmdLoop_Mode->setText(switchOn ? QStringLiteral("IR Remote Access ON") : QStringLiteral("IR Remote Access OFF"));
    for (QPushButton* button : {cmdGet_Installer, cmdSend_Installer, cmdLearn})
        button->setEnabled(!switchOn);
    // Installer Defaults without a template would do nothing: it stays off then.
    cmdTemplate->setEnabled(!switchOn && (Program.FactoryMode || Program.TemplateLoaded));
    LoopModeOff = !switchOn;
}

} // namespace qzv::installer
