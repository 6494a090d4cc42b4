/*
 * Builds the serial-number window: one framed row of four labels shows the value read from the
 * card, a second row splits the eight-character entry typed beneath it, and Read and Write buttons
 * sit below. Read and Write each open a TransferScope, check cardTakesSerialNumber, do the
 * transfer and finish with endSerialNumberTransfer. A read clears the write row and a successful
 * write clears the read row. Both buttons go through guardEntry, and closing is held back while a
 * transfer runs. At most one window exists at a time, tracked by loadedSerialize and opened
 * through showModeless.
 */
#include "core/frmSerialize.h"

#include "core/SerialNumber.h"
#include "core/TransferGuard.h"
#include "core/Widgets.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qzv {
namespace {

// Becomes null once the window is deleted, which closeEvent arranges with deleteLater.
QPointer<frmSerialize> loadedSerialize;

// A sunken, centred panel at least 56 pixels wide, so an empty part of the number still shows as a
// box.
QLabel* makeValue(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(56);
    return label;
}

// Lays the frame out as a grid: row 0 holds the four fixed headings, row 1 the given labels
// reparented into the frame, and row 2 the optional widget. Values are matched to headings by
// position, so they must come as year, week, day, unit.
QGroupBox* makeValueFrame(QWidget* parent, const char* name, const QString& caption,
                          std::initializer_list<QLabel*> values, QWidget* below = nullptr)
{
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    auto* grid = new QGridLayout(frame);
    int column = 0;
    for (const char* heading : {"Year", "Week", "Day", "Unit Number"}) {
        auto* label = new QLabel(QLatin1String(heading), frame);
        label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, 0, column++);
    }
    // Restarted so the values line up under the headings from the first column.
    column = 0;
    for (QLabel* value : values) {
        value->setParent(frame);
        grid->addWidget(value, 1, column++);
    }
    // After the loop column equals the number of values (four here), so the widget spans all of
    // them.
    if (below)
        grid->addWidget(below, 2, 0, 1, column);
    return frame;
}

} // namespace

frmSerialize::frmSerialize(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmSerialize"));
    setWindowTitle(QStringLiteral("Dravon Serialize"));

    Year = makeValue(this, "Year");
    Week = makeValue(this, "Week");
    Day = makeValue(this, "Day");
    Unit = makeValue(this, "Unit");
    Frame1 = makeValueFrame(this, "Frame1", QStringLiteral("Current Value"), {Year, Week, Day, Unit});

    Wyear = makeValue(this, "Wyear");
    Wweek = makeValue(this, "Wweek");
    Wday = makeValue(this, "Wday");
    Wunit = makeValue(this, "Wunit");
    TxtWriteValue = new QLineEdit(this);
    TxtWriteValue->setObjectName(QStringLiteral("TxtWriteValue"));
    // Eight characters: TxtWriteValue_Change takes 1 for the year, 2 for the week, 1 for the day
    // and the remaining 4 for the unit.
    TxtWriteValue->setMaxLength(8);
    TxtWriteValue->setToolTip(QStringLiteral("Enter the serial number information here"));
    Frame2 = makeValueFrame(this, "Frame2", QStringLiteral("Write Value"), {Wyear, Wweek, Wday, Wunit}, TxtWriteValue);

    CmdRead = new QPushButton(QStringLiteral("Read"), this);
    CmdRead->setObjectName(QStringLiteral("CmdRead"));
    CmdWrite = new QPushButton(QStringLiteral("Write"), this);
    CmdWrite->setObjectName(QStringLiteral("CmdWrite"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdRead);
    buttons->addWidget(CmdWrite);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addLayout(buttons);
    // Off while any transfer runs, so that a second request cannot overwrite
    // page 185 half-way.
    guardEntry(CmdRead);
    guardEntry(CmdWrite);

    connect(CmdRead, &QPushButton::clicked, this, &frmSerialize::CmdRead_Click);
    connect(CmdWrite, &QPushButton::clicked, this, &frmSerialize::CmdWrite_Click);
    connect(TxtWriteValue, &QLineEdit::textChanged, this, &frmSerialize::TxtWriteValue_Change);

    // Runs last, so adjustSize measures the window with every frame and button already in the
    // layout.
    Form_Load();
}

void frmSerialize::Form_Load()
{
    adjustSize();
    centreOnScreen(this);
}

void frmSerialize::closeEvent(QCloseEvent* event)
{
    // The handler of a running transfer still needs the window.
    if (holdCloseDuringTransfer(this, event))
        return;
    // Deleted rather than hidden, which empties loadedSerialize for the next
    // showSerialNumberWindow.
    event->accept();
    deleteLater();
}

void frmSerialize::CmdRead_Click()
{
    // The main windows' document entries wait for the card as well.
    const TransferScope scope;
    // A refused scope returns before the card is touched and before endSerialNumberTransfer.
    if (scope.refused())
        return;
    if (cardTakesSerialNumber()) {
        // The top row changes only when Read_Serial yields a block. The write row below is cleared
        // either way.
        if (const std::optional<SerialNumberBlock> block = Read_Serial()) {
            const SerialNumberText text = serialNumberText(*block);
            Year->setText(text.year);
            Week->setText(text.week);
            Day->setText(text.day);
            Unit->setText(text.unit);
        }
        Clear_write();
    }
    // Reached whether or not the card takes serial numbers.
    endSerialNumberTransfer();
}

void frmSerialize::CmdWrite_Click()
{
    const TransferScope scope;
    if (scope.refused())
        return;
    // A card that does not take serial numbers ends the transfer without writing.
    if (!cardTakesSerialNumber())
        return endSerialNumberTransfer();
    // A refused entry ends at once, leaving the panels and the bar as they are.
    if (!writeSerialNumber(TxtWriteValue->text()))
        return;
    Clear_Read();
    endSerialNumberTransfer();
}

void frmSerialize::TxtWriteValue_Change()
{
    // Splits the entry by position as it is typed. For "42731005" this gives year "4", week "27",
    // day "3" and unit "1005". Each label is set only once the entry reaches the start of its
    // part.
    const QString text = TxtWriteValue->text();
    const qsizetype length = text.size();
    if (length >= 1)
        Wyear->setText(text.left(1));
    if (length >= 2)
        Wweek->setText(text.mid(1, 2));
    if (length >= 4)
        Wday->setText(text.mid(3, 1));
    if (length >= 5)
        Wunit->setText(text.mid(4));
}

void frmSerialize::Clear_write()
{
    // Clearing the entry fires TxtWriteValue_Change with empty text, which sets no label, so the
    // labels are cleared here explicitly.
    TxtWriteValue->clear();
    for (QLabel* label : {Wyear, Wweek, Wday, Wunit})
        label->clear();
}

void frmSerialize::Clear_Read()
{
    for (QLabel* label : {Year, Week, Day, Unit})
        label->clear();
}

frmSerialize* showSerialNumberWindow(QWidget* owner) { return showModeless(loadedSerialize, owner); }

} // namespace qzv
