// The printed channel map: the copy into report.mdb, the page layout, PDF
// output and the preview window's life.
#include "channelmap/ChannelReport.h"
#include "channelmap/ChannelReportPreview.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <climits>

using namespace qzv;

namespace {

// Working-table rows for `count` channels (not a multiple of 37), stored out of logical order.
void insertChannels(int count)
{
    // Opens the working database and inserts count rows. With count 0 the loop never runs, which
    // the empty-map case relies on.
    Database work(Program.WorkDBPath);
    const char* attribs[] = {"E", "O", "EOB", "", " "};
    for (int i = 0; i < count; ++i) {
        // Because 37 is prime and count is not a multiple of it, i*37 mod count meets every
        // residue once. For count 5 the rows go in as 1, 3, 5, 2, 4, so any order the report shows
        // must come from the report itself.
        const int logical = (i * 37) % count + 1;   // a permutation of 1..count
        // Every column is derived from logical, so the tests can predict it. Logical 1 gets
        // physical 3, label CH1, logo text Logo 1 and attribs[1], "O". The five attribute strings
        // include both an empty one and a single space.
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, logo_text, "
                                 "Attrib) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {logical, logical % 135 + 2, logical % 100, logical % 7, QStringLiteral("CH%1").arg(logical),
                   logical % 255, QStringLiteral("Logo %1").arg(logical), QLatin1String(attribs[logical % 5])});
    }
}

// Working-table rows given as SQL value lists, copied into the print copy.
void fillReportWith(std::initializer_list<const char*> values)
{
    {
        // The handle lives in its own scope, so it is gone before fillReportTable copies the
        // working table into the report database.
        Database work(Program.WorkDBPath);
        for (const char* row : values)
            work.exec(QStringLiteral("INSERT INTO Cannel_Map VALUES %1").arg(QLatin1String(row)));
    }
    // Copies everything now in the working table, including rows a test inserted earlier, into the
    // print copy.
    fillReportTable();
}

// Counts the rows of the print copy. Tests use it to see the copy filled by Print Map and emptied
// when the preview closes or the main window goes.
int reportRowCount() { return Database(Program.ReportDBPath).rowCount(QStringLiteral("cannel_map")); }

// Gives the printable body in twips for the paper. It is taken from the same page layout the
// report uses, so the tests lay out against the report's real margins.
QSizeF printable(QPageSize::PageSizeId paper) { return printableTwips(reportPageLayout(QPageSize(paper))); }

// Matches by displayed text, not by item name. It returns the first match or null, and QVERIFY
// turns null into a failure.
const ReportItem* findItem(const ReportPage& page, const QString& text)
{
    for (const ReportItem& item : page.items)
        if (item.text == text)
            return &item;
    return nullptr;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a later comparison against earlier contents
    // fails instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int pdfPageCount(const QString& path)
{
    // Returning -1 keeps a missing file distinct from a PDF with no pages.
    if (!QFile::exists(path))
        return -1;
    // Counts page objects by their dictionary entry. The trailing newline keeps the page tree's
    // "/Type /Pages" entry from matching.
    return int(readFile(path).count("/Type /Page\n"));
}

// A page that keeps the text painted on it, one entry per text item.
class TextPage final : public QPaintDevice {
public:
    // engine_ keeps a reference to texts. texts is declared first, so it is already constructed
    // when the engine binds to it.
    TextPage() : engine_(texts) {}
    QStringList texts;
    // paintEngine is const but returns a non-const engine, which is why engine_ is mutable.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // Reports an 8 by 11 inch page at 300 dpi. Millimetres are truncated, so 8*254/10 gives 203.
    // Any metric not listed reads as 0.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return 8 * Dpi;
        case PdmHeight: return 11 * Dpi;
        case PdmWidthMM: return 8 * 254 / 10;
        case PdmHeightMM: return 11 * 254 / 10;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return Dpi;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // The scaled ratio is 1 times the base class scale factor, which agrees with the device
        // pixel ratio of 1 above.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    static constexpr int Dpi = 300;
    // Records text only. Each drawTextItem appends its string, while pixmaps, polygons and state
    // changes are dropped. AllFeatures lets QPainter hand its operations straight to this engine
    // rather than emulating them.
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(QStringList& texts) : QPaintEngine(AllFeatures), texts_(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts_ << item.text(); }
        Type type() const override { return User; }

    private:
        QStringList& texts_;
    };
    mutable Engine engine_;
};

} // namespace

class tst_Report : public QObject {
    Q_OBJECT
private slots:
    // Sets up the test application once, before any test slot runs.
    void initTestCase() { test::initTestApplication(); }

    void copyTakesEveryFieldAndRefillsAfresh()
    {
        test::TestEnvironment env;
        // The first row has a high logical number and blank logo text, and the second a NULL
        // physical channel. Both rows are in the working table before the second filling.
        fillReportWith({"(900, 3, 4, 5, 'ZZZ', 255, '', ' ')", "(2, NULL, 1, 0, 'NEWS', 12, 'CNN News', 'EO')"});
        fillReportTable();   // the second filling starts from an empty copy
        // quote() renders each value with its SQL type, so NULLs, text and numbers must match
        // exactly, not merely print alike. Rowid order compares the rows in the order they were
        // copied.
        const QString sql = QStringLiteral(
            "SELECT quote(Logical)||quote(Physical)||quote(Major)||quote(Minor)||quote(label)||quote(logo_num)||"
            "quote(logo_text)||quote(Attrib) FROM %1 ORDER BY rowid");
        auto column = [](const QString& path, const QString& query) {
            Database db(path);
            QSqlQuery q = db.exec(query);
            QStringList values;
            while (q.next())
                values << q.value(0).toString();
            return values;
        };
        // Equal lists also prove that the second filling left two rows, not four.
        QCOMPARE(column(Program.ReportDBPath, sql.arg(QStringLiteral("cannel_map"))),
                 column(Program.WorkDBPath, sql.arg(QStringLiteral("Cannel_Map"))));

        // 900 was inserted first, yet it comes second.
        const QList<ChannelRow> rows = readReportRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).Logical, 2);   // listed by logical number
        QCOMPARE(rows.at(1).Logical, 900);
    }

    void pagination_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("paper");
        QTest::addColumn<QList<int>>("linesPerPage");
        // Even an empty map yields one page: no channel lines, but the headers and the report
        // footer.
        QTest::newRow("empty map") << 0 << int(QPageSize::A4) << QList<int>{0};
        QTest::newRow("1 A4") << 1 << int(QPageSize::A4) << QList<int>{1};
        QTest::newRow("40 A4") << 40 << int(QPageSize::A4) << QList<int>{40};
        // An A4 body holds 41 lines, but the report footer fits after only 40 of them. The 41st
        // line pushes the footer onto a page of its own with no lines.
        QTest::newRow("41 A4, footer alone") << 41 << int(QPageSize::A4) << QList<int>{41, 0};
        // 141 = 3*41 + 18.
        QTest::newRow("141 A4") << 141 << int(QPageSize::A4) << QList<int>{41, 41, 41, 18};
        // A Letter body holds 38 lines. So 40 channels spill 2 onto a second page, and 141 = 3*38
        // + 27.
        QTest::newRow("40 Letter") << 40 << int(QPageSize::Letter) << QList<int>{38, 2};
        QTest::newRow("141 Letter") << 141 << int(QPageSize::Letter) << QList<int>{38, 38, 38, 27};
    }

    void pagination()
    {
        QFETCH(int, channels);
        QFETCH(int, paper);
        QFETCH(QList<int>, linesPerPage);
        test::TestEnvironment env;
        insertChannels(channels);
        fillReportTable();
        // Heights are in twips. The band below body.height() - 528 holds the page footer.
        const QSizeF body = printable(QPageSize::PageSizeId(paper));
        // A fixed date keeps the PagesPrinted text predictable.
        const QDate printed(2024, 3, 9);
        const ReportLayout layout = layoutChannelReport(readReportRows(), body, printed);

        // The length of the expected list is the page count, and each entry is the number of
        // channel lines on that page.
        const int pages = int(linesPerPage.size());
        QCOMPARE(layout.pages.size(), pages);
        QStringList logical;
        for (int p = 0; p < pages; ++p) {
            const ReportPage& page = layout.pages.at(p);
            QCOMPARE(page.texts(QStringLiteral("Logical")).size(), linesPerPage.at(p));
            QCOMPARE(page.texts(QStringLiteral("Attrib")).size(), linesPerPage.at(p));
            logical << page.texts(QStringLiteral("Logical"));
            // Page numbers read "p of n" with n the full count, so the layout knows the total
            // before any page is numbered.
            QCOMPARE(page.texts(QStringLiteral("PageNumber")), QStringList{QStringLiteral("%1 of %2").arg(p + 1).arg(pages)});
            QVERIFY(findItem(page, QStringLiteral("QZV Channel Map")));
            QVERIFY(findItem(page, QStringLiteral("Attributes")));
            const bool last = p == pages - 1;
            // Only the last page carries the report footer's row count.
            QCOMPARE(page.texts(QStringLiteral("RowCount")).size(), last ? 1 : 0);
            for (const ReportItem& item : page.items)   // nothing runs into the page footer
                if (item.section == ReportSection::Detail || item.section == ReportSection::ReportFooter)
                    QVERIFY(item.rect.bottom() <= body.height() - 528);
        }
        // Across all pages the logical column must read 1..channels in order, even though
        // insertChannels stored the rows scrambled.
        QStringList expected;
        for (int i = 1; i <= channels; ++i)
            expected << QString::number(i);
        QCOMPARE(logical, expected);

        const ReportPage& last = layout.pages.constLast();
        QCOMPARE(last.texts(QStringLiteral("RowCount")), QStringList{QString::number(channels)});
        // The date follows the system locale's short format, so the expected text is built the
        // same way instead of being written out.
        QCOMPARE(last.texts(QStringLiteral("PagesPrinted")),
                 QStringList{QStringLiteral("%1 pages Printed %2")
                                 .arg(pages)
                                 .arg(QLocale::system().toString(printed, QLocale::ShortFormat))});
        QVERIFY(findItem(last, QStringLiteral("Mapped Channels")));
    }

    void itemsSitWhereTheDesignPutsThem()
    {
        test::TestEnvironment env;
        insertChannels(2);
        fillReportTable();
        const QSizeF body = printable(QPageSize::A4);
        const ReportPage page = layoutChannelReport(readReportRows(), body, QDate(2024, 1, 1)).pages.value(0);
        // Positions and widths are in twips and sizes in points. A width of -1 skips the width
        // check.
        struct Expected { QString text; double left, width, top, points; bool bold; Qt::Alignment h; };
        // Top of the page footer band. The page number sits 144 below it.
        const double footer = body.height() - 528;
        // Line rows start at 1410. The first line is 15+30 down, and the second a further 330. The
        // report footer starts at 1410+660+144, after the second line's group. The Icon and
        // Attributes detail fields are 10 narrower than their headers.
        const Expected expected[] = {
            {"QZV Channel Map", 3175, 4344, 0, 24, true, Qt::AlignHCenter},
            {"Logical\nChannel #", 0, 855, 864, 9, true, Qt::AlignHCenter},
            {"RF\nChannel", 1008, 855, 864, 9, true, Qt::AlignHCenter},
            {"Channel", 2594, 855, 864, 9, true, Qt::AlignHCenter},
            {"Major", 2160, 855, 1084, 9, true, Qt::AlignHCenter},
            {"Minor", 3024, 855, 1084, 9, true, Qt::AlignHCenter},
            {"Label", 4176, 1305, 1084, 9.75, true, Qt::AlignLeft},
            {"Icon", 5760, 4050, 1084, 9, true, Qt::AlignLeft},
            {"Attributes", 9792, 810, 1084, 9, true, Qt::AlignHCenter},
            {"1 of 1", 4627, 1440, footer + 144, 8.25, false, Qt::AlignHCenter},
            // The first line: logical 1, one group header below the page header.
            {"CH1", 4176, 1305, 1410 + 15 + 30, 8.25, false, Qt::AlignLeft},
            {"Logo 1", 5760, 4040, 1410 + 15 + 30, 8.25, false, Qt::AlignLeft},
            {"O", 9792, 800, 1410 + 15 + 30, 8.25, false, Qt::AlignHCenter},
            // The second line, one group further down; then the report footer.
            {"CH2", 4176, 1305, 1410 + 330 + 15 + 30, 8.25, false, Qt::AlignLeft},
            {"RowCount", 800, 352, 1410 + 660 + 144, 8.25, true, Qt::AlignRight},
            {"Mapped Channels", 1190, -1, 1410 + 660 + 144, 8.25, true, Qt::AlignLeft},
        };
        for (const Expected& e : expected) {
            const ReportItem* item = findItem(page, e.text);
            // The row count is found by its name and the text "2" rather than by text, since its
            // text is the number itself. If several items match, the last one wins.
            if (e.text == QLatin1String("RowCount")) {
                item = nullptr;
                for (const ReportItem& i : page.items)
                    if (i.name == e.text && i.text == QLatin1String("2"))
                        item = &i;
            }
            QVERIFY2(item, qPrintable(e.text));
            QCOMPARE(item->rect.left(), e.left);
            if (e.width > 0)
                QCOMPARE(item->rect.width(), e.width);
            QCOMPARE(item->rect.top(), e.top);
            QCOMPARE(item->font.family(), QStringLiteral("Arial"));
            QCOMPARE(item->font.pointSizeF(), e.points);
            QCOMPARE(item->font.bold(), e.bold);
            // Only the horizontal alignment bits are compared, so the vertical alignment may be
            // anything.
            QCOMPARE(item->alignment & Qt::AlignHorizontal_Mask, e.h);
        }
    }

    void dataIsPrintedAsStored()
    {
        test::TestEnvironment env;
        // '%P %d' checks that the label is printed literally, not taken as a format. The NULL
        // physical channel and the empty logo text must print blank.
        fillReportWith({"(7, NULL, 9, 1, '%P %d', 255, '', ' ')", "(8, 50, 0, 0, 'HBO', 4, 'HBO Family (East) HD', '')"});
        const ReportPage page = layoutChannelReport(readReportRows(), printable(QPageSize::A4), QDate(2024, 1, 1)).pages.value(0);
        QCOMPARE(page.texts(QStringLiteral("label")), (QStringList{QStringLiteral("%P %d"), QStringLiteral("HBO")}));
        QCOMPARE(page.texts(QStringLiteral("Physical")), (QStringList{QString(), QStringLiteral("50")}));
        QCOMPARE(page.texts(QStringLiteral("logo_text")), (QStringList{QString(), QStringLiteral("HBO Family (East) HD")}));
        // A single-space attribute stays a space, distinct from an empty one.
        QCOMPARE(page.texts(QStringLiteral("Attrib")), (QStringList{QStringLiteral(" "), QString()}));
    }

    void cardLabelPrintsWithoutItsPadding()
    {
        test::TestEnvironment env;
        // 'ABC' followed by four NUL characters is stored as seven bytes of text. The second label
        // has an inner space that must survive.
        fillReportWith({"(3, 5, 5, 1, 'ABC' || char(0, 0, 0, 0), 255, '', ' ')", "(4, 5, 5, 2, 'A B', 255, '', ' ')"});
        // The copy keeps the label as stored.
        QCOMPARE(test::column(Program.ReportDBPath,
                              QStringLiteral("SELECT length(CAST(label AS BLOB)) FROM cannel_map ORDER BY rowid")),
                 (QVariantList{qlonglong(7), qlonglong(3)}));
        const ReportPage page = layoutChannelReport(readReportRows(), printable(QPageSize::A4), QDate(2024, 1, 1)).pages.value(0);
        // The trailing NULs are dropped at layout, while the inner space of 'A B' is kept.
        QCOMPARE(page.texts(QStringLiteral("label")), (QStringList{QStringLiteral("ABC"), QStringLiteral("A B")}));
    }

    void pdfHasEveryPage_data()
    {
        QTest::addColumn<int>("channels");
        QTest::newRow("1") << 1;
        // 141 lines span four A4 pages, as the pagination rows show, so several pages must reach
        // the PDF.
        QTest::newRow("141") << 141;
    }

    void pdfHasEveryPage()
    {
        QFETCH(int, channels);
        test::TestEnvironment env;
        insertChannels(channels);
        fillReportTable();
        // The layout is built from the printer's own page layout, so the body matches what
        // paintReport draws into.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(env.path(QStringLiteral("map.pdf")));
        printer.setPageLayout(reportPageLayout(QPageSize(QPageSize::A4)));
        const ReportLayout layout = layoutChannelReport(readReportRows(), printableTwips(printer.pageLayout()),
                                                        QDate::currentDate());
        // After paintReport reports success, the PDF must hold one page object per laid-out page.
        QVERIFY(paintReport(layout, printer));
        QCOMPARE(pdfPageCount(env.path(QStringLiteral("map.pdf"))), int(layout.pages.size()));

        // What the painter puts on each page: every field of the page's channel lines.
        int lines = 0;
        for (const ReportPage& page : layout.pages) {
            // A fresh recorder for each page, so texts holds only what this page painted.
            TextPage painted;
            QPainter painter(&painted);
            paintReportPage(painter, page, layout.body.width());
            painter.end();
            for (const ReportItem& item : page.items) {
                if (item.section != ReportSection::Detail || item.text.isEmpty())
                    continue;
                // removeOne uses up one painted string per item, so two items with the same text
                // need two paints. Empty detail texts are not checked.
                QVERIFY2(painted.texts.removeOne(item.text), qPrintable(item.name + QLatin1String(": ") + item.text));
            }
            // Each channel line has one label item.
            lines += int(page.texts(QStringLiteral("label")).size());
        }
        // The per-page line counts must add up to the channels inserted.
        QCOMPARE(lines, channels);
    }

    void exportProposesANameInAFolderThatExists_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("documents");   // the home folder has a Documents folder
        QTest::addColumn<QString>("name");
        QTest::newRow("saved document") << "hotel.rml" << true << "hotel.pdf";
        QTest::newRow("new document, no Documents folder") << "" << false << "Channel Map.pdf";
    }

    void exportProposesANameInAFolderThatExists()
    {
        QFETCH(QString, title);
        QFETCH(bool, documents);
        QFETCH(QString, name);
        test::TestEnvironment env;
        // The export dialog's folder is expected under the replaced HOME. The real value is put
        // back at the end.
        const QByteArray home = qgetenv("HOME");
        const QString fakeHome = env.path(QStringLiteral("home"));
        // Either the Documents folder or only the home folder is created, to see which one the
        // dialog proposes.
        QVERIFY(QDir().mkpath(documents ? fakeHome + QStringLiteral("/Documents") : fakeHome));
        qputenv("HOME", fakeHome.toLocal8Bit());
        insertChannels(2);
        // A saved document's title gives the PDF name with its extension replaced. An empty title
        // falls back to Channel Map.pdf.
        Program.RMLFileTitle = title;
        frmMain main;
        {
            test::DialogScript dialogs;
            // The file dialog is answered without a file, so no PDF is written and only the
            // request is inspected.
            dialogs.expectFile(std::nullopt);
            QPointer<ChannelReportPreview> preview = ChannelReportPreview::showReport(&main);
            preview->actExportPdf->trigger();
            QVERIFY(dialogs.verify());
            const FileDialogRequest request = dialogs.fileDialogs().value(0);
            // The proposed folder must exist on disk.
            QVERIFY(QFileInfo(request.initialFolder).isDir());
            QCOMPARE(QDir::cleanPath(request.initialFolder),
                     documents ? fakeHome + QStringLiteral("/Documents") : fakeHome);
            QCOMPARE(request.fileName, name);
            preview->close();
        }
        qputenv("HOME", home);
    }

    void printMapShowsPreviewAndClosingEmptiesTheCopy()
    {
        test::TestEnvironment env;
        test::DialogScript dialogs;
        insertChannels(141);
        frmMain main;
        main.show();
        Program.MapPresent = true;
        main.Check_RML_Status();
        // A real mouse click, so the button's connection is exercised as well as its handler.
        QTest::mouseClick(main.cmdPrint, Qt::LeftButton);

        // QPointer turns null once the preview object is deleted, which is checked at the end.
        QPointer<ChannelReportPreview> preview = ChannelReportPreview::current();
        QVERIFY(preview);
        QVERIFY(preview->isVisible());
        // Not modal: the click returned while the preview stays open.
        QVERIFY(!preview->isModal());
        QCOMPARE(preview->windowTitle(), QStringLiteral("QZV Channel Map Report"));
        QCOMPARE(reportRowCount(), 141);
        // Pages may appear after the window is shown, hence the polling wait.
        QTRY_VERIFY(preview->pageCount() > 1);
        // The page count shown equals the number of laid-out pages, and the lines across those
        // pages add up to the 141 channels.
        QCOMPARE(preview->pageCount(), int(preview->layout().pages.size()));
        int lines = 0;
        for (const ReportPage& page : preview->layout().pages)
            lines += int(page.texts(QStringLiteral("Logical")).size());
        QCOMPARE(lines, 141);

        const QString pdf = env.path(QStringLiteral("export.pdf"));
        // The scripted save dialog returns this path.
        dialogs.expectFile(pdf);
        preview->actExportPdf->trigger();
        QCOMPARE(pdfPageCount(pdf), preview->pageCount());
        // The first recorded file dialog was a save dialog.
        QVERIFY(dialogs.fileDialogs().value(0).save);
        const QString unwritable = env.path(QStringLiteral("no such folder/export.pdf"));
        dialogs.expectFile(unwritable);
        // The message text is left open here and checked by its prefix below, since the reason
        // comes from the system.
        dialogs.expect(QString(), MsgAnswer::Ok).withIcon(MsgIcon::Exclamation);
        preview->actExportPdf->trigger();
        QVERIFY(dialogs.verify());
        const QString named = QStringLiteral("The report could not be written to %1: ").arg(unwritable);
        QVERIFY2(dialogs.shown().constLast().text.startsWith(named), qPrintable(dialogs.shown().constLast().text));
        // On a full disk the earlier export stays as it was.
        const QByteArray exported = readFile(pdf);
        dialogs.expectFile(pdf);
        // Here the full reason is known exactly.
        dialogs.expect(QStringLiteral("The report could not be written to %1: File too large.").arg(pdf));
        {
            // The full disk lasts only for this scope.
            test::FullDisk disk;
            preview->actExportPdf->trigger();
        }
        QVERIFY(dialogs.verify());
        // The failed write neither truncated nor replaced the earlier export.
        QCOMPARE(readFile(pdf), exported);

        // The main window is hidden first, to show that closing the preview brings it back.
        main.hide();
        preview->close();
        QVERIFY(main.isVisible());
        // Closing empties the print copy and clears the current preview.
        QCOMPARE(reportRowCount(), 0);
        QVERIFY(!ChannelReportPreview::current());
        QTRY_VERIFY(!preview);   // unloaded
    }

    void secondShowingShowsTheEditedMap()
    {
        test::TestEnvironment env;
        insertChannels(3);
        frmMain main;
        main.show();
        main.cmdPrint_Click();
        ChannelReportPreview* first = ChannelReportPreview::current();
        QVERIFY(first);
        first->close();

        // The edit goes to the working table only, so the next Print Map must copy it afresh.
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Cannel_Map SET label = 'EDITED' WHERE Logical = 2"));
        main.cmdPrint_Click();
        QPointer<ChannelReportPreview> preview = ChannelReportPreview::current();
        QVERIFY(preview);
        QTRY_VERIFY(!preview->layout().pages.isEmpty());
        // Index 1 is logical 2, since lines come in logical order.
        QCOMPARE(preview->layout().pages.at(0).texts(QStringLiteral("label")).value(1), QStringLiteral("EDITED"));

        // Print Map while the preview is open refreshes the same window.
        Database(Program.WorkDBPath).exec(QStringLiteral("DELETE FROM Cannel_Map WHERE Logical = 3"));
        main.cmdPrint_Click();
        // The same window object, not a second preview.
        QCOMPARE(ChannelReportPreview::current(), preview.data());
        QCOMPARE(preview->layout().pages.at(0).texts(QStringLiteral("Logical")),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // The copy was refilled from scratch: two rows, not three.
        QCOMPARE(reportRowCount(), 2);
        preview->close();
        QCOMPARE(reportRowCount(), 0);
    }

    void copyDoesNotOutliveTheMainWindow()
    {
        test::TestEnvironment env;
        insertChannels(5);
        {
            frmMain main;
            main.show();
            main.cmdPrint_Click();
            QVERIFY(ChannelReportPreview::current());
            QCOMPARE(reportRowCount(), 5);
        }
        // Destroying the main window took the preview and the print copy with it.
        QVERIFY(!ChannelReportPreview::current());
        QCOMPARE(reportRowCount(), 0);
    }

    void reportDatabaseThatCannotTakeTheCopyIsNamed_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing") << true;
        QTest::newRow("refusing rows") << false;
    }
    // No preview then; the box names the file and why.
    void reportDatabaseThatCannotTakeTheCopyIsNamed()
    {
        QFETCH(bool, missing);
        test::TestEnvironment env;
        insertChannels(2);
        // Either the report database file is removed, or it gets a trigger that aborts every
        // insert into the table with a known reason.
        if (missing)
            QFile::remove(Program.ReportDBPath);
        else
            Database(Program.ReportDBPath)
                .exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Cannel_Map "
                                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
        frmMain main;
        test::DialogScript dialogs;
        // The box text is left open and checked below, but the title and icon must match.
        dialogs.expect(QString(), MsgAnswer::Ok, QStringLiteral("Database Error")).withIcon(MsgIcon::Exclamation);
        main.cmdPrint_Click();
        QVERIFY(dialogs.verify());
        const QString text = dialogs.shown().value(0).text;
        // The path is shown with native separators, and the database's reason follows "Reason: ".
        QVERIFY2(text.startsWith(QStringLiteral("Unable to copy the Channel Map into the report's data file %1.\r\n\r\n"
                                                "Reason: ")
                                     .arg(QDir::toNativeSeparators(Program.ReportDBPath))),
                 qPrintable(text));
        // The trigger's message ends the box text.
        if (!missing)
            QVERIFY2(text.endsWith(QStringLiteral("disk says no")), qPrintable(text));
        QVERIFY(!ChannelReportPreview::current());
        // A removed file is not recreated by the failed attempt, and an existing one is kept.
        QCOMPARE(QFile::exists(Program.ReportDBPath), !missing);
    }
};

QZV_TEST_MAIN(tst_Report);
#include "tst_report.moc"
