// The helpers that set a control's value from code and run its change handler.
#include "core/Widgets.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

using namespace qzv;

class tst_Widgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // A check box's handler runs when its state changes, by code or by the user; never for the same state.
    void checkBoxHandlerRunsOnChange_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("after");
        QTest::addColumn<int>("runs");
        QTest::newRow("tick") << false << true << 1;
        QTest::newRow("untick") << true << false << 1;
        QTest::newRow("stays ticked") << true << true << 0;
        QTest::newRow("stays clear") << false << false << 0;
    }
    void checkBoxHandlerRunsOnChange()
    {
        QFETCH(bool, before);
        QFETCH(bool, after);
        QFETCH(int, runs);
        test::TestEnvironment env;
        QCheckBox box;
        box.setChecked(before);
        int ran = 0;
        bool seen = !after;
        onChange(&box, [&] {
            ++ran;
            seen = box.isChecked();   // the new state is in place when the handler runs
        });
        setChecked(&box, after);
        QCOMPARE(box.isChecked(), after);
        QCOMPARE(ran, runs);
        if (runs)
            QCOMPARE(seen, after);

        box.show();
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(ran, runs + 1);
        QCOMPARE(box.isChecked(), !after);
    }

    // Selecting a row or an entry from code runs the handler, also when it was selected already.
    void selectionHandlerRunsEveryTime()
    {
        test::TestEnvironment env;
        QListWidget list;
        list.addItems({QStringLiteral("a"), QStringLiteral("b")});
        QComboBox combo;
        combo.addItems({QStringLiteral("x"), QStringLiteral("y")});
        QStringList runs;
        onChange(&list, [&] { runs << QStringLiteral("list ") + list.currentItem()->text(); });
        onChange(&combo, [&] { runs << QStringLiteral("combo ") + combo.currentText(); });

        setListIndex(&list, 1);
        setListIndex(&list, 1);
        setComboIndex(&combo, 0);
        setComboIndex(&combo, 1);
        QCOMPARE(runs, (QStringList{"list b", "list b", "combo x", "combo y"}));
    }
};

QZV_TEST_MAIN(tst_Widgets);
#include "tst_widgets.moc"
