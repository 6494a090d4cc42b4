// The channel-map editor: opening, the selection rule, the lists, Add, Update and Delete.
#include "channelmap/LogoCatalogue.h"
#include "channelmap/frmMapEditor.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "core/Widgets.h"
#include "app/frmMain.h"
#include "tests/support/CardFixture.h"
#include "tests/support/FolderSwap.h"
#include "tests/support/SaveQuestions.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace qzv;

namespace {

// One Cannel_Map row, using the table's column names; ch builds these rows and store writes them.
struct Channel {
    int Logical;
    int Physical;
    int Major;
    int Minor;
    QString label;
    int logo_num;
    QString logo_text;
    QString Attrib;
};

// The defaults give an ordinary row: RF 5, major 6, minor 7, label "CH", attribute "O", and logo
// 255 with empty text. 255 is the number the editor stores for no logo, and Get_Logo_Name returns
// "" for it.
Channel ch(int logical, int rf = 5, int major = 6, int minor = 7, const QString& label = QStringLiteral("CH"),
           int logo = 255, const QString& logoText = {}, const QString& attrib = QStringLiteral("O"))
{
    return {logical, rf, major, minor, label, logo, logoText, attrib};
}

// Rows as a document or a card read leaves them, with the count to match.
void store(const QList<Channel>& channels)
{
    // All rows go in within one transaction. ChannelCount and MapPresent are then taken from the
    // table's row count, so Program agrees with the rows just written.
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("BEGIN"));
    for (const Channel& c : channels)
        work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, "
                                 "logo_text, Attrib) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {c.Logical, c.Physical, c.Major, c.Minor, c.label, c.logo_num, c.logo_text, c.Attrib});
    work.exec(QStringLiteral("COMMIT"));
    Program.ChannelCount = work.rowCount(QStringLiteral("Cannel_Map"));
    Program.MapPresent = Program.ChannelCount > 0;
}

void storeNumbered(int count)
{
    // Builds logicals 0 to count-1 with default values; storeNumbered(2) writes logicals 0 and 1.
    QList<Channel> channels;
    for (int n = 0; n < count; ++n)
        channels.append(ch(n));
    store(channels);
}

// Logical, Physical, Major, Minor, label, logo_num, logo_text, Attrib of a row; empty when there is none.
QStringList storedRow(int logical)
{
    Database work(Program.WorkDBPath);
    QSqlQuery q = work.exec(QStringLiteral("SELECT Logical, Physical, Major, Minor, label, logo_num, logo_text, "
                                           "Attrib FROM Cannel_Map WHERE Logical = ?"),
                            {logical});
    // The result follows the SELECT's column order. When the row is missing the list is empty, so
    // value(i) gives "" and mid gives an empty list.
    QStringList values;
    if (q.next())
        for (int i = 0; i < 8; ++i)
            values << q.value(i).toString();
    return values;
}

int storedCount()
{
    Database work(Program.WorkDBPath);
    return work.rowCount(QStringLiteral("Cannel_Map"));
}

// Typing as a keyboard layout or an input method does it, letters beyond ASCII too.
void typeText(QWidget* widget, const QString& text)
{
    // Each QChar goes as a key event with Key_unknown and the character as its text. Iteration is
    // by UTF-16 unit, so a character beyond the first 65536 would go as two separate halves; rows
    // holding such text insert it whole instead.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

template <typename T>
T* control(QWidget& window, const char* name)
{
    // A missing widget ends the run at once, because every caller dereferences the result.
    T* widget = window.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}

// Either owns a fresh frmMapEditor or wraps one that the main window opened. window is used in
// both cases; owned is set only in the first.
class Editor {
public:
    // An unexpected box fails the test instead of waiting for an answer.
    test::DialogScript unexpectedBoxes;

    Editor() : owned(std::make_unique<frmMapEditor>()), window(owned.get())
    {
        window->show();
        // A window that is never exposed only logs a warning; the checks that follow still run
        // against it.
        if (!QTest::qWaitForWindowExposed(window))
            qWarning("editor not exposed");
    }
    // The editor that the main window opened.
    explicit Editor(frmMapEditor* open) : window(open) {}
    frmMapEditor& operator*() { return *window; }
    frmMapEditor* operator->() { return window; }

    QListWidget* list(const char* name) { return control<QListWidget>(*window, name); }
    QString selected(const char* name)
    {
        const QListWidgetItem* item = list(name)->currentItem();
        // The current item counts only while it is also selected. After a Ctrl-click deselects it,
        // a current item still exists, yet this returns "", which addRefusals relies on.
        return item && item->isSelected() ? item->text() : QString();
    }
    QComboBox* icon() { return control<QComboBox>(*window, "cboIconNum"); }
    QLineEdit* edit(const char* name) { return control<QLineEdit>(*window, name); }
    QCheckBox* check(const char* name) { return control<QCheckBox>(*window, name); }
    QPushButton* button(const char* name) { return control<QPushButton>(*window, name); }
    QTreeWidget* rows() { return control<QTreeWidget>(*window, "lvwEditorMap"); }
    // Builds the string in the fixed order E, O, B from the three boxes; Encrypted and Blank Video
    // ticked give "EB".
    QString attributes()
    {
        return QString(check("chkEncrypted")->isChecked() ? "E" : "") + (check("chkOSD")->isChecked() ? "O" : "") +
               (check("chkVideo")->isChecked() ? "B" : "");
    }
    // The enabled buttons among Add, Update, Delete.
    QString buttons()
    {
        // A stored row gives "cmdEdit cmdDelete" and a free number gives "cmdAdd".
        QStringList on;
        for (const char* name : {"cmdAdd", "cmdEdit", "cmdDelete"})
            if (button(name)->isEnabled())
                on << QLatin1String(name);
        return on.join(QLatin1Char(' '));
    }

    // A user's click on the entry with this text.
    void clickEntry(const char* listName, const QString& text)
    {
        QListWidget* l = list(listName);
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // Scrolling first matters in lists of up to 1000 entries, where most items lie outside the
        // viewport and offer no point to click.
        l->scrollToItem(found.first());
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(found.first()).center());
    }
    void clickRow(const QString& logical)
    {
        QTreeWidget* view = rows();
        const QList<QTreeWidgetItem*> found = view->findItems(logical, Qt::MatchExactly, 0);
        QVERIFY2(!found.isEmpty(), qPrintable(logical));
        view->scrollToItem(found.first());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(found.first()).center());
    }
    // A user's choice of an icon-number entry from the open list.
    void pickIcon(const QString& text)
    {
        QComboBox* combo = icon();
        // The popup is opened before the index is looked up, because opening it can remove the
        // placeholder and shift every entry down by one. The index must therefore come from the
        // open list.
        combo->showPopup();
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        QAbstractItemView* view = combo->view();
        const QModelIndex entry = view->model()->index(index, 0);
        view->scrollTo(entry);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
        // Waits for the popup to close after the click, then checks that the combo took the entry.
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentText(), text);
    }
    QString selectedRow()
    {
        const QList<QTreeWidgetItem*> selected = rows()->selectedItems();
        return selected.isEmpty() ? QString() : selected.first()->text(0);
    }

    // Declared before window, so owned.get() is valid when window is initialised. The members are
    // destroyed in reverse order, so unexpectedBoxes outlives the owned editor.
    std::unique_ptr<frmMapEditor> owned;
    frmMapEditor* window;
};

const QString Placeholder = QStringLiteral("Select Number");

} // namespace

class tst_MapEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    void windowHasItsControls()
    {
        test::TestEnvironment env;
        Editor editor;
        QCOMPARE(editor->windowTitle(), QStringLiteral("QZV Channel Map Editor"));
        // Logical 0 to 999 makes 1000 entries. The physical list ends with 137 followed by 254.
        QCOMPARE(editor.list("lstLogical")->count(), 1000);
        QCOMPARE(editor.list("lstLogical")->item(999)->text(), QStringLiteral("999"));
        QCOMPARE(editor.list("lstPhysical")->count(), 138);
        QCOMPARE(editor.list("lstPhysical")->item(136)->text(), QStringLiteral("137"));
        QCOMPARE(editor.list("lstPhysical")->item(137)->text(), QStringLiteral("254"));
        QCOMPARE(editor.list("lstMajor")->count(), 255);
        QCOMPARE(editor.list("lstMajor")->item(0)->text(), QStringLiteral("1"));
        QCOMPARE(editor.list("lstMinor")->count(), 256);
        QCOMPARE(editor.list("lstMinor")->item(255)->text(), QStringLiteral("255"));
        // 215 combo entries: the placeholder, "None", then logos 0 to 212 (213 entries), which
        // puts "212" at index 214.
        QCOMPARE(editor.icon()->count(), 215);
        QCOMPARE(editor.icon()->itemText(0), Placeholder);
        QCOMPARE(editor.icon()->itemText(1), QStringLiteral("None"));
        QCOMPARE(editor.icon()->itemText(2), QStringLiteral("0"));
        QCOMPARE(editor.icon()->itemText(214), QStringLiteral("212"));
        QVERIFY(!editor.icon()->isEditable());
        // Seven characters at most, the size the card keeps for a label, per the refusal test
        // below.
        QCOMPARE(editor.edit("txtLabel")->maxLength(), 7);

        const struct { const char* name; const char* caption; const char* tip; } buttons[] = {
            {"cmdAdd", "&Add", "Add a new Logical channel to the QZV Channel Map"},
            {"cmdEdit", "&Update", "Update the defining elements of a Logical channel in the QZV Channel Map"},
            {"cmdDelete", "&Delete", "Delete a Logical channel in the QZV Channel Map"},
            {"cmdExit", "E&xit", "Exit the Channel Map Editor"},
            {"cmdIcon", "Lookup by Name",
             "Retrieve a channel ICON by locating it in the alphabetical list by its name"},
            {"chkEncrypted", "Encrypted", "Select to allow decryption of encrypted content on this channel"},
            {"chkOSD", "OSD",
             "Select to show the Logical channel number and Label and/or ICON in the channel On Screen Display"},
            {"chkVideo", "Blank Video", "Select to blank the video screen when defining an audio only channel"}};
        for (const auto& b : buttons) {
            auto* widget = control<QAbstractButton>(*editor, b.name);
            QCOMPARE(widget->text(), QLatin1String(b.caption));
            QCOMPARE(widget->toolTip(), QLatin1String(b.tip));
        }
        QCOMPARE(editor.icon()->toolTip(), QStringLiteral("Retrieve a channel ICON by selecting its number"));
        QCOMPARE(control<QLabel>(*editor, "lblMappedCH")->text(), QStringLiteral("Mapped Channels:"));
        QCOMPARE(control<QLabel>(*editor, "lblChannelEntries")->toolTip(),
                 QStringLiteral("Current Channel Map, view and edit in the Channel Map Editor"));

        QTreeWidget* view = editor.rows();
        QCOMPARE(view->columnCount(), 7);
        QCOMPARE(view->headerItem()->text(0), QStringLiteral("Logical Channel"));
        QCOMPARE(view->headerItem()->text(5), QStringLiteral("Channel ICON"));
        QCOMPARE(view->columnWidth(5), 4970 / 15);

        // The keyboard's way through the window.
        QStringList chain;
        // Starts at cmdAdd and keeps only named, Tab-focusable widgets that are visible in the
        // editor. keyboardAddsChannels moves through the window in this order.
        QWidget* w = editor.button("cmdAdd");
        do {
            if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().isEmpty() && w->isVisibleTo(&*editor))
                chain << w->objectName();
            w = w->nextInFocusChain();
        } while (w != editor.button("cmdAdd"));
        QCOMPARE(chain, (QStringList{"cmdAdd", "cmdEdit", "cmdDelete", "lstLogical", "lstPhysical", "lstMajor",
                                     "lstMinor", "txtLabel", "cmdIcon", "txtIcon", "lvwEditorMap", "cmdExit",
                                     "cboIconNum", "chkVideo", "chkOSD", "chkEncrypted"}));
    }

    // SelLogical chooses the logical number selected on opening: "0" as after start-up, or a value
    // left from an earlier editor.
    void openingOnEmptyMap_data()
    {
        QTest::addColumn<QString>("selLogical");
        QTest::newRow("after start-up") << "0";
        QTest::newRow("left from before") << "512";
    }
    void openingOnEmptyMap()
    {
        QFETCH(QString, selLogical);
        test::TestEnvironment env;
        Program.SelLogical = selLogical;
        Editor editor;
        // On an empty map every other control takes its default: RF 1, major 1, minor 0, no label,
        // the placeholder, only OSD ticked, and only Add enabled.
        QCOMPARE(editor.rows()->topLevelItemCount(), 0);
        QCOMPARE(editor.selected("lstLogical"), selLogical);
        QCOMPARE(editor.selected("lstPhysical"), QStringLiteral("1"));
        QCOMPARE(editor.selected("lstMajor"), QStringLiteral("1"));
        QCOMPARE(editor.selected("lstMinor"), QStringLiteral("0"));
        QCOMPARE(editor.edit("txtLabel")->text(), QString());
        QCOMPARE(editor.icon()->currentIndex(), 0);
        QCOMPARE(editor.icon()->currentText(), Placeholder);
        QCOMPARE(editor.edit("txtIcon")->text(), QString());
        QCOMPARE(editor.attributes(), QStringLiteral("O"));
        QCOMPARE(editor.buttons(), QStringLiteral("cmdAdd"));
        QCOMPARE(control<QLabel>(*editor, "lblChannelEntries")->text(), QStringLiteral("0"));
        QVERIFY(editor->EditorReady);
        QVERIFY(!editor->FromListClick);
    }

    void openingOnExistingChannel()
    {
        test::TestEnvironment env;
        // Sixty rows at logicals 0, 10, ..., 590 make the list scroll. Entry 50 is replaced by
        // logical 500, which has a padded label, logo 12 and "EB".
        QList<Channel> channels;
        for (int n = 0; n < 60; ++n)
            channels.append(ch(n * 10));
        channels[50] = ch(500, 12, 13, 2, QStringLiteral(" NEWS  "), 12, QStringLiteral("12 - Gilor Gold"),
                        QStringLiteral("EB"));
        store(channels);
        Program.SelLogical = QStringLiteral("500");
        Editor editor;
        QCOMPARE(editor.rows()->topLevelItemCount(), 60);
        QCOMPARE(editor.selectedRow(), QStringLiteral("500"));
        QTreeWidgetItem* row = editor.rows()->currentItem();
        // The selected row must overlap the viewport, so the editor scrolled it into view.
        QVERIFY(editor.rows()->viewport()->rect().intersects(editor.rows()->visualItemRect(row)));
        QCOMPARE(editor->lvwEditorMap->dropHighlight(), row);
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("500"));
        QCOMPARE(editor.selected("lstPhysical"), QStringLiteral("12"));
        QCOMPARE(editor.selected("lstMajor"), QStringLiteral("13"));   // the row's, not the RF copy
        QCOMPARE(editor.selected("lstMinor"), QStringLiteral("2"));
        // The stored " NEWS  " is shown trimmed.
        QCOMPARE(editor.edit("txtLabel")->text(), QStringLiteral("NEWS"));
        QCOMPARE(editor.icon()->currentText(), QStringLiteral("12"));
        QCOMPARE(editor.edit("txtIcon")->text(), QStringLiteral("Gilor Gold"));
        QCOMPARE(editor.attributes(), QStringLiteral("EB"));
        QCOMPARE(editor.buttons(), QStringLiteral("cmdEdit cmdDelete"));
        QCOMPARE(control<QLabel>(*editor, "lblChannelEntries")->text(), QStringLiteral("60"));

        // Another logical number without a row: new entry, RF, major, minor and Encrypted kept.
        editor.clickEntry("lstLogical", QStringLiteral("501"));
        QCOMPARE(editor.buttons(), QStringLiteral("cmdAdd"));
        QCOMPARE(editor.selectedRow(), QString());
        QVERIFY(!editor->lvwEditorMap->dropHighlight());
        QCOMPARE(editor.selected("lstPhysical"), QStringLiteral("12"));
        QCOMPARE(editor.selected("lstMajor"), QStringLiteral("13"));
        QCOMPARE(editor.selected("lstMinor"), QStringLiteral("2"));
        QCOMPARE(editor.edit("txtLabel")->text(), QString());
        QCOMPARE(editor.icon()->currentText(), Placeholder);
        // "EO": Encrypted is kept from row 500, OSD is set as on any new entry, and Blank Video is
        // cleared.
        QCOMPARE(editor.attributes(), QStringLiteral("EO"));

        // A click on a row of the list loads it and selects its number.
        editor.clickRow(QStringLiteral("500"));
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("500"));
        QCOMPARE(editor.selected("lstMajor"), QStringLiteral("13"));
        QCOMPARE(editor.buttons(), QStringLiteral("cmdEdit cmdDelete"));
        QCOMPARE(editor->lvwEditorMap->dropHighlight(), editor.rows()->currentItem());
        QVERIFY(!editor->FromListClick);
        QVERIFY(editor->EditorReady);

        // A keyboard move in the list counts as a click on the row.
        QTest::keyClick(editor.rows(), Qt::Key_Down);
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("510"));
        // Down moves to 510, an ordinary row from ch, so its own major 6 shows.
        QCOMPARE(editor.selected("lstMajor"), QStringLiteral("6"));
        QCOMPARE(editor->lvwEditorMap->dropHighlight(), editor.rows()->currentItem());
    }

    // Only the seven ordered subsets of E, O and B tick boxes. " " as a card read writes it, "" as
    // the editor writes it, and the out-of-order "OE" all tick none.
    void attributesOfRow_data()
    {
        QTest::addColumn<QString>("attrib");
        QTest::addColumn<QString>("shown");
        for (const char* a : {"EOB", "EO", "OB", "EB", "E", "O", "B"})
            QTest::newRow(a) << a << a;
        QTest::newRow("card read, none") << " " << "";
        QTest::newRow("editor, none") << "" << "";
        QTest::newRow("out of order") << "OE" << "";
    }
    void attributesOfRow()
    {
        QFETCH(QString, attrib);
        QFETCH(QString, shown);
        test::TestEnvironment env;
        Channel plain = ch(3);
        plain.Attrib = attrib;
        store({plain});
        Program.SelLogical = QStringLiteral("3");
        Editor editor;
        QCOMPARE(editor.attributes(), shown);
    }

    // With 140 rows Add is still on for a free number; with 141 it is already off.
    void addNeedsRoomOnTheCard_data()
    {
        QTest::addColumn<int>("channels");
        QTest::addColumn<bool>("addable");
        QTest::newRow("140") << 140 << true;
        QTest::newRow("141") << 141 << false;
    }
    void addNeedsRoomOnTheCard()
    {
        QFETCH(int, channels);
        QFETCH(bool, addable);
        test::TestEnvironment env;
        storeNumbered(channels);
        Program.SelLogical = QStringLiteral("0");
        Editor editor;
        editor.clickEntry("lstLogical", QStringLiteral("700"));
        QCOMPARE(editor.button("cmdAdd")->isEnabled(), addable);
        QVERIFY(!editor.button("cmdEdit")->isEnabled());
        if (!addable)
            return;
        // Adding at 140 rows makes ChannelCount 141. The editor then moves on to 701 with Add off,
        // and Add stays off for any other free number.
        editor.button("cmdAdd")->click();   // the 141st channel
        QCOMPARE(Program.ChannelCount, 141);
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("701"));
        QVERIFY(!editor.button("cmdAdd")->isEnabled());
        editor.clickEntry("lstLogical", QStringLiteral("900"));
        QVERIFY(!editor.button("cmdAdd")->isEnabled());
    }

    // Choosing an RF entry selects the same number in the major list and leaves the minor as it
    // was; 254 is the last physical entry.
    void rfSelectsMajor_data()
    {
        QTest::addColumn<QString>("rf");
        QTest::newRow("254") << "254";
        QTest::newRow("5") << "5";
    }
    void rfSelectsMajor()
    {
        QFETCH(QString, rf);
        test::TestEnvironment env;
        Editor editor;
        editor.clickEntry("lstMinor", QStringLiteral("9"));
        editor.clickEntry("lstPhysical", rf);
        QCOMPARE(editor.selected("lstMajor"), rf);
        QCOMPARE(editor.selected("lstMinor"), QStringLiteral("9"));
    }

    void placeholderLeavesAndComesBack()
    {
        test::TestEnvironment env;
        store({ch(1, 5, 5, 1, QStringLiteral("A"), 12, QStringLiteral("12 - Gilor Gold")), ch(2)});
        Program.SelLogical = QStringLiteral("1");
        Editor editor;
        QComboBox* combo = editor.icon();
        QCOMPARE(combo->currentText(), QStringLiteral("12"));
        // Opening the popup removes the placeholder, dropping the count from 215 to 214 and making
        // "None" index 0.
        combo->showPopup();
        QCOMPARE(combo->count(), 214);
        QCOMPARE(combo->itemText(0), QStringLiteral("None"));
        QCOMPARE(combo->currentText(), QStringLiteral("12"));   // the choice stays
        combo->hidePopup();

        // Showing a row with logo 255 brings the placeholder back at index 0, with an empty
        // description.
        editor.clickRow(QStringLiteral("2"));   // no logo
        QCOMPARE(combo->count(), 215);
        QCOMPARE(combo->currentIndex(), 0);
        QCOMPARE(combo->currentText(), Placeholder);
        QCOMPARE(editor.edit("txtIcon")->text(), QString());

        // Opened with the placeholder chosen, the list has no choice until the user makes one.
        combo->showPopup();
        QCOMPARE(combo->currentIndex(), -1);
        combo->hidePopup();
        editor.clickEntry("lstLogical", QStringLiteral("3"));   // a new entry brings it back too
        // The placeholder is back at index 0 for the new entry.
        QCOMPARE(combo->itemText(0), Placeholder);
        QCOMPARE(combo->currentIndex(), 0);
        editor.clickRow(QStringLiteral("1"));
        QCOMPARE(combo->count(), 215);   // showing a logo keeps the placeholder
        QCOMPARE(combo->currentText(), QStringLiteral("12"));
    }

    void addStoresTheEntry()
    {
        test::TestEnvironment env;
        Editor editor;
        editor.clickEntry("lstPhysical", QStringLiteral("5"));
        editor.clickEntry("lstMinor", QStringLiteral("1"));
        // The label is typed with spaces around it; the row stored below has "NEWS", so Add trims.
        QTest::keyClicks(editor.edit("txtLabel"), QStringLiteral(" NEWS "));
        editor.pickIcon(QStringLiteral("12"));
        QCOMPARE(editor.edit("txtIcon")->text(), logoNameOf(Get_Logo_Name(12)));
        // Two clicks leave OSD ticked, as it was for the new entry.
        QTest::mouseClick(editor.check("chkOSD"), Qt::LeftButton);
        QTest::mouseClick(editor.check("chkOSD"), Qt::LeftButton);
        QCOMPARE(editor.attributes(), QStringLiteral("O"));
        // Still saved before Add: setting the controls alone is not an edit.
        QVERIFY(Program.Saved);

        editor.button("cmdAdd")->click();
        // logo_text holds the full catalogue text, not the shortened description in txtIcon.
        QCOMPARE(storedRow(0), (QStringList{"0", "5", "5", "1", "NEWS", "12", Get_Logo_Name(12), "O"}));
        QCOMPARE(Program.ChannelCount, 1);
        QVERIFY(Program.MapPresent);
        // A successful Add clears Saved and marks the ChannelMap half as edited.
        QVERIFY(!Program.Saved && Program.Edits.changed(DocumentHalf::ChannelMap));
        QCOMPARE(editor.rows()->topLevelItemCount(), 1);
        QCOMPARE(control<QLabel>(*editor, "lblChannelEntries")->text(), QStringLiteral("1"));

        // On to logical 1, a new entry that keeps RF, major and minor.
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("1"));
        QCOMPARE(editor.buttons(), QStringLiteral("cmdAdd"));
        QCOMPARE(editor.selected("lstPhysical"), QStringLiteral("5"));
        QCOMPARE(editor.selected("lstMajor"), QStringLiteral("5"));
        QCOMPARE(editor.selected("lstMinor"), QStringLiteral("1"));
        QCOMPARE(editor.edit("txtLabel")->text(), QString());
        QCOMPARE(editor.icon()->currentText(), Placeholder);
        QCOMPARE(editor.selectedRow(), QString());

        // Without a logo or an attribute: empty text, not Null.
        editor.button("cmdAdd")->click();
        // typeof is SQLite's; "text text" shows that both columns were written as empty text.
        QCOMPARE(test::column(Program.WorkDBPath,
                              QStringLiteral("SELECT typeof(logo_text) || ' ' || typeof(Attrib) FROM Cannel_Map "
                                             "WHERE Logical = 1")),
                 QVariantList{QStringLiteral("text text")});
    }

    void addOfTheLastNumberStaysOnIt()
    {
        test::TestEnvironment env;
        storeNumbered(2);
        Editor editor;
        // With no number after 999, the editor stays on 999 after Add and now treats it as a
        // stored row.
        editor.clickEntry("lstLogical", QStringLiteral("999"));
        editor.button("cmdAdd")->click();
        QCOMPARE(storedRow(999).value(0), QStringLiteral("999"));
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("999"));
        QCOMPARE(editor.buttons(), QStringLiteral("cmdEdit cmdDelete"));
        QCOMPARE(editor.selectedRow(), QStringLiteral("999"));

        // Moving on into a number that has a row loads that row.
        editor.clickEntry("lstLogical", QStringLiteral("998"));
        editor.clickEntry("lstPhysical", QStringLiteral("9"));
        // The row is changed in the table behind the editor's back. After Add on 998 moves on to
        // 999, RF 77 shows, so the row is read afresh from the database.
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Cannel_Map SET Physical = 77 WHERE Logical = 999"));
        editor.button("cmdAdd")->click();
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("999"));
        QCOMPARE(editor.selected("lstPhysical"), QStringLiteral("77"));
    }

    void addRefusals()
    {
        test::TestEnvironment env;
        Editor editor;
        {   // No logical number selected: the user took the selection away.
            QListWidget* logical = editor.list("lstLogical");
            // Ctrl-click on the current item deselects it, leaving no logical number selected.
            QTest::mouseClick(logical->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              logical->visualItemRect(logical->currentItem()).center());
            QCOMPARE(editor.selected("lstLogical"), QString());
            test::DialogScript dialogs;
            dialogs.expect(QStringLiteral("Please Select A Unique Logical Channel To Add"), MsgAnswer::Ok,
                           QStringLiteral("QZV"));
            editor.button("cmdAdd")->click();
            QVERIFY(dialogs.verify());
            // This refusal box has no icon, unlike the one in the next block.
            QCOMPARE(dialogs.shown().first().icon, MsgIcon::None);
            QCOMPARE(storedCount(), 0);
            QVERIFY(Program.Saved);
        }
        {   // The number got a row behind the editor's back: the unique index refuses it.
            editor.clickEntry("lstLogical", QStringLiteral("4"));
            // The row is written after the editor chose 4. ChannelCount is reset to 0 so the
            // 141-row rule cannot be what stops Add; the insert itself must fail on the unique
            // index.
            store({ch(4)});
            Program.ChannelCount = 0;
            test::DialogScript dialogs;
            dialogs.expectAny();
            editor.button("cmdAdd")->click();
            QVERIFY(dialogs.verify());
            const MessageRequest box = dialogs.shown().first();
            QVERIFY2(box.title.startsWith(QStringLiteral("Unique Logical Channel Number Required")), qPrintable(box.title));
            // mid(38) skips exactly "Unique Logical Channel Number Required", so the rest of the
            // title must parse as a nonzero number.
            QVERIFY(box.title.mid(38).toInt() != 0);
            QCOMPARE(box.icon, MsgIcon::Exclamation);
            QVERIFY2(box.text.contains(QStringLiteral("UNIQUE")), qPrintable(box.text));
            // The refused insert leaves ChannelCount, Saved and the selection as they were, with
            // no row shown.
            QCOMPARE(Program.ChannelCount, 0);
            QVERIFY(Program.Saved);
            QCOMPARE(editor.selected("lstLogical"), QStringLiteral("4"));
            QCOMPARE(editor.rows()->topLevelItemCount(), 0);
        }
    }

    // The card holds a label as seven bytes of its code page: what that lacks
    // would go as '?', so Add and Update refuse it and store nothing.
    void labelsTheCardCannotShowAreRefused_data()
    {
        // When outside is empty the label is taken. Otherwise it lists each refused character
        // once, in order of first appearance: "Канал 1" names а once although it occurs twice. A
        // combining accent or a zero-width space is named by its U+ code.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("outside");   // as the box names them; "": the label is taken
        QTest::addColumn<bool>("pasted");       // what no key types
        QTest::newRow("euro sign") << QStringLiteral("€URO") << QString() << false;
        QTest::newRow("e acute") << QStringLiteral("CAFÉ é") << QString() << false;
        QTest::newRow("signs of the code page") << QStringLiteral("«Šœ™»") << QString() << false;
        QTest::newRow("omega") << QStringLiteral("ΩMEGA") << QStringLiteral("Ω") << false;
        QTest::newRow("Polish") << QStringLiteral("Łódź") << QStringLiteral("Ł, ź") << false;
        QTest::newRow("Czech") << QStringLiteral("Dvořák") << QStringLiteral("ř") << false;
        QTest::newRow("Cyrillic, each once") << QStringLiteral("Канал 1") << QStringLiteral("К, а, н, л") << false;
        QTest::newRow("Greek") << QStringLiteral("ΑΘΗΝΑ") << QStringLiteral("Α, Θ, Η, Ν") << false;
        QTest::newRow("combining accent") << QStringLiteral("CAFE\u0301") << QStringLiteral("U+0301") << false;
        // Pasted rows insert the whole text instead of typing it.
        QTest::newRow("outside the first 65536") << QStringLiteral("TV 📺") << QStringLiteral("📺") << true;
        QTest::newRow("zero-width space") << QStringLiteral("NEWS\u200B") << QStringLiteral("U+200B") << true;
    }
    void labelsTheCardCannotShowAreRefused()
    {
        QFETCH(QString, label);
        QFETCH(QString, outside);
        QFETCH(bool, pasted);
        test::TestEnvironment env;
        store({ch(3, 5, 6, 7, QStringLiteral("OLD"))});
        // Saved is set and Edits.opened() called, so a refused store can be seen to leave both
        // untouched.
        Program.Saved = true;
        Program.Edits.opened();
        const QStringList old = storedRow(3);
        Editor editor;
        const QString refusal = QStringLiteral("The label \"%1\" holds characters that the card cannot show: %2. "
                                               "Please type the label with other characters.")
                                    .arg(label, outside);
        // When the label is taken no box is expected, so any box shown would be an unexpected one.
        const auto expectRefusal = [&](test::DialogScript& dialogs) {
            if (!outside.isEmpty())
                dialogs.expect(refusal, MsgAnswer::Ok, QStringLiteral("QZV")).withIcon(MsgIcon::Exclamation);
        };
        const auto nothingStored = [&] {
            QCOMPARE(storedCount(), 1);
            QCOMPARE(storedRow(3), old);
            QCOMPARE(Program.ChannelCount, 1);
            QVERIFY(Program.MapPresent);
            QVERIFY(Program.Saved && !Program.Edits.changed(DocumentHalf::ChannelMap));
            QCOMPARE(editor.rows()->topLevelItemCount(), 1);
            QCOMPARE(control<QLabel>(*editor, "lblChannelEntries")->text(), QStringLiteral("1"));
            QCOMPARE(editor.edit("txtLabel")->text(), label);   // there to be typed again
        };
        const auto enterLabel = [&] {
            QLineEdit* text = editor.edit("txtLabel");
            text->clear();
            if (pasted)
                text->insert(label);
            else
                typeText(text, label);
            QCOMPARE(text->text(), label);
        };

        // Add runs on logical 0, then Update on row 3 with the same label. The Update also changes
        // RF to 9, so a refusal must keep the old RF too.
        editor.clickEntry("lstLogical", QStringLiteral("0"));
        enterLabel();
        {
            test::DialogScript dialogs;
            expectRefusal(dialogs);
            editor.button("cmdAdd")->click();
        }
        if (outside.isEmpty()) {
            // A taken label is stored and Add moves on to 1; a refused one leaves the editor on 0
            // with only Add enabled.
            QCOMPARE(storedRow(0).value(4), label);
            QCOMPARE(editor.selected("lstLogical"), QStringLiteral("1"));
        } else {
            nothingStored();
            QCOMPARE(editor.selected("lstLogical"), QStringLiteral("0"));
            QCOMPARE(editor.buttons(), QStringLiteral("cmdAdd"));
            QCOMPARE(editor.selectedRow(), QString());
        }

        editor.clickRow(QStringLiteral("3"));
        enterLabel();
        editor.clickEntry("lstPhysical", QStringLiteral("9"));
        {
            test::DialogScript dialogs;
            expectRefusal(dialogs);
            editor.button("cmdEdit")->click();
        }
        if (outside.isEmpty()) {
            QCOMPARE(storedRow(3).value(4), label);
            QCOMPARE(storedRow(3).value(1), QStringLiteral("9"));
        } else {
            nothingStored();
            QCOMPARE(editor.selected("lstLogical"), QStringLiteral("3"));
            QCOMPARE(editor.buttons(), QStringLiteral("cmdEdit cmdDelete"));
            // After a refused Update, column 4 of the list still shows "OLD".
            QCOMPARE(editor.rows()->topLevelItem(0)->text(4), QStringLiteral("OLD"));
        }
    }

    // The program folder taken from under the running copy: no store of the
    // editor's reaches the working database now at its name, not even the
    // logo's name looked up first, and one box says why.
    void storeIntoAMovedProgramFolderIsRefused_data()
    {
        QTest::addColumn<test::Swap>("swap");
        QTest::addColumn<QString>("button");
        // One row per button and per folder swap that test::swaps() lists, named "button, words".
        for (const char* button : {"cmdAdd", "cmdEdit", "cmdDelete"})
            for (const auto& [swap, words] : test::swaps())
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(button), words))) << swap << button;
    }
    void storeIntoAMovedProgramFolderIsRefused()
    {
        QFETCH(test::Swap, swap);
        QFETCH(QString, button);
        test::TestEnvironment env;
        test::FolderSwap folder(env, swap);
        // Row 3 carries logo 12, giving Update and Delete a stored row, while Add works on 4.
        store({ch(3, 5, 6, 7, QStringLiteral("OLD"), 12, Get_Logo_Name(12))});
        // Add on a number of its own, Update and Delete on the stored row.
        Program.SelLogical = button == QLatin1String("cmdAdd") ? QStringLiteral("4") : QStringLiteral("3");
        Editor editor;
        editor.pickIcon(QStringLiteral("12"));
        QVERIFY(editor.button(qPrintable(button))->isEnabled());
        // The swap happens after the editor has opened, so the paths the editor holds now lead to
        // what the swap left there.
        folder.swap();
        test::DialogScript dialogs;
        // Delete asks first, and Yes lets it go on to the store, which must then be refused.
        if (button == QLatin1String("cmdDelete"))
            dialogs.expect(QStringLiteral("Permanently delete this entry?"), MsgAnswer::Yes,
                           QStringLiteral("Delete Channel?"));
        dialogs.expect(test::FolderSwap::movedText(), MsgAnswer::Ok, DefaultTitle);

        editor.button(qPrintable(button))->click();

        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().constLast().icon, MsgIcon::Exclamation);
        // Whatever now sits at the database's path must be unchanged.
        QCOMPARE(folder.contentsAtName(), folder.atName());
        // The program folder's path exists afterwards only when the swap did not move it away;
        // nothing recreates it.
        QCOMPARE(QFileInfo::exists(Program.ProgramFolder), swap != test::Swap::MovedAway);
        // Nothing counts as edited and ChannelCount is still 1.
        QVERIFY(Program.Saved && !Program.Edits.changed(DocumentHalf::ChannelMap));
        QCOMPARE(Program.ChannelCount, 1);
    }

    // "None" means no logo, chosen with the placeholder still there or after it was taken out.
    void noLogoStores255_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("choice");   // empty: nothing chosen; "key": the arrow key on the closed list
        QTest::addColumn<QString>("description");
        QTest::newRow("placeholder") << false << "" << "";
        // Down on the closed list moves from the placeholder to index 1, "None". The description
        // shown there is the name of logo 0, yet the logo stored is 255.
        QTest::newRow("None beside the placeholder") << false << "key" << "None";   // logo 0's name
        // Opened first, "None" sits at index 0, and choosing it shows no description.
        QTest::newRow("None at the top") << true << "None" << "";
        QTest::newRow("opened, nothing chosen") << true << "" << "";
    }
    void noLogoStores255()
    {
        QFETCH(bool, opened);
        QFETCH(QString, choice);
        QFETCH(QString, description);
        test::TestEnvironment env;
        Editor editor;
        QComboBox* combo = editor.icon();
        if (opened) {
            combo->showPopup();
            combo->hidePopup();
        }
        if (choice == QLatin1String("key")) {
            QTest::keyClick(combo, Qt::Key_Down);   // the list stays closed, the placeholder stays
            QCOMPARE(combo->currentIndex(), 1);
            QCOMPARE(combo->itemText(0), Placeholder);
        } else if (!choice.isEmpty()) {
            editor.pickIcon(choice);
            QCOMPARE(combo->currentIndex(), 0);
        }
        QCOMPARE(editor.edit("txtIcon")->text(), description);
        editor.button("cmdAdd")->click();
        // mid(5, 2) is logo_num and logo_text: 255 and "" in every row.
        QCOMPARE(storedRow(0).mid(5, 2), (QStringList{"255", ""}));
        QCOMPARE(combo->itemText(0), Placeholder);
        QCOMPARE(combo->count(), 215);

        // Update too; the placeholder comes back for the shown row as well.
        editor.clickRow(QStringLiteral("0"));
        editor.pickIcon(QStringLiteral("None"));
        QCOMPARE(editor.edit("txtIcon")->text(), QString());   // the top entry shows no logo
        editor.button("cmdEdit")->click();
        QCOMPARE(storedRow(0).mid(5, 2), (QStringList{"255", ""}));
        // After an Update with no logo, the combo returns to the placeholder.
        QCOMPARE(combo->currentText(), Placeholder);
        QCOMPARE(editor.edit("txtIcon")->text(), QString());
    }

    void updateRewritesTheRowOnly()
    {
        test::TestEnvironment env;
        store({ch(3), ch(7, 5, 6, 7, QStringLiteral("OLD"), 12, QStringLiteral("12 - Gilor Gold"), QStringLiteral("EO")), ch(9)});
        Program.Saved = true;
        Program.SelLogical = QStringLiteral("7");
        Editor editor;
        // RF 254 also selects major 254, as rfSelectsMajor shows.
        editor.clickEntry("lstPhysical", QStringLiteral("254"));
        editor.clickEntry("lstMinor", QStringLiteral("0"));
        editor.edit("txtLabel")->setText(QStringLiteral(" SPORT "));
        editor.pickIcon(QStringLiteral("42"));
        // A hyphenated catalogue name is shown only up to its hyphen.
        QCOMPARE(editor.edit("txtIcon")->text(), QStringLiteral("Tel"));   // cut at the hyphen
        // Encrypted was ticked on the row, so this click clears it; Blank Video becomes ticked and
        // OSD stays, giving "OB".
        QTest::mouseClick(editor.check("chkEncrypted"), Qt::LeftButton);
        QTest::mouseClick(editor.check("chkVideo"), Qt::LeftButton);

        editor.button("cmdEdit")->click();
        // The label is stored trimmed and logo_text is the full catalogue text of 42.
        QCOMPARE(storedRow(7), (QStringList{"7", "254", "254", "0", "SPORT", "42", Get_Logo_Name(42), "OB"}));
        // The neighbouring row 3 is left exactly as ch wrote it.
        QCOMPARE(storedRow(3), (QStringList{"3", "5", "6", "7", "CH", "255", "", "O"}));
        QCOMPARE(storedCount(), 3);
        QCOMPARE(Program.ChannelCount, 3);
        QVERIFY(Program.MapPresent);
        QVERIFY(!Program.Saved && Program.Edits.changed(DocumentHalf::ChannelMap));
        QCOMPARE(editor.selectedRow(), QStringLiteral("7"));
        QCOMPARE(editor->lvwEditorMap->dropHighlight(), editor.rows()->currentItem());
        QCOMPARE(editor.rows()->currentItem()->text(1), QStringLiteral("254"));
        QCOMPARE(editor.buttons(), QStringLiteral("cmdEdit cmdDelete"));
    }

    // A card may hold values the lists do not offer; Update must write them back as they were.
    void cardValuesSurviveUpdate_data()
    {
        QTest::addColumn<int>("logical");
        QTest::addColumn<int>("rf");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("logo");
        QTest::newRow("logical 2000, major 0, logo 230") << 2000 << 200 << 0 << 230;
        QTest::newRow("logical 4095, RF 0, logo 254") << 4095 << 0 << 255 << 254;
        QTest::newRow("logical 1000, RF 255") << 1000 << 255 << 1 << 0;
    }
    void cardValuesSurviveUpdate()
    {
        QFETCH(int, logical);
        QFETCH(int, rf);
        QFETCH(int, major);
        QFETCH(int, logo);
        test::TestEnvironment env;
        const QString logoText = Get_Logo_Name(logo);
        store({ch(3, 9, 9, 1, QStringLiteral("PLAIN")),
               ch(logical, rf, major, 4, QStringLiteral("CARD"), logo, logoText, QStringLiteral(" "))});
        // The row is read back from the table, so the comparison covers all eight columns.
        const QStringList before = storedRow(logical);
        Program.SelLogical = QString::number(logical);
        Editor editor;
        // The editor adds entries for these values so that they show as selected.
        QCOMPARE(editor.selected("lstLogical"), QString::number(logical));
        QCOMPARE(editor.selected("lstPhysical"), QString::number(rf));
        QCOMPARE(editor.selected("lstMajor"), QString::number(major));
        QCOMPARE(editor.icon()->currentText(), QString::number(logo));
        // The description is the text between the first and second hyphen, trimmed: "12 - Gilor
        // Gold" gives "Gilor Gold".
        QCOMPARE(editor.edit("txtIcon")->text(), logoText.section(QLatin1Char('-'), 1, 1).trimmed());
        QCOMPARE(editor.buttons(), QStringLiteral("cmdEdit cmdDelete"));

        editor.button("cmdEdit")->click();
        QStringList expected = before;
        // The stored " " comes back as "", because no box is ticked and the editor writes no
        // attribute as empty.
        expected[7] = QString();   // no attribute, as the editor writes it
        QCOMPARE(storedRow(logical), expected);

        // Showing an ordinary row takes the extra entries away again.
        editor.clickRow(QStringLiteral("3"));
        // Showing row 3 returns the lists to their usual counts of 138, 255 and 215, and returning
        // to the card row brings its RF back.
        QCOMPARE(editor.list("lstPhysical")->count(), 138);
        QCOMPARE(editor.list("lstMajor")->count(), 255);
        QCOMPARE(editor.icon()->count(), 215);
        QCOMPARE(editor.selected("lstPhysical"), QStringLiteral("9"));
        editor.clickRow(QString::number(logical));
        QCOMPARE(editor.selected("lstPhysical"), QString::number(rf));
        QCOMPARE(editor.selected("lstLogical"), QString::number(logical));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, yes);
        test::TestEnvironment env;
        store({ch(6, 20, 21, 3, QStringLiteral("ONLY"), 12, QStringLiteral("12 - Gilor Gold"), QStringLiteral("E"))});
        Program.Saved = true;
        Program.SelLogical = QStringLiteral("6");
        Editor editor;
        // The box has Yes and No and no icon. No changes nothing. Yes empties the map and resets
        // the controls to the new-entry defaults, with logical 6 still selected.
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Permanently delete this entry?"), yes ? MsgAnswer::Yes : MsgAnswer::No,
                       QStringLiteral("Delete Channel?"));
        editor.button("cmdDelete")->click();
        QVERIFY(dialogs.verify());
        QCOMPARE(dialogs.shown().first().buttons, MsgButtons::YesNo);
        QCOMPARE(dialogs.shown().first().icon, MsgIcon::None);
        if (!yes) {
            QCOMPARE(storedCount(), 1);
            QCOMPARE(Program.ChannelCount, 1);
            QVERIFY(Program.Saved);
            QCOMPARE(editor.buttons(), QStringLiteral("cmdEdit cmdDelete"));
            return;
        }
        QCOMPARE(storedCount(), 0);
        QCOMPARE(Program.ChannelCount, 0);
        QVERIFY(!Program.MapPresent);
        QVERIFY(!Program.Saved && Program.Edits.changed(DocumentHalf::ChannelMap));
        QCOMPARE(editor.rows()->topLevelItemCount(), 0);
        QCOMPARE(control<QLabel>(*editor, "lblChannelEntries")->text(), QStringLiteral("0"));
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("6"));
        QCOMPARE(editor.selected("lstPhysical"), QStringLiteral("1"));
        QCOMPARE(editor.selected("lstMajor"), QStringLiteral("1"));
        QCOMPARE(editor.selected("lstMinor"), QStringLiteral("0"));
        QCOMPARE(editor.edit("txtLabel")->text(), QString());
        QCOMPARE(editor.icon()->currentText(), Placeholder);
        QCOMPARE(editor.attributes(), QStringLiteral("O"));
        QCOMPARE(editor.buttons(), QStringLiteral("cmdAdd"));
    }

    // The installer adds channel after channel without the mouse.
    // The main window unloaded while the box waits takes the editor along: nothing is deleted.
    void editorGoneDuringItsDeleteBox()
    {
        test::TestEnvironment env;
        store({ch(6, 20, 21, 3, QStringLiteral("ONLY"), 12, QStringLiteral("12 - Gilor Gold"), QStringLiteral("E"))});
        Program.SelLogical = QStringLiteral("6");
        // Created with new and watched by a QPointer, because the box's answer deletes it in the
        // middle of the test.
        QPointer<frmMain> main = new frmMain;
        main->show();
        main->LVW_MAP();
        main->cmdEdit_Map->click();
        // The editor opened by the main window; its QPointer clears when the editor is deleted
        // along with main.
        const QPointer<frmMapEditor> editor = frmMapEditor::instance();
        QVERIFY(editor);
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("Permanently delete this entry?"), MsgAnswer::Yes, QStringLiteral("Delete Channel?"))
            .whenAnswered([&main] { delete main.data(); });
        editor->cmdDelete->click();
        QVERIFY(dialogs.verify());
        QVERIFY(!editor);
        QCOMPARE(storedCount(), 1);
    }

    void keyboardAddsChannels()
    {
        test::TestEnvironment env;
        Editor editor;
        editor->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&*editor));
        // Focus starts on Add.
        QCOMPARE(QApplication::focusWidget(), editor.button("cmdAdd"));
        const auto press = [&editor](Qt::Key key, int times = 1, Qt::KeyboardModifiers modifiers = {}) {
            for (int i = 0; i < times; ++i)
                QTest::keyClick(QApplication::focusWidget(), key, modifiers);
            Q_UNUSED(editor);
        };
        // With Update and Delete skipped, two Tabs go from Add through lstLogical to lstPhysical.
        press(Qt::Key_Tab, 2);   // Update and Delete are disabled
        QCOMPARE(QApplication::focusWidget(), editor.list("lstPhysical"));
        for (int n = 0; n < 5; ++n) {
            // After Alt+A focus is still in txtLabel, so three Shift+Tabs go back over minor and
            // major to lstPhysical.
            if (n > 0)
                press(Qt::Key_Tab, 3, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), editor.list("lstPhysical"));
            // RF starts at 1, so round n selects RF n+2, and the major follows to n+2.
            press(Qt::Key_Down);           // next RF channel, major follows
            press(Qt::Key_Tab, 2);         // over the major
            // Home, then n Downs, selects minor n.
            press(Qt::Key_Home);
            press(Qt::Key_Down, n);        // minor n
            press(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), editor.edit("txtLabel"));
            QTest::keyClicks(editor.edit("txtLabel"), QStringLiteral("CH%1").arg(n));
            // Alt+A triggers the &Add shortcut; QTRY_COMPARE waits until the row is in the table.
            press(Qt::Key_A, 1, Qt::AltModifier);
            QTRY_COMPARE(storedCount(), n + 1);
        }
        QCOMPARE(storedCount(), 5);
        for (int n = 0; n < 5; ++n)
            QCOMPARE(storedRow(n), (QStringList{QString::number(n), QString::number(n + 2), QString::number(n + 2),
                                                QString::number(n), QStringLiteral("CH%1").arg(n), "255", "", "O"}));
        // Each Add moves to the next logical number, so after five the editor is on 5.
        QCOMPARE(editor.selected("lstLogical"), QStringLiteral("5"));
    }

    void mainWindowWaitsBehindTheEditor()
    {
        test::TestEnvironment env;
        frmMain main;
        main.show();
        main.LVW_MAP();
        main.cmdEdit_Map->click();
        QPointer<frmMapEditor> editor = frmMapEditor::instance();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        // The main window hides while the editor is open and shows again once it closes.
        QVERIFY(!main.isVisible());
        editor->cmdAdd->click();
        editor->cmdAdd->click();
        QCOMPARE(main.lvwChannelMap->topLevelItemCount(), 0);   // refreshed on closing only

        editor->cmdExit->click();
        QVERIFY(main.isVisible());
        QTRY_VERIFY(!editor);   // deleted once closed
        // The two Adds appear in the main list only now that the editor has closed.
        QCOMPARE(main.lvwChannelMap->topLevelItemCount(), 2);
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("2"));
        QVERIFY(main.cmdPrint->isEnabled());
        QVERIFY(main.lblRMLFileText->text().isEmpty());

        // A double-click opens it on the clicked row.
        QTreeWidget* list = main.lvwChannelMap;
        // Selects the second row (logical 1); the double-click handler then opens the editor on
        // it, with Update enabled.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
        main.lvwChannelMap_DblClick();
        editor = frmMapEditor::instance();
        QVERIFY(editor);
        QVERIFY(!main.isVisible());
        QCOMPARE(editor->lstLogical->currentItem()->text(), QStringLiteral("1"));
        QVERIFY(editor->cmdEdit->isEnabled());
        editor->close();
        QVERIFY(main.isVisible());
    }

    // The whole road: channels made in the editor go to the card and come back unchanged.
    void editedChannelsSurviveTheCard()
    {
        // fixture.started must be true before the card is used.
        test::CardFixture fixture;
        QVERIFY(fixture.started);
        frmMain main;
        main.show();
        main.cmdEdit_Map->click();
        QVERIFY(frmMapEditor::instance());
        {
            // The wrapper holds the main window's editor without owning it, so leaving the block
            // does not delete it; close() below ends it.
            Editor editor(frmMapEditor::instance());
            const struct { const char* rf; const char* minor; const char* label; const char* logo; const char* attribute; }
                channels[] = {{"5", "1", "NEWS", "12", "chkOSD"},   // a new entry has OSD ticked
                              {"9", "2", "SPORT", "42", "chkEncrypted"},
                              {"33", "0", "RADIO", nullptr, "chkVideo"},
                              // Signs of the card's code page beyond ASCII: each is one byte of its own.
                              {"12", "3", "CAFÉ €", nullptr, "chkEncrypted"}};
            for (const auto& c : channels) {
                editor.clickEntry("lstPhysical", QLatin1String(c.rf));
                editor.clickEntry("lstMinor", QLatin1String(c.minor));
                typeText(editor.edit("txtLabel"), QString::fromUtf8(c.label));
                if (c.logo)
                    editor.pickIcon(QLatin1String(c.logo));
                // Each click toggles its box. OSD, ticked on a new entry, is turned off, so the
                // first row stores no attribute; ticking Encrypted beside OSD gives "EO".
                QTest::mouseClick(editor.check(c.attribute), Qt::LeftButton);
                editor.button("cmdAdd")->click();
            }
            editor->close();
        }
        QVERIFY(main.isVisible());
        QCOMPARE(main.lvwChannelMap->topLevelItemCount(), 4);
        // A card read pads labels with NULs and writes no attribute as " "; both mean the same bytes.
        const auto channelsNow = [] {
            QList<QStringList> rows;
            for (int logical = 0; logical < 4; ++logical) {
                QStringList row = storedRow(logical);
                row[4].remove(QChar(0));
                row[7] = row[7].trimmed();
                rows << row;
            }
            return rows;
        };
        const QList<QStringList> made = channelsNow();
        QCOMPARE(made.at(0), (QStringList{"0", "5", "5", "1", "NEWS", "12", Get_Logo_Name(12), ""}));
        QCOMPARE(made.at(1), (QStringList{"1", "9", "9", "2", "SPORT", "42", Get_Logo_Name(42), "EO"}));
        QCOMPARE(made.at(3).value(4), QStringLiteral("CAFÉ €"));

        test::DialogScript dialogs;
        // The map is sent to the card. A new document, answering No to the save question, empties
        // the table, and reading the map back must give exactly the rows the editor made.
        main.cmdSend_Channel_Map->click();
        QVERIFY(!Program.CommError);
        // Expected before MnuNew_Click, since that call asks the question.
        dialogs.expect(test::DocumentQuestion, MsgAnswer::No, QStringLiteral("QZV Configuration File"));
        main.MnuNew_Click();
        QCOMPARE(storedCount(), 0);
        main.cmdGet_Channel_Map->click();
        QVERIFY(!Program.CommError);
        QVERIFY(dialogs.verify());
        QCOMPARE(channelsNow(), made);
        QCOMPARE(main.lblChannelEntries->text(), QStringLiteral("4"));
    }
};

QZV_TEST_MAIN(tst_MapEditor);
#include "tst_mapeditor.moc"
