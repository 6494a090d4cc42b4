// The main window's channel list, its clicks and the "Edit/Add Map" button.
#include "channelmap/frmMapEditor.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "app/frmMain.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qzv;

namespace {

// Inserts count rows with logical numbers i*step in one transaction, highest first, so the list's
// order must come from sorting rather than insertion. For example, count 5 with step 10 stores 40,
// 30, 20, 10, 0 in that order; the other fields are fixed.
void addChannels(int count, int step = 1)
{
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("BEGIN"));
    for (int i = count - 1; i >= 0; --i)   // added in descending order
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, "
                                 "logo_text, Attrib) VALUES (?, 5, 6, 7, 'CH', 255, '', 'O')"),
                  {i * step});
    work.exec(QStringLiteral("COMMIT"));
}

// Returns the texts of a row's seven columns for whole-row comparisons.
QStringList rowTexts(const QTreeWidgetItem* item)
{
    QStringList texts;
    for (int c = 0; c < 7; ++c)
        texts << item->text(c);
    return texts;
}

} // namespace

class tst_ChannelList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void listHasItsSevenColumns()
    {
        test::TestEnvironment env;
        frmMain window;
        QTreeWidget* list = window.findChild<QTreeWidget*>(QStringLiteral("lvwChannelMap"));
        QVERIFY(list);
        const QStringList headers{"Logical Channel", "RF Channel",   "Channel Major", "Channel Minor",
                                  "Channel Label",   "Channel ICON", "Attribute"};
        // Widths are in twips and converted at 15 twips per pixel, so 1350 twips needs at least 90
        // pixels. Each column must be at least that wide and aligned as listed, with headers shown
        // but not clickable.
        const int twips[] = {1350, 1200, 1200, 1200, 1340, 4970, 800};
        const Qt::Alignment align[] = {Qt::AlignLeft,    Qt::AlignHCenter, Qt::AlignHCenter, Qt::AlignHCenter,
                                       Qt::AlignHCenter, Qt::AlignLeft,    Qt::AlignHCenter};
        QCOMPARE(list->columnCount(), 7);
        QVERIFY(!list->isHeaderHidden());
        QVERIFY(!list->header()->sectionsClickable());
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(list->headerItem()->text(c), headers[c]);
            QVERIFY(list->columnWidth(c) >= twips[c] / 15);
            QCOMPARE(Qt::Alignment(list->headerItem()->textAlignment(c)) & Qt::AlignHorizontal_Mask, align[c]);
        }
    }

    void headersFitTheirTextInTheRunningFont_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("usual font") << 0;
        // Row 0 keeps the application font; row 16 raises it to 16 points for the test.
        QTest::newRow("large font") << 16;
    }

    void headersFitTheirTextInTheRunningFont()
    {
        QFETCH(int, points);
        test::TestEnvironment env;
        const QFont usual = QApplication::font();
        if (points > 0) {
            QFont large = usual;
            large.setPointSize(points);
            QApplication::setFont(large);
        }
        {
            frmMain window;
            frmMapEditor editor;
            for (QTreeWidget* list : {static_cast<QTreeWidget*>(window.lvwChannelMap),
                                      editor.findChild<QTreeWidget*>(QStringLiteral("lvwEditorMap"))}) {
                QVERIFY(list);
                const QFontMetrics metrics(list->header()->font());
                for (int c = 0; c < list->columnCount(); ++c) {
                    const QString text = list->headerItem()->text(c);
                    QVERIFY2(list->columnWidth(c) > metrics.horizontalAdvance(text), qPrintable(text));
                    QVERIFY2(list->columnWidth(c) >= list->header()->sectionSizeHint(c), qPrintable(text));
                }
            }
        }
        QApplication::setFont(usual);
    }

    void listShowsTableInLogicalOrder()
    {
        test::TestEnvironment env;
        {
            Database work(Program.WorkDBPath);
            const QString insert = QStringLiteral(
                "INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, logo_text, Attrib) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            // The rows are stored out of logical order with awkward values: a label padded with a
            // leading blank and trailing NULs, blanks around a label and a logo text, and a NULL
            // label and attribute.
            work.exec(insert, {4095, 254, 254, 0, QStringLiteral(" ABC") + QString(4, QChar(0)), 255, QString(), QStringLiteral(" ")});
            work.exec(insert, {7, 12, 12, 1, QStringLiteral("  NEWS "), 12, QStringLiteral("  12 - Vutol "), QStringLiteral("EO")});
            work.exec(insert, {1000, 1, 2, 3, QString(), 0, QStringLiteral("0 - Zikelin"), QString()});
        }
        frmMain window;
        // ItemClicked is set to true first so the rebuild can be seen to clear it.
        window.ItemClicked = true;
        window.LVW_MAP();
        QTreeWidget* list = window.lvwChannelMap;
        QCOMPARE(list->topLevelItemCount(), 3);
        // Rows are shown in logical order 7, 1000, 4095. Label and logo text are trimmed of blanks
        // and NULs, a blank attribute stays " ", and NULL fields show empty.
        QCOMPARE(rowTexts(list->topLevelItem(0)),
                 (QStringList{"7", "12", "12", "1", "NEWS", "12 - Vutol", "EO"}));
        QCOMPARE(rowTexts(list->topLevelItem(1)), (QStringList{"1000", "1", "2", "3", "", "0 - Zikelin", ""}));
        QCOMPARE(rowTexts(list->topLevelItem(2)), (QStringList{"4095", "254", "254", "0", "ABC", "", " "}));
        QVERIFY(list->isEnabled());
        QVERIFY(!window.ItemClicked);
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(list->topLevelItem(0)->textAlignment(5) & Qt::AlignHorizontal_Mask, int(Qt::AlignLeft));
        QCOMPARE(list->topLevelItem(0)->textAlignment(4) & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));

        // Rebuilt on an empty table: empty and disabled.
        Database(Program.WorkDBPath).clearTable(QStringLiteral("Cannel_Map"));
        window.LVW_MAP();
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(!list->isEnabled());
    }

    void rowClickRemembersLogicalUntilRebuild()
    {
        test::TestEnvironment env;
        // Logicals run from 0 to 40 in steps of 10, so after sorting the third row is 20.
        addChannels(5, 10);
        frmMain window;
        window.show();
        window.LVW_MAP();
        QTreeWidget* list = window.lvwChannelMap;
        QTreeWidgetItem* third = list->topLevelItem(2);
        // A click on the third row stores its logical number as text in Program.SelLogical and
        // sets ItemClicked.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(third).center());
        QCOMPARE(Program.SelLogical, QStringLiteral("20"));
        QVERIFY(window.ItemClicked);
        QTest::keyClick(list, Qt::Key_Down);   // a keyboard move counts as a row click
        QCOMPARE(Program.SelLogical, QStringLiteral("30"));
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(Program.SelLogical, QStringLiteral("20"));
        window.lvwChannelMap_DblClick();   // the editor opens over the hidden main window
        QVERIFY(!window.isVisible());
        QVERIFY(frmMapEditor::instance());
        QCOMPARE(frmMapEditor::instance()->lstLogical->currentItem()->text(), QStringLiteral("20"));
        frmMapEditor::instance()->close();
        QVERIFY(window.isVisible());
        QVERIFY(!window.ItemClicked);   // the editor's closing rebuilt the list
        QCOMPARE(Program.SelLogical, QStringLiteral("20"));   // kept across rebuilds
        window.lvwChannelMap_DblClick();   // no click since the rebuild: nothing
        QVERIFY(window.isVisible());
    }

    void editMapTakesTopVisibleRow()
    {
        test::TestEnvironment env;
        frmMain window;
        window.show();
        window.LVW_MAP();
        // With no rows, the button keeps whatever SelLogical holds and still opens the editor over
        // the hidden main window.
        Program.SelLogical = QStringLiteral("0");
        window.cmdEdit_Map->click();   // empty list: SelLogical stays
        QCOMPARE(Program.SelLogical, QStringLiteral("0"));
        QVERIFY(!window.isVisible());
        QVERIFY(frmMapEditor::instance());
        frmMapEditor::instance()->close();
        QVERIFY(window.isVisible());

        // This stores 141 channels with logicals 0 to 140; row 100 is scrolled to the top and row
        // 103 is clicked.
        addChannels(141);
        window.LVW_MAP();
        QTreeWidget* list = window.lvwChannelMap;
        list->scrollToItem(list->topLevelItem(100), QAbstractItemView::PositionAtTop);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(103)).center());
        QCOMPARE(Program.SelLogical, QStringLiteral("103"));
        // Edit/Add Map replaces the clicked 103 with the top visible row, 100, and the editor
        // opens on that logical.
        window.cmdEdit_Map->click();
        QCOMPARE(Program.SelLogical, QStringLiteral("100"));
        QCOMPARE(frmMapEditor::instance()->lstLogical->currentItem()->text(), QStringLiteral("100"));
        frmMapEditor::instance()->close();
    }
};

QZV_TEST_MAIN(tst_ChannelList);
#include "tst_channellist.moc"
