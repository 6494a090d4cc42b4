#include "channelmap/frmMapEditor.h"

#include "channelmap/ChannelList.h"
#include "channelmap/ChannelRecords.h"
#include "channelmap/LogoCatalogue.h"
#include "channelmap/frmIcon.h"
#include "core/ChannelTable.h"
#include "core/CodePage.h"
#include "core/Dialogs.h"
#include "core/MainView.h"
#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "core/Widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

namespace qzv {
namespace {

frmMapEditor* openEditor = nullptr;

const QString Placeholder = QStringLiteral("Select Number");
const QString NoLogo = QStringLiteral("None");
constexpr int LastLogical = 999;
// Marks an entry that the list holds only to show a row's own value.
constexpr int ExtraRole = Qt::UserRole + 1;

const QString FailureTitle = QStringLiteral("Unique Logical Channel Number Required");

void showFailure(const QString& description, int number)
{
    msgBox(description, MsgButtons::Ok, MsgIcon::Exclamation, FailureTitle + QString::number(number));
}

// A store's failure in the data store's words; a program folder that has moved has a box of its own.
void showFailure(const DbError& error)
{
    if (!toldFolderMoved(error))
        showFailure(error.description(), error.number());
}

// The name part of a catalogue text: its second "-"-separated piece, trimmed.
QString namePart(const QString& logoText)
{
    const QStringList pieces = logoText.split(QLatin1Char('-'));
    return pieces.size() < 2 ? QString() : trimBlanks(pieces.at(1));
}

int rowOfText(const QAbstractItemModel* model, const QString& text)
{
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == text)
            return row;
    return -1;
}

// Where a value of its own goes: before the first entry with a larger number.
int orderedRow(const QAbstractItemModel* model, int value)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        bool number = false;
        const int entry = model->index(row, 0).data().toString().toInt(&number);
        if (number && entry > value)
            return row;
    }
    return model->rowCount();
}

void dropExtras(QAbstractItemModel* model, int& keep)
{
    for (int row = model->rowCount() - 1; row >= 0; --row) {
        if (row == keep || !model->index(row, 0).data(ExtraRole).toBool())
            continue;
        model->removeRow(row);
        if (row < keep)
            --keep;
    }
}

// The row of the entry showing `text`. A value the list does not offer gets
// an entry of its own when `ownEntry` is set, so that a row read from the card
// shows, and writes back, its own value; entries of that kind left from an
// earlier row go. Without `ownEntry` a missing value changes nothing (-1).
// The caller blocks the control's signals.
int entryFor(QAbstractItemModel* model, const QString& text, bool ownEntry)
{
    int row = rowOfText(model, text);
    if (row < 0 && !ownEntry)
        return -1;
    dropExtras(model, row);
    if (row < 0) {
        row = orderedRow(model, text.toInt());
        model->insertRow(row);
        model->setData(model->index(row, 0), text);
        model->setData(model->index(row, 0), true, ExtraRole);
    }
    return row;
}

bool selectText(QListWidget* list, const QString& text, bool ownEntry = false)
{
    int row = -1;
    {
        const QSignalBlocker blocker(list);
        row = entryFor(list->model(), text, ownEntry);
    }
    if (row >= 0)
        setListIndex(list, row);
    return row >= 0;
}

int listValue(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? item->text().toInt() : 0;
}

} // namespace

frmMapEditor::frmMapEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMapEditor"));
    setWindowTitle(QStringLiteral("QZV Channel Map Editor"));
    openEditor = this;
    buildControls();
    Form_Load();
}

frmMapEditor::~frmMapEditor()
{
    if (openEditor == this)
        openEditor = nullptr;
}

frmMapEditor* frmMapEditor::instance() { return openEditor; }

void frmMapEditor::Form_Load()
{
    centreOnScreen(this);

    const auto fill = [](QListWidget* list, int first, int last) {
        QStringList texts;
        for (int n = first; n <= last; ++n)
            texts << QString::number(n);
        list->addItems(texts);
    };
    fill(lstMajor, 1, 255);
    fill(lstMinor, 0, 255);
    fill(lstPhysical, 1, 137);
    lstPhysical->addItem(QStringLiteral("254"));
    fill(lstLogical, 0, LastLogical);
    cboIconNum->addItem(Placeholder);
    cboIconNum->addItem(NoLogo);
    for (int n = 0; n <= LastLogoWithPicture; ++n)
        cboIconNum->addItem(QString::number(n));
    setComboIndex(cboIconNum, 0);

    LVW_Editor_Map();
    if (lvwEditorMap->topLevelItemCount() == 0)
        Clear_Controls();

    EditorReady = false;
    // A logical number from the card that the list does not offer gets an entry of its own.
    bool number = false;
    const int logical = Program.SelLogical.toInt(&number);
    selectText(lstLogical, Program.SelLogical, number && logical >= 0 && logical <= MaxLogical);
    EditorReady = true;
    lstLogical_Click();

    for (QWidget* first : std::initializer_list<QWidget*>{cmdAdd, cmdEdit, cmdDelete, lstLogical}) {
        if (first->isEnabled()) {
            first->setFocus();
            break;
        }
    }
}

void frmMapEditor::closeEvent(QCloseEvent* event)
{
    // A closed editor is done with, also while it waits to be deleted.
    if (openEditor == this)
        openEditor = nullptr;
    Form_Unload();
    event->accept();
}

void frmMapEditor::Form_Unload()
{
    if (picker_)
        picker_->close();
    mainView().LVW_MAP();
    mainView().Check_RML_Status();
    mainView().showMainWindow();
}

std::optional<int> frmMapEditor::selectedLogical() const
{
    const QListWidgetItem* item = lstLogical->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    return item->text().toInt();
}

QTreeWidgetItem* frmMapEditor::selectLogicalRow()
{
    const QListWidgetItem* logical = lstLogical->currentItem();
    QTreeWidgetItem* row = logical ? lvwEditorMap->rowWithText(logical->text()) : nullptr;
    if (row) {
        lvwEditorMap->selectRow(row);
        lvwEditorMap->scrollToItem(row);
    }
    return row;
}

void frmMapEditor::LVW_Editor_Map()
{
    lblChannelEntries->setText(QString::number(Program.ChannelCount));
    createChannelColumns(lvwEditorMap);
    loadChannelRows(lvwEditorMap);
}

void frmMapEditor::Find_Logical(int number)
{
    Database work(Program.WorkDBPath);
    LogicalFound = ChannelTable(work).contains(number);
}

void frmMapEditor::lstLogical_Click()
{
    if (EditorReady) {
        try {
            const std::optional<int> number = selectedLogical();
            if (!number) {
                showFailure(QStringLiteral("No Logical Channel is selected."), 0);
                return;
            }
            Find_Logical(*number);
            if (!LogicalFound) {
                cmdAdd->setEnabled(Program.ChannelCount < MaxChannels);
                cmdEdit->setEnabled(false);
                cmdDelete->setEnabled(false);
                lvwEditorMap->setDropHighlight(nullptr);
                lvwEditorMap->selectRow(nullptr);
                txtLabel->clear();
                txtIcon->clear();
                selectIconPlaceholder();
                setChecked(chkOSD, true);
                setChecked(chkVideo, false);
            } else {
                cmdAdd->setEnabled(false);
                cmdEdit->setEnabled(true);
                cmdDelete->setEnabled(true);
                if (lvwEditorMap->topLevelItemCount() > 0)
                    selectLogicalRow();
                if (!FromListClick) {
                    Update_Controls();
                    lvwEditorMap->setDropHighlight(lvwEditorMap->selectedRow());
                }
            }
        } catch (const DbError& error) {
            // Told in a box, in the data store's words.
            showFailure(error);
            return;
        }
    }
    EditorReady = true;
    FromListClick = false;
}

void frmMapEditor::lvwEditorMap_ItemClick()
{
    lvwEditorMap->setDropHighlight(nullptr);
    try {
        Update_Controls();
    } catch (const DbError& error) {
        // Told in a box, in the data store's words.
        showFailure(error);
        return;
    }
    lvwEditorMap->setDropHighlight(selectLogicalRow());
    FromListClick = true;
    lstLogical_Click();
}

void frmMapEditor::Update_Controls()
{
    if (lvwEditorMap->topLevelItemCount() > 0) {
        cmdDelete->setEnabled(true);
        cmdEdit->setEnabled(true);
    }
    const QTreeWidgetItem* selected = lvwEditorMap->selectedRow();
    if (!selected)
        return;

    std::optional<ChannelRow> found;
    {
        Database work(Program.WorkDBPath);
        found = ChannelTable(work).row(selected->text(0).toInt());
    }
    if (!found)
        return;
    const ChannelRow& row = *found;

    // The logical number below only resets the two flags of the selection rule.
    EditorReady = false;
    // Values the lists do not offer (a card's logical numbers above 999, major 0,
    // RF channels outside the list) are shown as they are, so Update keeps them.
    selectText(lstLogical, QString::number(row.Logical), true);
    selectText(lstPhysical, QString::number(row.Physical), true);
    selectText(lstMajor, QString::number(row.Major), true);
    selectText(lstMinor, QString::number(row.Minor), true);
    txtLabel->setText(labelForDisplay(row.label));

    if (row.logo_num >= 0 && row.logo_num < NoLogoNumber) {
        selectIconNumber(row.logo_num);
        txtIcon->setText(namePart(row.logo_text));
    } else {
        selectIconPlaceholder();
        txtIcon->clear();
    }

    const std::uint8_t bits = attribBits(row.Attrib);
    setChecked(chkEncrypted, bits & attribBits(QStringLiteral("E")));
    setChecked(chkOSD, bits & attribBits(QStringLiteral("O")));
    setChecked(chkVideo, bits & attribBits(QStringLiteral("B")));
}

void frmMapEditor::Clear_Controls()
{
    selectText(lstPhysical, QStringLiteral("1"));
    selectText(lstMajor, QStringLiteral("1"));
    selectText(lstMinor, QStringLiteral("0"));
    txtLabel->clear();
    txtIcon->clear();
    selectIconPlaceholder();
    setChecked(chkEncrypted, false);
    setChecked(chkOSD, true);
    setChecked(chkVideo, false);
}

void frmMapEditor::lstPhysical_Click()
{
    if (const QListWidgetItem* rf = lstPhysical->currentItem())
        selectText(lstMajor, rf->text());
}

void frmMapEditor::selectIconPlaceholder()
{
    {
        const QSignalBlocker blocker(cboIconNum);
        int none = -1;
        dropExtras(cboIconNum->model(), none);
        if (cboIconNum->itemText(0) != Placeholder)
            cboIconNum->insertItem(0, Placeholder);
    }
    setComboIndex(cboIconNum, 0);
}

void frmMapEditor::selectIconNumber(int number)
{
    int index = -1;
    {
        const QSignalBlocker blocker(cboIconNum);
        index = entryFor(cboIconNum->model(), QString::number(number), true);
    }
    setComboIndex(cboIconNum, index);
}

void frmMapEditor::cboIconNum_DropDown()
{
    if (cboIconNum->itemText(0) != Placeholder)
        return;
    const QSignalBlocker blocker(cboIconNum);
    const bool placeholderSelected = cboIconNum->currentIndex() == 0;
    cboIconNum->removeItem(0);
    if (placeholderSelected)
        cboIconNum->setCurrentIndex(-1);   // the open list offers "None" first, nothing chosen yet
}

void frmMapEditor::cboIconNum_Click()
{
    // The top entry, the placeholder or "None" once the list was opened, shows no logo.
    if (cboIconNum->currentIndex() < 1) {
        txtIcon->clear();
        return;
    }
    const QString text = cboIconNum->currentText();
    try {
        txtIcon->setText(namePart(Get_Logo_Name(text == NoLogo ? 0 : text.toInt())));
    } catch (const DbError&) {
        // Silent: no name shows; Add and Update look it up again and refuse with a box naming the file.
        txtIcon->clear();
    }
}

namespace {

// The row that the entry controls describe, for a logical number, as Add and
// Update store it. "None" means no logo wherever it stands, as the placeholder
// does. None when the label holds characters that the card cannot show, or
// when the logo's name cannot be looked up (a box beginning with `refused`
// says so): each is told in its box.
std::optional<ChannelRow> entryValues(const frmMapEditor& editor, int logical, const QString& refused)
{
    ChannelRow values;
    // No logo and no attribute are stored as empty text, not as Null.
    values.logo_text = QStringLiteral("");
    values.Attrib = QStringLiteral("");
    values.Logical = logical;
    values.Physical = listValue(editor.lstPhysical);
    values.Major = listValue(editor.lstMajor);
    values.Minor = listValue(editor.lstMinor);
    values.label = trimBlanks(editor.txtLabel->text());
    // The card would get '?' for each such character, and so every later Read.
    if (const QStringList outside = charactersOutsideCodePage(values.label); !outside.isEmpty()) {
        msgBox(QStringLiteral("The label \"%1\" holds characters that the card cannot show: %2. Please type the "
                              "label with other characters.")
                   .arg(values.label, outside.join(QStringLiteral(", "))),
               MsgButtons::Ok, MsgIcon::Exclamation);
        return std::nullopt;
    }
    bool number = false;
    const int logo = editor.cboIconNum->currentText().toInt(&number);
    if (editor.cboIconNum->currentIndex() >= 0 && number) {
        values.logo_num = logo;
        try {
            values.logo_text = Get_Logo_Name(logo);
        } catch (const DbError& error) {
            // Its box names defaults.mdb and why: a row without its logo's name is not stored.
            reportLogoLookupFailure(error, QStringLiteral("%1: the name of logo %2").arg(refused).arg(logo),
                                    QStringLiteral(" The Channel Map was not changed."));
            return std::nullopt;
        }
        if (values.logo_text.isNull())
            values.logo_text = QStringLiteral("");
    }
    if (editor.chkEncrypted->isChecked())
        values.Attrib += QLatin1Char('E');
    if (editor.chkOSD->isChecked())
        values.Attrib += QLatin1Char('O');
    if (editor.chkVideo->isChecked())
        values.Attrib += QLatin1Char('B');
    return values;
}

} // namespace

void frmMapEditor::cmdAdd_Click()
{
    const std::optional<int> number = selectedLogical();
    if (!number) {
        msgBox(QStringLiteral("Please Select A Unique Logical Channel To Add"));
        return;
    }
    const std::optional<ChannelRow> v = entryValues(*this, *number, QStringLiteral("Unable to add the channel"));
    if (!v)
        return;
    try {
        Database work(Program.WorkDBPath);
        ChannelTable channels(work);
        channels.insert(*v);
        Program.ChannelCount = channels.count();
    } catch (const DbError& error) {
        // Told in a box, in the data store's words.
        showFailure(error);
        return;
    }
    Program.MapPresent = true;
    if (v->logo_num == NoLogoNumber)
        selectIconPlaceholder();

    LVW_Editor_Map();
    selectLogicalRow();
    Program.Saved = false;
    Program.Edits.edited(DocumentHalf::ChannelMap);

    // On to the next number; numbers from 999 on stay where they are.
    const int next = *number < LastLogical ? *number + 1 : *number;
    selectText(lstLogical, QString::number(next), true);
}

void frmMapEditor::cmdEdit_Click()
{
    const std::optional<int> number = selectedLogical();
    if (!number)
        return;
    const std::optional<ChannelRow> v = entryValues(*this, *number, QStringLiteral("Unable to update the channel"));
    if (!v)
        return;
    try {
        Database work(Program.WorkDBPath);
        ChannelTable(work).update(*v);
    } catch (const DbError& error) {
        // Its box names the working database and why.
        reportChannelMapStoreFailure(error);
        return;
    }
    if (v->logo_num == NoLogoNumber)
        selectIconPlaceholder();

    LVW_Editor_Map();
    Program.Saved = false;
    Program.Edits.edited(DocumentHalf::ChannelMap);
    lvwEditorMap->setDropHighlight(selectLogicalRow());
}

void frmMapEditor::cmdDelete_Click()
{
    const QPointer<frmMapEditor> self(this);
    const MsgAnswer answer = msgBox(QStringLiteral("Permanently delete this entry?"), MsgButtons::YesNo,
                                    MsgIcon::None, QStringLiteral("Delete Channel?"));
    // The editor can go while its box runs (its main window unloaded): nothing of it is left to delete from.
    if (!self || answer != MsgAnswer::Yes)
        return;
    const std::optional<int> number = selectedLogical();
    if (!number)
        return;
    try {
        Database work(Program.WorkDBPath);
        ChannelTable channels(work);
        channels.remove(*number);
        Program.ChannelCount = channels.count();
    } catch (const DbError& error) {
        // Its box names the working database and why.
        reportChannelMapStoreFailure(error);
        return;
    }
    if (Program.ChannelCount == 0)
        Program.MapPresent = false;

    Program.Saved = false;
    Program.Edits.edited(DocumentHalf::ChannelMap);
    Clear_Controls();
    LVW_Editor_Map();
    EditorReady = true;
    lstLogical_Click();
}

void frmMapEditor::cmdIcon_Click()
{
    // A closed picker may still wait to be deleted: it is loaded afresh.
    if (!picker_ || !picker_->isVisible()) {
        picker_ = new frmIcon(*this);
        picker_->setAttribute(Qt::WA_DeleteOnClose);
        connect(picker_, &frmIcon::logoChosen, this, [this](std::optional<int> number, const QString& name) {
            if (number)
                selectIconNumber(*number);
            txtIcon->setText(name);
        });
        connect(picker_, &frmIcon::logoCleared, this, [this] {
            txtIcon->clear();
            selectIconPlaceholder();
        });
    }
    picker_->show();
    picker_->raise();
    picker_->activateWindow();
}

void frmMapEditor::cmdExit_Click() { close(); }

frmIcon* frmMapEditor::picker() const { return picker_; }

void showMapEditor(QWidget& main)
{
    frmMapEditor* editor = frmMapEditor::instance();
    if (!editor) {
        editor = new frmMapEditor;
        editor->setAttribute(Qt::WA_DeleteOnClose);
        // The editor returns to this window; it does not outlive it.
        QObject::connect(&main, &QObject::destroyed, editor, [editor] { delete editor; });
    }
    editor->show();
    editor->raise();
    editor->activateWindow();
    main.hide();
}

} // namespace qzv
