#include "core/frmSerialize.h"

#include "core/CardLink.h"
#include "core/CardPages.h"
#include "core/Dialogs.h"
#include "core/MainView.h"
#include "core/PageQueue.h"
#include "core/PageRead.h"
#include "core/ProgramState.h"
#include "core/SerialNumber.h"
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

QPointer<frmSerialize> loadedSerialize;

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
    column = 0;
    for (QLabel* value : values) {
        value->setParent(frame);
        grid->addWidget(value, 1, column++);
    }
    if (below)
        grid->addWidget(below, 2, 0, 1, column);
    return frame;
}

std::uint8_t imageByte(int index) { return Program.PageImage[std::size_t(index)].value_or(255); }

} // namespace

// The buttons stay disabled while a transfer runs, so that a second request
// cannot overwrite page 185 half-way; a close meanwhile waits for its end.
class frmSerialize::Transfer {
public:
    explicit Transfer(frmSerialize& window) : window_(window)
    {
        window_.transferring_ = true;
        window_.CmdRead->setEnabled(false);
        window_.CmdWrite->setEnabled(false);
    }
    ~Transfer()
    {
        window_.CmdRead->setEnabled(true);
        window_.CmdWrite->setEnabled(true);
        window_.transferring_ = false;
        if (window_.closePending_)
            window_.deleteLater();
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

private:
    frmSerialize& window_;
};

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

    connect(CmdRead, &QPushButton::clicked, this, &frmSerialize::CmdRead_Click);
    connect(CmdWrite, &QPushButton::clicked, this, &frmSerialize::CmdWrite_Click);
    connect(TxtWriteValue, &QLineEdit::textChanged, this, &frmSerialize::TxtWriteValue_Change);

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
    event->accept();
    if (transferring_)
        closePending_ = true;
    else
        deleteLater();
}

bool frmSerialize::cardSupportsSerialNumber()
{
    Program.Operation = QStringLiteral("LastPage");
    int page = StatusPage;
    Read_Page(page);
    if (Program.CommError)
        return false;
    if (Program.NewStatusPage) {
        msgBox(QStringLiteral("Invalid Operation - Hardware does Not support function"), MsgButtons::Ok,
               MsgIcon::Exclamation, QStringLiteral("Function Not Supported"));
        return false;
    }
    return true;
}

void frmSerialize::endTransfer()
{
    Clean_Up();
    mainView().setProgressValue(0);
}

void frmSerialize::Read_Serial()
{
    Program.CmdByte = CardReadPage;
    Program.DataByte = SerialNumberPage;
    Program.Mode = 2;
    Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
}

void frmSerialize::CmdRead_Click()
{
    const Transfer transfer(*this);
    if (cardSupportsSerialNumber()) {
        Read_Serial();
        if (!Program.CommError) {
            SerialNumberBlock block;
            for (int i = 0; i < SerialNumberLength; ++i)
                block[std::size_t(i)] = imageByte(SerialNumberOffset + i);
            const SerialNumberText text = serialNumberText(block);
            Year->setText(text.year);
            Week->setText(text.week);
            Day->setText(text.day);
            Unit->setText(text.unit);
        }
        Clear_write();
    }
    endTransfer();
}

void frmSerialize::CmdWrite_Click()
{
    const Transfer transfer(*this);
    if (!cardSupportsSerialNumber())
        return endTransfer();
    const QString entry = TxtWriteValue->text();
    if (leadingDigitsValue(entry) <= 0) {
        msgBox(QStringLiteral("Please enter a valid Serial Number"));
        return;
    }
    // The rest of the page goes back as the status read left it.
    const SerialNumberBlock block = serialNumberBlock(entry);
    for (int i = 0; i < SerialNumberLength; ++i)
        Program.PageImage[std::size_t(SerialNumberOffset + i)] = block[std::size_t(i)];
    Program.CmdByte = CardWritePage;
    Program.DataByte = SerialNumberPage;
    Program.Mode = 7;
    Comm_Send(Program.CmdByte, Program.DataByte, Program.Mode);
    Clear_Read();
    endTransfer();
}

void frmSerialize::TxtWriteValue_Change()
{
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
