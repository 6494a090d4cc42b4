#pragma once
// The printed channel map. The pages are laid out once as a list of text
// items per page, in twips, independent of any device; one painter draws
// that layout on the preview, a printer or a PDF file. Page totals are
// filled in after every page is known.

#include "core/ChannelRow.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPageLayout;
class QPageSize;
class QPagedPaintDevice;
class QPainter;

namespace qzv {

inline constexpr double TwipsPerPoint = 20.0;
inline constexpr double TwipsPerInch = 1440.0;

enum class ReportSection { PageHeader, Detail, PageFooter, ReportFooter };

struct ReportItem {
    ReportSection section = ReportSection::Detail;
    // The field or total the item shows ("Logical", "PageNumber", ...); empty for a fixed caption.
    QString name;
    QRectF rect;   // twips from the top-left corner of the printable area
    QString text;
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // Captions may run past their box; data is cut at its column's edges.
    bool clip = true;
};

struct ReportPage {
    QList<ReportItem> items;
    // The texts of the items named `name`, top to bottom.
    QStringList texts(const QString& name) const;
};

struct ReportLayout {
    QSizeF body;   // printable area in twips
    QList<ReportPage> pages;
};

// The report's window caption and document title.
inline const QString ReportCaption = QStringLiteral("QZV Channel Map Report");
inline const QString ReportTitle = QStringLiteral("Channel Map Report");

// Empties the print copy and copies every row of the working Cannel_Map into
// it, in the working table's own order. Throws DbError.
void fillReportTable();

// The rows of the print copy, grouped by logical number; a number the copy
// holds as Null prints blank. Throws DbError.
QList<ChannelRow> readReportRows();

// Lays the rows out on pages of the given printable size (twips); `printed`
// is the date in the report footer.
ReportLayout layoutChannelReport(const QList<ChannelRow>& rows, const QSizeF& body, const QDate& printed);

// The page set-up a report starts with: the paper size with margins narrow
// enough for the report's width on Letter and A4.
QPageLayout reportPageLayout(const QPageSize& paper);

// The printable area of a page layout, in twips.
QSizeF printableTwips(const QPageLayout& layout);

// Draws one page with its origin at the painter's origin, converting twips
// for the painter's device resolution; captions stay within `bodyWidth` twips.
void paintReportPage(QPainter& painter, const ReportPage& page, double bodyWidth);

// Draws every page on a printer or PDF writer; false when the device would not start.
bool paintReport(const ReportLayout& layout, QPagedPaintDevice& device);

} // namespace qzv
