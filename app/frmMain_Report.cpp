// The main window's "Print Map" button.
#include "app/frmMain.h"

#include "channelmap/ChannelReport.h"
#include "channelmap/ChannelReportPreview.h"
#include "core/Database.h"

namespace qzv {

void frmMain::cmdPrint_Click()
{
    try {
        fillReportTable();
    } catch (const DbError& e) {
        // Without its copy there is no report to show.
        qWarning("report.mdb: %s", e.what());
        return;
    }
    ChannelReportPreview::showReport(this);
}

} // namespace qzv
