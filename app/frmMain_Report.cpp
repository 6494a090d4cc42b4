// The main window's "Print Map" button.
#include "app/frmMain.h"

#include "channelmap/ChannelReport.h"
#include "channelmap/ChannelReportPreview.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"

#include <QDir>

namespace qzv {

void frmMain::cmdPrint_Click()
{
    try {
        fillReportTable();
    } catch (const DbError& e) {
        // Told; without its copy there is no report to show.
        if (toldFolderMoved(e))
            return;
        msgBox(QStringLiteral("Unable to copy the Channel Map into the report's data file %1.\r\n\r\nReason: %2")
                   .arg(QDir::toNativeSeparators(Program.ReportDBPath), e.reason()),
               MsgButtons::Ok, MsgIcon::Exclamation, QStringLiteral("Database Error"));
        return;
    }
    ChannelReportPreview::showReport(this);
}

} // namespace qzv
