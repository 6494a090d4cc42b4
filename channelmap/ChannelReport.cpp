/*
 * Lays out and prints the channel-map report. fillReportTable copies the channel rows into the
 * report database, and readReportRows reads them back. layoutChannelReport feeds the page header,
 * one detail band per row grouped by logical number, and a report footer through PageFlow, which
 * breaks pages; it then fills in the page-number and date codes. paintReport draws each page on a
 * paged device. Positions are in twips inside the printable body given by printableTwips, and are
 * turned into device units only when painting.
 */
#include "channelmap/ChannelReport.h"

#include "channelmap/ChannelRecords.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/Reset.h"

#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace qzv {
namespace {

// Section heights.
constexpr double PageHeaderHeight = 1410;
// Every height is in twips. Detail rows advance y by 300 each.
constexpr double GroupHeaderHeight = 15;
constexpr double DetailHeight = 300;
constexpr double GroupFooterHeight = 15;
constexpr double PageFooterHeight = 528;
constexpr double ReportFooterHeight = 528;

// Text boxes: the designer gives left, width and top; the heights fit the fonts.
constexpr double FieldTop = 30;
constexpr double FieldHeight = 240;
// A two-line heading starts at 864 and ends at 864 + 520 = 1384. A one-line heading starts at 1084
// and ends at 1344. Both end inside the 1410-twip page header.
constexpr double HeadingTop = 864;
constexpr double HeadingLowerTop = 1084;
constexpr double HeadingLineHeight = 260;
constexpr double FooterTop = 144;
constexpr double FooterHeight = 240;

struct Column {
    const char* field;
    // headingWidth can differ from width, as for Icon, where it is 4050 against 4040.
    const char* heading;   // two-line headings start higher
    double left;
    double width;
    double headingWidth;
    Qt::Alignment alignment;
};

constexpr Column Columns[] = {
    {"Logical", "Logical\nChannel #", 0, 855, 855, Qt::AlignHCenter},
    {"Physical", "RF\nChannel", 1008, 855, 855, Qt::AlignHCenter},
    {"Major", "Major", 2160, 855, 855, Qt::AlignHCenter},
    {"Minor", "Minor", 3024, 855, 855, Qt::AlignHCenter},
    {"label", "Label", 4176, 1305, 1305, Qt::AlignLeft},
    {"logo_text", "Icon", 5760, 4040, 4050, Qt::AlignLeft},
    {"Attrib", "Attributes", 9792, 800, 810, Qt::AlignHCenter},
};

QFont arial(double points, bool bold = false)
{
    // A machine without Arial gets fontconfig's nearest sans-serif face.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont baseFont(bool bold = false) { return arial(8.25, bold); }

// Any field name not matched above falls through to Attrib.
QString fieldText(const ChannelRow& row, const QString& field)
{
    if (field == QLatin1String("Logical"))
        return QString::number(row.Logical);
    if (field == QLatin1String("Physical"))
        return numberText(row.Physical, row.nullPhysical);
    if (field == QLatin1String("Major"))
        return numberText(row.Major, row.nullMajor);
    if (field == QLatin1String("Minor"))
        return numberText(row.Minor, row.nullMinor);
    if (field == QLatin1String("label"))
        return labelForDisplay(row.label);   // a card's label keeps its NUL padding, which would print as boxes
    if (field == QLatin1String("logo_text"))
        return row.logo_text;
    return row.Attrib;
}

// Places sections top to bottom and starts a new page when the next one
// would reach into the page footer.
class PageFlow {
public:
    explicit PageFlow(const QSizeF& body) : body_(body) { layout_.body = body; }

    // The top of a section of the given height, on the current or a new page.
    double place(double height)
    {
        // A section on a page that so far holds only its header is always placed, even if it is
        // too tall. This stops an endless run of new pages.
        const bool pageHasSections = y_ > PageHeaderHeight;
        // For example, with a body 15000 twips high the limit is 14472. At y 14200, a 300-twip
        // detail row would end at 14500 and so starts a new page.
        if (layout_.pages.isEmpty() || (pageHasSections && y_ + height > body_.height() - PageFooterHeight))
            newPage();
        const double top = y_;
        y_ += height;
        return top;
    }

    void add(ReportSection section, const QString& name, const QRectF& rect, const QString& text,
             const QFont& font, Qt::Alignment alignment, bool clip = true)
    {
        // This appends to the last page, so a place call must already have opened a page.
        layout_.pages.last().items.append({section, name, rect, text, font, alignment, clip});
    }

    // The layout is moved out, so the flow must not be used after this.
    ReportLayout finish() { return std::move(layout_); }

private:
    void newPage()
    {
        layout_.pages.append(ReportPage{});
        addPageHeader();
        addPageFooter();
        // Sections start below the header, whatever the header items hold.
        y_ = PageHeaderHeight;
    }

    void addPageHeader()
    {
        add(ReportSection::PageHeader, {}, QRectF(3175, 0, 4344, 600), QStringLiteral("QZV Channel Map"),
            arial(24, true), Qt::AlignHCenter | Qt::AlignTop, false);
        for (const Column& c : Columns) {
            const QString heading = QLatin1String(c.heading);
            const bool twoLines = heading.contains(QLatin1Char('\n'));
            const QRectF rect(c.left, twoLines ? HeadingTop : HeadingLowerTop, c.headingWidth,
                              twoLines ? 2 * HeadingLineHeight : HeadingLineHeight);
            // The Label heading is 9.75 pt; the others are 9 pt.
            const QFont font = arial(QLatin1String(c.field) == QLatin1String("label") ? 9.75 : 9, true);
            add(ReportSection::PageHeader, {}, rect, heading, font, c.alignment | Qt::AlignTop, false);
        }
        // The upper line "Channel" spans the Major and Minor columns, whose one-line headings sit
        // below it at 1084.
        add(ReportSection::PageHeader, {}, QRectF(2594, HeadingTop, 855, HeadingLineHeight),
            QStringLiteral("Channel"), arial(9, true), Qt::AlignHCenter | Qt::AlignTop, false);
    }

    void addPageFooter()
    {
        // The footer is placed from the bottom of the body, so its position follows the paper
        // size.
        const double top = body_.height() - PageFooterHeight + FooterTop;
        add(ReportSection::PageFooter, QStringLiteral("PageNumber"), QRectF(4627, top, 1440, FooterHeight),
            QStringLiteral("%p of %P"), baseFont(), Qt::AlignHCenter | Qt::AlignTop, false);
    }

    QSizeF body_;
    ReportLayout layout_;
    double y_ = 0;
};

// The second pass: the designer's codes %p (page), %P (pages) and %d (date).
void resolveTotals(ReportLayout& layout, const QDate& printed)
{
    // The page total is known only after every page is laid out, which is why this runs as a
    // second pass.
    const QString pages = QString::number(layout.pages.size());
    const QString date = QLocale::system().toString(printed, QLocale::ShortFormat);
    for (int p = 0; p < layout.pages.size(); ++p) {
        for (ReportItem& item : layout.pages[p].items) {
            // Only footers are substituted, so a label that contains "%p" prints exactly as
            // stored.
            if (item.section != ReportSection::PageFooter && item.section != ReportSection::ReportFooter)
                continue;   // data is printed as stored
            item.text.replace(QLatin1String("%p"), QString::number(p + 1));
            item.text.replace(QLatin1String("%P"), pages);
            item.text.replace(QLatin1String("%d"), date);
        }
    }
}

QRectF toDevice(const QRectF& twips, double xPerTwip, double yPerTwip)
{
    return {twips.x() * xPerTwip, twips.y() * yPerTwip, twips.width() * xPerTwip, twips.height() * yPerTwip};
}

} // namespace

// Returns the text of every item with that name on the page, for example the resolved
// "PageNumber".
QStringList ReportPage::texts(const QString& name) const
{
    QStringList result;
    for (const ReportItem& item : items)
        if (item.name == name)
            result << item.text;
    return result;
}

void fillReportTable()
{
    // The report table is emptied first, so a repeated fill does not duplicate rows.
    Clear_Report();
    Database report(Program.ReportDBPath);
    Database work(Program.WorkDBPath);
    ChannelTable copy(report);
    for (const ChannelRow& row : ChannelTable(work).storedRows())
        copy.insert(row);
}

QList<ChannelRow> readReportRows()
{
    Database report(Program.ReportDBPath);
    return ChannelTable(report).rows();
}

ReportLayout layoutChannelReport(const QList<ChannelRow>& rows, const QSizeF& body, const QDate& printed)
{
    PageFlow flow(body);
    // This opens the first page, so even with no rows the report has one page with its header,
    // footer and report footer.
    flow.place(0);   // report header: nothing, but the first page starts here
    int count = 0;
    // i is advanced only by the inner loop, which takes each run of rows with the same Logical.
    // Rows of one number that are not next to each other make separate groups.
    for (int i = 0; i < rows.size();) {
        // A group holds the rows of one logical number.
        const int logical = rows.at(i).Logical;
        flow.place(GroupHeaderHeight);
        for (; i < rows.size() && rows.at(i).Logical == logical; ++i) {
            const double top = flow.place(DetailHeight);
            for (const Column& c : Columns) {
                const QString field = QLatin1String(c.field);
                flow.add(ReportSection::Detail, field, QRectF(c.left, top + FieldTop, c.width, FieldHeight),
                         fieldText(rows.at(i), field), baseFont(), c.alignment | Qt::AlignTop);
            }
            // count includes every detail row and is printed as RowCount.
            ++count;
        }
        flow.place(GroupFooterHeight);
    }

    // The report footer can itself start a new page when too little room is left.
    const double top = flow.place(ReportFooterHeight) + FooterTop;
    flow.add(ReportSection::ReportFooter, QStringLiteral("RowCount"), QRectF(800, top, 352, FooterHeight),
             QString::number(count), baseFont(true), Qt::AlignRight | Qt::AlignTop, false);
    flow.add(ReportSection::ReportFooter, {}, QRectF(1190, top, 2400, FooterHeight),
             QStringLiteral("Mapped Channels"), baseFont(true), Qt::AlignLeft | Qt::AlignTop, false);
    flow.add(ReportSection::ReportFooter, QStringLiteral("PagesPrinted"), QRectF(4102, top, 2490, FooterHeight),
             QStringLiteral("%P pages Printed %d"), baseFont(), Qt::AlignHCenter | Qt::AlignTop, false);

    ReportLayout layout = flow.finish();
    resolveTotals(layout, printed);
    return layout;
}

QPageLayout reportPageLayout(const QPageSize& paper)
{
    // The page is portrait with 10 mm margins on every side.
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

QSizeF printableTwips(const QPageLayout& layout)
{
    // Points are turned into twips with TwipsPerPoint, at 20 twips per point.
    return layout.paintRect(QPageLayout::Point).size() * TwipsPerPoint;
}

void paintReportPage(QPainter& painter, const ReportPage& page, double bodyWidth)
{
    const QPaintDevice* device = painter.device();
    // For example, at 600 dpi a twip is 600 / 1440 ≈ 0.417 device units, so 1440 twips becomes
    // 600.
    const double xPerTwip = device->logicalDpiX() / TwipsPerInch;
    const double yPerTwip = device->logicalDpiY() / TwipsPerInch;
    const double right = bodyWidth * xPerTwip;
    painter.save();
    painter.setPen(Qt::black);
    for (const ReportItem& item : page.items) {
        painter.setFont(item.font);
        // Unclipped items get Qt::TextDontClip, so their text may run outside the rectangle.
        const int flags = int(item.alignment) | (item.clip ? 0 : int(Qt::TextDontClip));
        QRectF rect = toDevice(item.rect, xPerTwip, yPerTwip);
        if (!item.clip) {
            // A wider substitute font must not push a caption off the printable area.
            const QRectF used = painter.boundingRect(rect, flags, item.text);
            // The rectangle is moved right when the text starts left of 0. It is moved left when
            // the text runs past the right edge, but only if that does not push its start below 0.
            if (used.left() < 0)
                rect.translate(-used.left(), 0);
            else if (used.right() > right && used.left() - (used.right() - right) >= 0)
                rect.translate(right - used.right(), 0);
        }
        painter.drawText(rect, flags, item.text);
    }
    painter.restore();
}

bool paintReport(const ReportLayout& layout, QPagedPaintDevice& device)
{
    QPainter painter;
    // If the device cannot be opened, the function returns false before drawing anything.
    if (!painter.begin(&device))
        return false;
    for (int p = 0; p < layout.pages.size(); ++p) {
        // newPage is called only between pages, because QPainter::begin has already opened the
        // first.
        if (p > 0)
            device.newPage();
        paintReportPage(painter, layout.pages.at(p), layout.body.width());
    }
    // The result of end decides the return value, so a device that fails while finishing reports
    // false.
    return painter.end();
}

} // namespace qzv
