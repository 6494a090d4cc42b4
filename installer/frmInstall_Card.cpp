// The installer window's card transfers, default marking, template button and
// IR remote access. The transfers themselves are plain code (InstallerTransfer);
// the window lends them its button frame, lists and refresh.
#include "installer/frmInstall.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Initial.h"
#include "core/ModelTables.h"
#include "core/ProgramState.h"
#include "installer/InstallTable.h"
#include "installer/InstallerTransfer.h"
#include "installer/RemoteAccess.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace qzv::installer {
namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Tab = QStringLiteral("\t");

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

// ---- Marking ----

void frmInstall::markItem(const InstallRow& row, bool withTextColour)
{
    const int n = row.MenuNum;
    QLabel* marker = imgDefault(n);
    const QColor windowText = palette().color(QPalette::WindowText);
    QColor background = IndexColour::AtDefault;
    QColor text = windowText;
    bool marked = false;
    if (row.inactive()) {
        background = IndexColour::Inactive;
        text = IndexColour::InactiveText;
    } else if (row.differsFromDefault()) {
        background = IndexColour::Changed;
        marked = true;
    }
    if (marker)
        marker->setVisible(marked);
    if (withTextColour)
        setIndexColours(n, text, background);
    else
        setIndexBackground(n, background);
}

void frmInstall::Check_Default(int MenuNum)
{
    if (!ValuesShown || !Program.TemplateLoaded || !MnuAutoTemp->isChecked())
        return;
    try {
        if (MenuNum == 0) {
            for (const InstallRow& row : readInstallRows())
                if (!row.BoxName.isNull())
                    markItem(row, false);
        } else if (const std::optional<InstallRow> row = readInstallRow(MenuNum); row && !row->BoxName.isNull()) {
            markItem(*row, true);
        }
    } catch (const DbError& error) {
        showDbError(error);
    }
}

void frmInstall::MnuAutoTemp_Click()
{
    if (MnuAutoTemp->isChecked()) {
        MnuAutoTemp->setChecked(false);
        try {
            for (const InstallRow& row : readInstallRows()) {
                if (row.BoxName.isNull())
                    continue;
                if (QLabel* marker = imgDefault(row.MenuNum))
                    marker->hide();
                setIndexBackground(row.MenuNum, row.inactive() ? IndexColour::Inactive : IndexColour::AtDefault);
            }
        } catch (const DbError& error) {
            showDbError(error);
        }
    } else {
        MnuAutoTemp->setChecked(true);
        Check_Default(0);
    }
    Program.AutoTemp = MnuAutoTemp->isChecked();
}

// ---- Template button ----

void frmInstall::cmdTemplate_Click()
{
    if (Program.FactoryMode)
        createTemplate();
    else
        installerDefaults();
}

void frmInstall::installerDefaults()
{
    // Without a model's template the defaults are not the model's: nothing to apply.
    if (!Program.TemplateLoaded)
        return;
    const QString question =
        QStringLiteral("This operation will set the Installer Menu items pertaining to this model to their default "
                       "setting.") +
        CrLf + Tab + QStringLiteral("For these settings to take affect in the TV, Click Yes, then Click Write.") + CrLf +
        Tab.repeated(4) + QStringLiteral("Continue?");
    if (msgBox(question, MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Factory Defaults")) != MsgAnswer::Yes)
        return;
    // The values are rewritten: a changed document, holding installer values as after a template load.
    Program.InstallPresent = true;
    Program.LoadDefaults = true;
    Load_Control_Value();
    Program.Saved = false;
    Update_Status();
}

void frmInstall::createTemplate()
{
    if (msgBox(QStringLiteral("Template table must exist before operation can be performed! Continue?"),
               MsgButtons::YesNo, MsgIcon::None, QStringLiteral("Load Template")) != MsgAnswer::Yes)
        return;
    const auto noTemplate = [] {
        msgBox(QStringLiteral("Could Not Complete Operation - No Template table for Chassis ID found in file"),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("No Match of Chassis ID"));
    };
    try {
        CreatingTemplate = true;
        const MsgAnswer source = msgBox(
            QStringLiteral("Learn Installer Menu Values for template from HVM?") + CrLf +
                QStringLiteral("Requires that HVM Installer Menu be returned to factory default!") + CrLf +
                QStringLiteral("('No' reads values from QZV card only.)"),
            MsgButtons::YesNoCancel, MsgIcon::None,
            QStringLiteral("Transfer Installer Menu Values to template from QZV Card"));
        bool stored = false;
        if (source == MsgAnswer::Yes)
            stored = learnCard();
        else if (source == MsgAnswer::No)
            stored = readCard();
        CreatingTemplate = false;
        // A failed read has said why; its half-read values must not become the model's defaults.
        if (!stored)
            return;
        if (Program.NewStatusPage) {
            msgBox(QStringLiteral("Could Not Complete Operation - KB9W3N Detected"), MsgButtons::Ok,
                   MsgIcon::Exclamation, QStringLiteral("Operation Not Possible"));
            return;
        }
        if (Program.IMTemplate.isEmpty()) {
            noTemplate();
            return;
        }
        storeInstallAsTemplate();
        Load_IM_Template();
        Load_Control_Value();
    } catch (const std::exception&) {
        CreatingTemplate = false;
        noTemplate();
    }
}

// ---- IR remote access ----

void frmInstall::cmdLoop_Mode_Click()
{
    const bool switchOn = LoopModeOff;
    if (!setRemoteAccess(switchOn))
        return;
    cmdLoop_Mode->setText(switchOn ? QStringLiteral("IR Remote Access ON") : QStringLiteral("IR Remote Access OFF"));
    for (QPushButton* button : {cmdGet_Installer, cmdSend_Installer, cmdLearn, cmdTemplate})
        button->setEnabled(!switchOn);
    LoopModeOff = !switchOn;
}

} // namespace qzv::installer
