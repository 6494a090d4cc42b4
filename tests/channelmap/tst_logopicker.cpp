// The logo picker: its tree of the catalogue and what it hands back to the editor.
#include "channelmap/LogoCatalogue.h"
#include "channelmap/frmIcon.h"
#include "channelmap/frmMapEditor.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/Widgets.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

using namespace qzv;

namespace {

// The text at index 0 of the editor's icon-number combo when no logo is chosen.
const QString Placeholder = QStringLiteral("Select Number");

// Opens a map editor and, through its cmdIcon button, the picker window. unexpectedBoxes is
// declared first, so it is constructed before the editor and destroyed after it, and it spans the
// editor's whole life.
struct Picker {
    test::DialogScript unexpectedBoxes;
    frmMapEditor editor;
    // The QPointer turns null once the picker is deleted; the QTRY_VERIFY(!picker.window) checks
    // rely on this to see that the picker has gone.
    QPointer<frmIcon> window;

    Picker()
    {
        editor.show();
        editor.cmdIcon->click();
        window = editor.picker();
        // A missing or never-exposed picker stops the whole run, because every helper below
        // dereferences window without checking it.
        if (!window || !QTest::qWaitForWindowExposed(window.data()))
            qFatal("no picker");
    }
    QTreeWidget* tree() { return window->findChild<QTreeWidget*>(QStringLiteral("TvwAlphaIcon")); }
    QPushButton* button(const char* name) { return window->findChild<QPushButton*>(QLatin1String(name)); }
    // The single top-level node "Alphabetical"; letters are its children and logos its
    // grandchildren.
    QTreeWidgetItem* root() { return tree()->topLevelItem(0); }
    QTreeWidgetItem* node(const QString& text)
    {
        // The search is exact and recursive, so it matches a letter or a logo text at any depth.
        // It returns null when nothing matches, which click and doubleClick turn into a failed
        // check.
        const QList<QTreeWidgetItem*> found = tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Makes the node visible as a user would, by opening its letter.
    QPoint pointOf(QTreeWidgetItem* item)
    {
        // Letters start collapsed, and a hidden item has no usable rectangle. Opening the parent
        // and scrolling first gives the mouse a real point on screen.
        if (item->parent())
            item->parent()->setExpanded(true);
        tree()->scrollToItem(item);
        return tree()->visualItemRect(item).center();
    }
    void click(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        QVERIFY2(item, qPrintable(text));
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, pointOf(item));
    }
    void doubleClick(const QString& text)
    {
        QTreeWidgetItem* item = node(text);
        QVERIFY2(item, qPrintable(text));
        // The item is clicked first and then double-clicked at the same point, as a real double
        // click delivers both events.
        const QPoint at = pointOf(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
    }
    // These read the editor, not the picker, to see what OK, Clear or Exit handed back.
    QString iconNumber() { return editor.cboIconNum->currentText(); }
    QString description() { return editor.txtIcon->text(); }
};

} // namespace

class tst_LogoPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void treeShowsTheCatalogue()
    {
        test::TestEnvironment env;
        Picker picker;
        QCOMPARE(picker.window->windowTitle(), QStringLiteral("Alphabetical ICON Index"));
        QVERIFY(!picker.button("cmdOK")->isEnabled());
        QCOMPARE(picker.button("cmdOK")->text(), QStringLiteral("OK"));
        QCOMPARE(picker.button("cmdCancel")->text(), QStringLiteral("Clear"));
        QCOMPARE(picker.button("cmdExit")->text(), QStringLiteral("E&xit"));
        // Walks the focus chain from the tree back round to itself, keeping named widgets that
        // take Tab focus; the expected order is tree, OK, Clear, Exit.
        QStringList chain;
        QWidget* w = picker.tree();
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty())
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != picker.tree());
        QCOMPARE(chain, (QStringList{"TvwAlphaIcon", "cmdOK", "cmdCancel", "cmdExit"}));

        QCOMPARE(picker.tree()->topLevelItemCount(), 1);
        QTreeWidgetItem* root = picker.root();
        QCOMPARE(root->text(0), QStringLiteral("Alphabetical"));
        // The root carries "root" under Qt::UserRole; onlyLogoNodesCanBeChosen shows that it
        // cannot be chosen.
        QCOMPARE(root->data(0, Qt::UserRole).toString(), QStringLiteral("root"));
        QVERIFY(!root->icon(0).isNull());
        QVERIFY(root->isExpanded());

        const QList<LogoEntry> catalogue = logoCatalogue();
        QStringList walked;
        QSet<QString> letters;
        // Each letter must be collapsed, carry an icon and appear only once. Its children are
        // gathered in tree order as "letter|logo text".
        for (int i = 0; i < root->childCount(); ++i) {
            QTreeWidgetItem* letter = root->child(i);
            QVERIFY(!letter->isExpanded());
            QVERIFY(!letter->icon(0).isNull());
            QVERIFY2(!letters.contains(letter->text(0)), qPrintable(letter->text(0)));
            letters.insert(letter->text(0));
            for (int j = 0; j < letter->childCount(); ++j)
                walked << letter->text(0) + QLatin1Char('|') + letter->child(j)->text(0);
        }
        QStringList expected;
        for (const LogoEntry& e : catalogue)
            expected << e.alpha + QLatin1Char('|') + e.logo;
        // The tree must list exactly what logoCatalogue() returns, in the same order, with nothing
        // added, dropped or moved.
        QCOMPARE(walked, expected);
        QVERIFY(letters.size() > 5);

        // Pictures for the logos 0 to 212 only.
        QVERIFY(!picker.node(Get_Logo_Name(212))->icon(0).isNull());
        QVERIFY(!picker.node(QStringLiteral("0 - None"))->icon(0).isNull());
        // Logo 230 is in the tree but has no icon.
        QVERIFY(picker.node(Get_Logo_Name(230))->icon(0).isNull());
    }

    // A catalogue that cannot be read whole is said so, never shown in part.
    void unreadableCatalogueIsSaidSo()
    {
        test::TestEnvironment env;
        // Spoils one page of the Logo table in the defaults database, so logoCatalogue throws
        // DbError, as checked next.
        test::damageLeafPage(Program.DefaultsDBPath, QStringLiteral("Logo"), 1);
        QVERIFY_THROWS_EXCEPTION(DbError, logoCatalogue());
        frmMapEditor editor;
        editor.show();
        test::DialogScript dialogs;
        // The text is left open here and checked by its prefix once the box has been shown; the
        // title and the exclamation icon are fixed.
        dialogs.expect(QString(), MsgAnswer::Ok, QStringLiteral("Database Error")).withIcon(MsgIcon::Exclamation);
        editor.cmdIcon->click();
        QVERIFY(dialogs.verify());
        QVERIFY2(dialogs.shown().value(0).text.startsWith(QStringLiteral("The logo catalogue in %1 cannot be read.")
                                                              .arg(QDir::toNativeSeparators(Program.DefaultsDBPath))),
                 qPrintable(dialogs.shown().value(0).text));
        // The picker still opens after the error, and its root has no letters.
        QVERIFY(editor.picker());
        auto* tree = editor.picker()->findChild<QTreeWidget*>(QStringLiteral("TvwAlphaIcon"));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 0);
    }

    // Only logo nodes enable OK, including a logo that has no picture; the root and the letters do
    // not.
    void onlyLogoNodesCanBeChosen_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<bool>("ok");
        QTest::newRow("root") << "Alphabetical" << false;
        QTest::newRow("letter") << "T" << false;
        QTest::newRow("logo") << "42 - Tel-Marra" << true;
        QTest::newRow("logo without a picture") << "230 - Dukir Travel" << true;
    }
    void onlyLogoNodesCanBeChosen()
    {
        QFETCH(QString, node);
        QFETCH(bool, ok);
        test::TestEnvironment env;
        Picker picker;
        // A logo is clicked first so that OK is on. The second click then shows that picking the
        // root or a letter turns OK off again rather than leaving it on.
        picker.click(QStringLiteral("12 - Gilor Gold"));
        QVERIFY(picker.button("cmdOK")->isEnabled());
        picker.click(node);
        // IconSel takes the clicked node's text whatever kind of node it is.
        QCOMPARE(picker.window->IconSel, node);
        QCOMPARE(picker.button("cmdOK")->isEnabled(), ok);
    }

    // The rows trace how the editor splits the chosen text. The number before " - " goes to the
    // combo, and the description stops at the next hyphen, so "42 - Tel-Marra" gives "42" and
    // "Tel". Logo 230 is handed back even though the number list lacks it.
    void okHandsTheLogoBack_data()
    {
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("byReturn");   // pressed in the tree
        QTest::newRow("plain") << "12 - Gilor Gold" << "12" << "Gilor Gold" << false;
        QTest::newRow("plain, Return") << "12 - Gilor Gold" << "12" << "Gilor Gold" << true;
        QTest::newRow("hyphen in the name") << "42 - Tel-Marra" << "42" << "Tel" << false;
        QTest::newRow("not in the number list") << "230 - Dukir Travel" << "230" << "Dukir Travel" << false;
        QTest::newRow("logo 0") << "0 - None" << "0" << "None" << false;
    }
    void okHandsTheLogoBack()
    {
        QFETCH(QString, node);
        QFETCH(QString, number);
        QFETCH(QString, description);
        QFETCH(bool, byReturn);
        test::TestEnvironment env;
        Picker picker;
        picker.click(node);
        if (byReturn)
            QTest::keyClick(picker.tree(), Qt::Key_Return);
        else
            picker.button("cmdOK")->click();
        // Polls while events are processed until the QPointer clears, meaning the picker has been
        // deleted.
        QTRY_VERIFY(!picker.window);
        QCOMPARE(picker.iconNumber(), number);
        QCOMPARE(picker.description(), description);
        QVERIFY(picker.editor.isVisible());

        // Add then stores the choice on logical 0: logo_num gets the number and logo_text the full
        // catalogue text, not the shortened description.
        picker.editor.cmdAdd->click();
        Database work(Program.WorkDBPath);
        QSqlQuery q = work.exec(QStringLiteral("SELECT logo_num, logo_text FROM Cannel_Map WHERE Logical = 0"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), number);
        QCOMPARE(q.value(1).toString(), node);
    }

    // A double click on a letter only expands it, leaving the picker open and the combo on the
    // placeholder. On a logo it acts as OK.
    void doubleClick()
    {
        test::TestEnvironment env;
        Picker picker;
        QTreeWidgetItem* letter = picker.node(QStringLiteral("G"));
        QVERIFY(!letter->isExpanded());
        picker.doubleClick(QStringLiteral("G"));   // a letter only opens
        QVERIFY(letter->isExpanded());
        QVERIFY(picker.window);
        QVERIFY(picker.window->isVisible());
        QCOMPARE(picker.iconNumber(), Placeholder);

        picker.doubleClick(QStringLiteral("12 - Gilor Gold"));   // a logo is chosen
        QTRY_VERIFY(!picker.window);
        QCOMPARE(picker.iconNumber(), QStringLiteral("12"));
        QCOMPARE(picker.description(), QStringLiteral("Gilor Gold"));
    }

    // The "placeholder removed" row opens and closes the combo first, which drops the placeholder
    // (count 214). Clear must restore it (count 215) in both rows.
    void clearTakesTheLogoAway_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::newRow("placeholder present") << false;
        QTest::newRow("placeholder removed") << true;
    }
    void clearTakesTheLogoAway()
    {
        QFETCH(bool, opened);
        test::TestEnvironment env;
        Picker picker;
        // Puts logo 12 into the editor before the picker acts, so the description shows its name.
        picker.editor.selectIconNumber(12);
        if (opened) {
            picker.editor.cboIconNum->showPopup();
            picker.editor.cboIconNum->hidePopup();
            QCOMPARE(picker.editor.cboIconNum->count(), 214);
        }
        QCOMPARE(picker.description(), QStringLiteral("Gilor Gold"));
        // A logo is selected in the tree before Clear, which shows that Clear ignores that
        // selection and empties the editor's logo.
        picker.click(QStringLiteral("42 - Tel-Marra"));
        picker.button("cmdCancel")->click();
        QTRY_VERIFY(!picker.window);
        QCOMPARE(picker.editor.cboIconNum->count(), 215);
        QCOMPARE(picker.editor.cboIconNum->currentIndex(), 0);
        QCOMPARE(picker.iconNumber(), Placeholder);
        QCOMPARE(picker.description(), QString());
    }

    // The Exit button and Escape in the tree must both leave the editor's logo as it was.
    void exitChangesNothing_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Exit") << false;
        QTest::newRow("Escape") << true;
    }
    void exitChangesNothing()
    {
        QFETCH(bool, byEscape);
        test::TestEnvironment env;
        Picker picker;
        picker.editor.selectIconNumber(12);
        picker.click(QStringLiteral("42 - Tel-Marra"));
        if (byEscape)
            QTest::keyClick(picker.tree(), Qt::Key_Escape);
        else
            picker.button("cmdExit")->click();
        QTRY_VERIFY(!picker.window);
        QCOMPARE(picker.iconNumber(), QStringLiteral("12"));
        QCOMPARE(picker.description(), QStringLiteral("Gilor Gold"));

        // Opened again, it is built afresh.
        picker.editor.cmdIcon->click();
        QVERIFY(picker.editor.picker());
        QVERIFY(!picker.editor.picker()->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isEnabled());
        picker.editor.close();   // takes the picker with it
        // After the editor closes, the picker is either deleted or hidden; both outcomes pass.
        QVERIFY(!picker.editor.picker() || !picker.editor.picker()->isVisible());
    }
};

QZV_TEST_MAIN(tst_LogoPicker);
#include "tst_logopicker.moc"
