// The installer window's template button: Installer Defaults, or the
// template maker in factory mode.
#include "installer/frmInstall.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Initial.h"
#include "core/ModelTables.h"
#include "core/ProgramFiles.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"

#include <QDir>

#include <exception>

namespace qzv::installer {
namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString Tab = QStringLiteral("\t");

// Why a template just stored was not loaded: one that cannot be applied says so in a sentence of its own.
QString loadFailure(const DbError& error)
{
    if (dynamic_cast<const TemplateError*>(&error))
        return error.description();
    return QStringLiteral("It failed because of %1: %2.").arg(namedDatabaseFile(error.file()), error.reason());
}

} // namespace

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
    Program.LoadDefaults = true;
    Load_Control_Value();
    Program.Saved = false;
    Program.Edits.edited(DocumentHalf::Installer);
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
        try {
            if (!storeInstallAsTemplate()) {
                noTemplate();
                return;
            }
        } catch (const DbError& error) {
            // A template that is there but cannot be written is no missing template.
            if (toldFolderMoved(error))
                return;
            msgBox(QStringLiteral("The Installer Menu template \"%1\" cannot be stored in the data file %2: %3. The "
                                  "template is as it was.")
                       .arg(Program.IMTemplate, QDir::toNativeSeparators(Program.DefaultsDBPath), error.reason()),
                   MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Installer Menu Template"));
            return;
        }
        try {
            Load_IM_Template();
        } catch (const DbError& error) {
            // The template was stored: the box says so, and why it was not loaded.
            if (toldFolderMoved(error))
                return;
            msgBox(QStringLiteral("The Installer Menu template \"%1\" was stored in the data file %2, but it could "
                                  "not be loaded. %3")
                       .arg(Program.IMTemplate, QDir::toNativeSeparators(Program.DefaultsDBPath), loadFailure(error)),
                   MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Installer Menu Template"));
            return;
        }
        Load_Control_Value();
    } catch (const std::exception&) {
        CreatingTemplate = false;
        noTemplate();
    }
}

} // namespace qzv::installer
