#pragma once
// Reading, writing and learning the installer menu: plain code that runs with
// or without the installer-menu window. What it needs of a window goes
// through InstallerTransferView; the progress bar and status panels are the
// main view's, borrowed by the installer window while it is shown. Each holds
// a TransferScope: refused while another request waits on the link, it
// returns at once, changing and showing nothing.

namespace qzv::installer {

class InstallerTransferView {
public:
    virtual ~InstallerTransferView() = default;
    // The button frame that the transfer disables while it runs.
    virtual void setButtonFrameEnabled(bool enabled) = 0;
    // The backlight list for a card of this chassis and NVRAM version.
    virtual void rebuildBacklightList(int /*chassis*/, int /*version*/) {}
    virtual void setTemplateEnabled(bool /*enabled*/) {}
    // Load_Control_Value and Update_Status of the window.
    virtual void loadControlValues() {}
    virtual void updateStatus() {}
    // The template maker is running the transfer: no template load, no refresh.
    virtual bool creatingTemplate() const { return false; }
};

enum class WriteResult {
    Written,
    Incomplete,   // sent, but some active items did not fit on the card
    NotWritten,   // refused, cancelled or failed; a box has said why
};

// cmdGet_Installer_Click: true when the card's values were stored in Install.
// When the values hold edits of the user's that are neither saved nor on the
// card (Program.Edits) New's save question comes first, before anything is sent.
bool Get_Installer(InstallerTransferView& view);
// cmdSend_Installer_Click. With WriteAll set (File > Write) the view is the
// main window's frame; WriteAll is False on every way out.
WriteResult Send_Installer(InstallerTransferView& view);
// cmdLearn_Click: true when the learn ran and its read stored the values. The
// save question comes as for the Read, before the Learn's own question.
bool Learn_Installer(InstallerTransferView& view);

// File > Write's check of its installer half, once the card's status page is
// read and before anything is sent: false, after a box saying that nothing was
// written, when the installer write would refuse items without a value.
// Without any installer values the installer write's own refusal stays.
bool installerValuesComplete();

} // namespace qzv::installer
