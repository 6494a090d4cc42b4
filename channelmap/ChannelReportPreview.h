#pragma once
// The report's preview window: shows the print copy of the channel map page
// by page, prints it or exports it as PDF. Not modal; closing it empties the
// print copy and shows the main window again.

#include "channelmap/ChannelReport.h"

#include <QPrintPreviewDialog>

class QAction;
class QPrintPreviewWidget;
class QPrinter;

namespace qzv {

class ChannelReportPreview final : public QPrintPreviewDialog {
    Q_OBJECT
public:
    // Reads the print copy afresh and shows it, opening the window when it is not open.
    static ChannelReportPreview* showReport(QWidget* parent);
    // The open window, or null.
    static ChannelReportPreview* current();

    ~ChannelReportPreview() override;

    void DataReport_Initialize();
    void DataReport_Terminate();

    // The pages as last laid out for the preview or a printer.
    const ReportLayout& layout() const { return layout_; }
    int pageCount() const;
    // Writes every page to a PDF file with the current page set-up.
    // "" when written, else the reason in words.
    QString exportPdf(const QString& path);

    QAction* actExportPdf = nullptr;

private:
    ChannelReportPreview(QPrinter* printer, QWidget* parent);
    void refresh();
    void paintPages(QPrinter* printer);
    void exportPdf_Click();

    QPrintPreviewWidget* view_ = nullptr;
    QList<ChannelRow> rows_;
    ReportLayout layout_;
    bool terminated_ = false;
};

} // namespace qzv
