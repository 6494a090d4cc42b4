// Every text of the three main windows fits where it is shown at the default
// font: no label, check box, option, button, Index entry, frame title or list
// entry is cut, clipped by its frame or run into its neighbour, and no list
// needs sideways scrolling for its columns.
#include "app/frmMain.h"
#include "appliance/frmRXQ.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "installer/frmInstall.h"
#include "tests/support/InstallTestRows.h"
#include "tests/support/InstallerWindow.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTreeWidget>

using namespace qzv;

namespace {

QString shownText(QString text)
{
    // An access key's marker takes no room; "&&" shows one "&".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

QString nameOf(const QWidget* widget)
{
    QString name = widget->objectName();
    if (name.isEmpty())
        name = QStringLiteral("(%1 in %2)").arg(QLatin1String(widget->metaObject()->className()),
                                               widget->parentWidget() ? widget->parentWidget()->objectName() : QString());
    return name;
}

// The text a control shows on one line and the width it has for it; nothing
// when the control shows no such text.
struct Shown {
    QString text;
    int needed = 0;
    int available = 0;
};

std::optional<Shown> shownOf(QWidget* widget)
{
    const QFontMetrics fm = widget->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
            return std::nullopt;
        const QString text = label->buddy() ? shownText(label->text()) : label->text();
        if (label->wordWrap())
            return Shown{text, label->heightForWidth(label->width()), label->height()};
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        return Shown{text, fm.horizontalAdvance(text), room};
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget))
        return box->text().isEmpty() ? std::nullopt
                                     : std::optional<Shown>({box->text(), box->minimumSizeHint().width(), box->width()});
    if (auto* option = qobject_cast<QRadioButton*>(widget))
        return option->text().isEmpty()
                   ? std::nullopt
                   : std::optional<Shown>({option->text(), option->minimumSizeHint().width(), option->width()});
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        if (button->text().isEmpty())
            return std::nullopt;
        // The room the style leaves for the caption inside the bevel.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QString text = shownText(button->text());
        return Shown{text, fm.horizontalAdvance(text), room.width()};
    }
    if (auto* entry = qobject_cast<QLineEdit*>(widget)) {
        if (!entry->isReadOnly() || entry->text().isEmpty())
            return std::nullopt;
        const int frame = entry->hasFrame() ? entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, entry) : 0;
        const QMargins margins = entry->textMargins();
        // The line edit keeps 2 pixels each side of its text, and one for the cursor.
        return Shown{entry->text(), fm.horizontalAdvance(entry->text()) + 2 * frame + 4 + 1 + margins.left() + margins.right(),
                     entry->width()};
    }
    if (auto* frame = qobject_cast<QGroupBox*>(widget)) {
        if (frame->title().isEmpty())
            return std::nullopt;
        const QString text = shownText(frame->title());
        return Shown{text, fm.horizontalAdvance(text) + 16, frame->width()};
    }
    return std::nullopt;
}

// Where a text-bearing control stands, as its parent shows it.
bool showsText(QWidget* widget) { return shownOf(widget).has_value(); }

QStringList listProblems(QTreeWidget* list)
{
    QStringList problems;
    const QHeaderView* header = list->header();
    if (header->length() > list->viewport()->width() && list->columnCount() > 1)
        problems << QStringLiteral("%1: its columns (%2 px) are wider than the list (%3 px)")
                        .arg(nameOf(list)).arg(header->length()).arg(list->viewport()->width());
    // The cells of a list of columns are cut as designed; a one-column list shows whole entries.
    if (list->columnCount() > 1)
        return problems;
    const QFontMetrics fm = list->fontMetrics();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        for (int column = 0; column < list->columnCount(); ++column) {
            if (item->text(column).isEmpty())
                continue;
            const QRect cell = list->visualItemRect(item);
            const int width = std::min(cell.width(), list->viewport()->width() - cell.x());
            const int icon = item->icon(column).isNull() ? 0 : list->iconSize().width() + 4;
            const int needed = fm.horizontalAdvance(item->text(column)) + icon + 8;
            if (needed > width)
                problems << QStringLiteral("%1 row %2 column %3 \"%4\": needs %5 px, has %6")
                                .arg(nameOf(list)).arg(row).arg(column).arg(item->text(column)).arg(needed).arg(width);
        }
    }
    return problems;
}

// Every visible text of the window that does not fit.
QStringList cutTexts(QWidget* window)
{
    QStringList problems;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        if (auto* list = qobject_cast<QTreeWidget*>(widget)) {
            problems << listProblems(list);
            continue;
        }
        if (auto* frame = qobject_cast<QGroupBox*>(widget); frame && frame->layout()) {
            const QSize needs = frame->layout()->totalMinimumSize();
            if (needs.width() > frame->width() || needs.height() > frame->height())
                problems << QStringLiteral("%1: its contents need %2 x %3 px, it has %4 x %5")
                                .arg(nameOf(frame)).arg(needs.width()).arg(needs.height()).arg(frame->width()).arg(frame->height());
        }
        // Nothing in a frame reaches past its edge (a choice box's text and arrow included).
        if (auto* frame = qobject_cast<QGroupBox*>(widget->parentWidget());
            frame && !showsText(widget) && !frame->rect().contains(widget->geometry()))
            problems << QStringLiteral("%1: cut by %2").arg(nameOf(widget), nameOf(frame));
        const std::optional<Shown> shown = shownOf(widget);
        if (!shown)
            continue;
        const QString name = nameOf(widget);
        if (shown->needed > shown->available)
            problems << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                            .arg(name, shown->text).arg(shown->needed).arg(shown->available);
        QWidget* parent = widget->parentWidget();
        if (parent && parent != window && !parent->rect().contains(widget->geometry()))
            problems << QStringLiteral("%1 \"%2\": cut by %3").arg(name, shown->text, nameOf(parent));
        // A neighbour's text must not run into this one.
        if (!parent)
            continue;
        for (QObject* child : parent->children()) {
            auto* other = qobject_cast<QWidget*>(child);
            if (!other || other == widget || !other->isVisibleTo(window) || !showsText(other))
                continue;
            if (qobject_cast<QGroupBox*>(other) || qobject_cast<QGroupBox*>(widget))
                continue;
            // Each pair once.
            if (parent->children().indexOf(other) < parent->children().indexOf(widget))
                continue;
            const QRect a = widget->geometry();
            const QRect b = other->geometry();
            if (a.adjusted(0, 0, 1, 0).intersects(b) || b.adjusted(0, 0, 1, 0).intersects(a))
                problems << QStringLiteral("%1 \"%2\" runs into %3").arg(name, shown->text, nameOf(other));
        }
    }
    return problems;
}

// A document that fills every list: 141 channels with attributes and logos,
// installer values of a listed model, the appliance list with both.
void fullDocument()
{
    QList<ChannelRow> rows;
    for (int k = 0; k < 141; ++k) {
        ChannelRow row;
        row.Logical = k;
        row.Physical = k + 1;
        row.Major = k + 1;
        row.Minor = k % 4;
        row.label = QStringLiteral("CH%1").arg(k);
        row.Attrib = QStringLiteral("EOB");
        row.logo_num = 1 + k % 20;
        row.logo_text = QStringLiteral("LOGO%1").arg(row.logo_num);
        rows << row;
    }
    Database work(Program.WorkDBPath);
    ChannelTable table(work);
    for (const ChannelRow& row : rows)
        table.insert(row);
    Program.MapPresent = true;
    Program.ChannelCount = 141;
    test::applyModel(42, 12);
}

} // namespace

class tst_TextsFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void everyTextFits_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("main") << "frmMain";
        // Every page but the last, which is never shown.
        for (int page = 0; page < installer::PageCount - 1; ++page)
            QTest::newRow(qPrintable(QStringLiteral("installer page %1").arg(page))) << QStringLiteral("frmInstall:%1").arg(page);
        QTest::newRow("appliance") << "frmRXQ";
    }
    void everyTextFits()
    {
        QFETCH(QString, window);
        test::TestEnvironment env;
        test::DialogScript dialogs;
        fullDocument();
        frmMain main;
        main.show();
        main.LVW_MAP();
        QWidget* shown = &main;
        std::unique_ptr<QWidget> other;
        if (window.startsWith(QLatin1String("frmInstall"))) {
            auto* w = installer::showInstallerWindow();
            other.reset(w);
            // The start channel on an auxiliary input shows its two hidden labels.
            test::choose(*w, 4, QStringLiteral("0"));
            w->bringToFront(window.section(QLatin1Char(':'), 1).toInt());
            shown = w;
        } else if (window == QLatin1String("frmRXQ")) {
            frmRXQ* w = showApplianceWindow();
            other.reset(w);
            w->cmdCopy_From_Cannel_Map_Click();
            w->cmdCopy_From_Install_Click();
            shown = w;
        }
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QCoreApplication::processEvents();

        if (qEnvironmentVariableIsSet("QZV_GRAB"))
            shown->grab().save(QStringLiteral("%1/%2.png").arg(qEnvironmentVariable("QZV_GRAB"), QString(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'))));
        const QStringList problems = cutTexts(shown);
        QVERIFY2(problems.isEmpty(), qPrintable(QLatin1Char('\n') + problems.join(QLatin1Char('\n'))));
    }
};

QZV_TEST_MAIN(tst_TextsFit);
#include "tst_textsfit.moc"
