/*
 * Runs the report's one preview window. showReport builds it once around a high-resolution
 * printer; each call after that rereads the print copy into rows_ and repaints. The dialog's
 * paintRequested signal lays the rows out for the printer's current page set-up and paints them,
 * keeping that layout for layout(). PDF export lays the same rows out again for a PDF writer.
 * Closing the window, or destroying it without closing, empties the print copy once, guarded by
 * terminated_, and clears openPreview.
 */
#include "channelmap/ChannelReportPreview.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/MainView.h"
#include "core/WholeFile.h"
#include "core/Widgets.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>

namespace qzv {
namespace {

// The window showReport reuses; DataReport_Terminate and the destructor set it back to null, so
// the next showReport builds a new one.
ChannelReportPreview* openPreview = nullptr;

void clearReportQuietly()
{
    try {
        Clear_Report();
    } catch (const DbError& e) {
        // Silent: the next report clears the rows before its copy, whose failure is told.
        qWarning("report.mdb: %s", e.what());
    }
}

} // namespace

ChannelReportPreview* ChannelReportPreview::showReport(QWidget* parent)
{
    // A new printer keeps its default paper size and takes its margins from reportPageLayout; the
    // dialog's destroyed signal deletes it.
    if (!openPreview) {
        auto* printer = new QPrinter(QPrinter::HighResolution);
        printer->setPageLayout(reportPageLayout(printer->pageLayout().pageSize()));
        printer->setDocName(ReportTitle);
        openPreview = new ChannelReportPreview(printer, parent);
    }
    openPreview->refresh();
    openPreview->show();
    openPreview->raise();
    openPreview->activateWindow();
    return openPreview;
}

ChannelReportPreview* ChannelReportPreview::current() { return openPreview; }

ChannelReportPreview::ChannelReportPreview(QPrinter* printer, QWidget* parent) : QPrintPreviewDialog(printer, parent)
{
    // The dialog and its preview keep using the printer until the very end of their destruction.
    connect(this, &QObject::destroyed, [printer] { delete printer; });
    setObjectName(QStringLiteral("drChannelMap"));
    setWindowTitle(ReportCaption);
    setModal(false);
    // The preview widget inside QPrintPreviewDialog; it may be null, so refresh and pageCount
    // check it first.
    view_ = findChild<QPrintPreviewWidget*>();
    connect(this, &QPrintPreviewDialog::paintRequested, this, &ChannelReportPreview::paintPages);
    // Every way of closing the dialog ends in DataReport_Terminate, which also deletes the window.
    connect(this, &QDialog::finished, this, &ChannelReportPreview::DataReport_Terminate);

    actExportPdf = new QAction(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Export to PDF"), this);
    actExportPdf->setObjectName(QStringLiteral("actExportPdf"));
    actExportPdf->setToolTip(QStringLiteral("Export to PDF"));
    connect(actExportPdf, &QAction::triggered, this, &ChannelReportPreview::exportPdf_Click);
    // The export button joins the dialog's own toolbar when one is found; otherwise it is only an
    // action of the window itself.
    if (auto* toolbar = findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(actExportPdf);
    } else {
        addAction(actExportPdf);
    }
    DataReport_Initialize();
}

ChannelReportPreview::~ChannelReportPreview()
{
    if (openPreview == this)
        openPreview = nullptr;
    // Destroyed with the main window: the print copy must not outlive the report.
    if (!terminated_)
        clearReportQuietly();
}

void ChannelReportPreview::DataReport_Initialize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a 1024 x 768 area is assumed; on a 1920 x 1080 screen the window becomes
    // 900 x 972, since 1080 * 9 / 10 = 972.
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    resize(qMin(900, available.width()), qMin(1000, available.height() * 9 / 10));
    centreOnScreen(this);
}

void ChannelReportPreview::DataReport_Terminate()
{
    // A second call returns at once, so the copy is cleared and the main window shown only once;
    // the destructor reads the same flag.
    if (terminated_)
        return;
    terminated_ = true;
    clearReportQuietly();
    if (openPreview == this)
        openPreview = nullptr;
    // deleteLater rather than delete, because this runs inside the dialog's own finished signal.
    deleteLater();
    mainView().showMainWindow();
}

void ChannelReportPreview::refresh()
{
    try {
        rows_ = readReportRows();
    } catch (const DbError& e) {
        // Silent: the preview shows no channels.
        qWarning("report.mdb: %s", e.what());
        rows_.clear();
    }
    // A window about to be shown lays its pages out when it appears.
    if (view_ && isVisible())
        view_->updatePreview();
}

int ChannelReportPreview::pageCount() const { return view_ ? view_->pageCount() : 0; }

// Reached through paintRequested with the dialog's printer, for the preview and for printing
// alike, so layout_ always follows the page set-up used last.
void ChannelReportPreview::paintPages(QPrinter* printer)
{
    layout_ = layoutChannelReport(rows_, printableTwips(printer->pageLayout()), QDate::currentDate());
    paintReport(layout_, *printer);
}

QString ChannelReportPreview::exportPdf(const QString& path)
{
    // Drawn in memory first: the file is written whole or not at all.
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer before the buffer's bytes are taken below.
        QPdfWriter pdf(&document);
        // The printer's resolution and page layout, so the file's pages break as the preview's do.
        pdf.setResolution(printer()->resolution());
        pdf.setPageLayout(printer()->pageLayout());
        pdf.setTitle(ReportTitle);
        pdf.setCreator(QStringLiteral("QZV"));
        // A separate layout for the PDF; layout_ is left as the preview laid it out.
        const ReportLayout pages = layoutChannelReport(rows_, printableTwips(pdf.pageLayout()), QDate::currentDate());
        if (!paintReport(pages, pdf))
            return QStringLiteral("the report could not be drawn");
    }
    // The result of writeWholeFile is returned unchanged: empty when the file was written, else
    // the reason.
    return writeWholeFile(path, document.data(), FileOwner::User);
}

void ChannelReportPreview::exportPdf_Click()
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Export to PDF");
    // A folder that does not exist would be proposed as the file name.
    for (const QString& folder : {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                  QDir::homePath(), QDir::currentPath()}) {
        // The first folder of Documents, home and current that exists is proposed; when none
        // exists, initialFolder stays unset.
        if (QFileInfo(folder).isDir()) {
            request.initialFolder = folder;
            break;
        }
    }
    // The proposed name is Program.RMLFileTitle without its last extension, so "Lobby.rml" gives
    // "Lobby.pdf"; with no title, "Channel Map.pdf".
    const QString title = QFileInfo(Program.RMLFileTitle).completeBaseName();
    request.fileName = (title.isEmpty() ? QStringLiteral("Channel Map") : title) + QStringLiteral(".pdf");
    request.filters = {QStringLiteral("PDF Files (*.pdf)")};
    request.confirmOverwrite = true;
    const std::optional<QString> path = fileDialog(request);
    // A cancelled dialog gives no path, and nothing is written.
    if (!path)
        return;
    if (const QString reason = exportPdf(*path); !reason.isEmpty())
        msgBox(QStringLiteral("The report could not be written to %1: %2.").arg(QDir::toNativeSeparators(*path), reason),
               MsgButtons::Ok, MsgIcon::Exclamation);
}

} // namespace qzv
