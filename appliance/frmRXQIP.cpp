/*
 * Edits the appliance address Program.RXQIPAddr as four digit boxes in a modeless dialog. The
 * constructor gives every box one digits-only validator and this window's event filter. The filter
 * selects a box's text on entry, moves on after a third main-keyboard digit, and queues the check
 * of a box left for another control, which runPendingCheck runs once the focus has settled. OK
 * checks all four boxes again, joins them with dots into RXQIPAddr and emits addressChanged;
 * Cancel drops the edits. pendingCheck_ and restoringFocus_ keep a refusal from setting off a
 * second check.
 */
#include "appliance/frmRXQIP.h"

#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "core/TransferGuard.h"
#include "core/Widgets.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace qzv {
namespace {

// Turns null once the dialog closes and deletes itself, so the next show builds a new one.
QPointer<frmRXQIP> loadedDialog;

const QString InvalidEntry = QStringLiteral("Invalid Entry");
const QString NoDigit = QStringLiteral("Must enter at least one numeric digit in each Octet.");
const QString OutOfRange = QStringLiteral("A valid Octet is from 0 to 255.");
// The address Default puts back, one entry per box in box order.
const QStringList DefaultOctets{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("1"),
                                QStringLiteral("120")};

// The number the text starts with; 0 when it starts with no digit.
int leadingNumber(const QString& text)
{
    // Example: "300" gives 300, "12a" gives 12 and "" gives 0.
    int value = 0;
    for (const QChar c : text) {
        // Stopping once the value passes 999 keeps a long run of digits from overflowing int;
        // anything above 255 is refused anyway.
        if (!c.isDigit() || value > 999)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

frmRXQIP::frmRXQIP(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("frmRXQIP"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("RXQ Configuration Utility's IP Address"));
    useWindowBackground(this);

    fraIPAddr = named(new QGroupBox(QStringLiteral("IP Address"), this), "fraIPAddr");
    auto* octets = new QHBoxLayout(fraIPAddr);
    // Digits only, typed, pasted or dropped.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int i = 0; i < 4; ++i) {
        QLineEdit* box = named(new QLineEdit(fraIPAddr), "txtIP");
        // Lets the shared event filter tell which box sent an event, 0 to 3.
        box->setProperty("Index", i);
        // With the validator, a box holds zero to three digits, so its number is at most 999.
        box->setMaxLength(3);
        box->setAlignment(Qt::AlignCenter);
        box->setValidator(digits);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        box->installEventFilter(this);
        txtIP[i] = box;
        octets->addWidget(box);
        if (i < 3) {
            const QByteArray name = "lblIPdot" + QByteArray::number(i + 1);
            lblIPdot[i] = named(new QLabel(QStringLiteral("."), fraIPAddr), name.constData());
            octets->addWidget(lblIPdot[i]);
        }
    }

    OKButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    CancelButton = named(new QPushButton(QStringLiteral("Cancel"), this), "CancelButton");
    cmdDefaultIP = named(new QPushButton(QStringLiteral("Default"), this), "cmdDefaultIP");
    cmdDefaultIP->setToolTip(QStringLiteral("Click to set the textboxes back to the Factory Default IP Address in the RXQ"));
    lblNetworkAdmin = named(new QLabel(QStringLiteral("Note:  If the RXQ is connected to a network with a DHCP Server "
                                                      "contact your Network Administrator for assistance."),
                                       this),
                            "lblNetworkAdmin");
    lblNetworkAdmin->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(cmdDefaultIP);
    auto* top = new QHBoxLayout;
    top->addWidget(fraIPAddr);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblNetworkAdmin);
    guardEntry(OKButton);

    QWidget::setTabOrder(txtIP[0], txtIP[1]);
    QWidget::setTabOrder(txtIP[1], txtIP[2]);
    QWidget::setTabOrder(txtIP[2], txtIP[3]);
    QWidget::setTabOrder(txtIP[3], OKButton);
    QWidget::setTabOrder(OKButton, CancelButton);
    QWidget::setTabOrder(CancelButton, cmdDefaultIP);

    // Return reaches OK through keyPressEvent as well.
    OKButton->setDefault(true);
    CancelButton->setAutoDefault(true);
    cmdDefaultIP->setAutoDefault(true);

    connect(OKButton, &QPushButton::clicked, this, &frmRXQIP::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmRXQIP::CancelButton_Click);
    connect(cmdDefaultIP, &QPushButton::clicked, this, &frmRXQIP::cmdDefaultIP_Click);

    Form_Load();
}

void frmRXQIP::Form_Load()
{
    // Parts beyond the fourth (a hand-edited file) have no box.
    const QStringList parts = Program.RXQIPAddr.split(QLatin1Char('.'));
    // Boxes beyond the parts present keep their text; with "10.20" only the first two are filled,
    // and OK then refuses the empty ones.
    for (int k = 0; k < 4 && k < parts.size(); ++k)
        txtIP[k]->setText(parts.at(k));
}

void frmRXQIP::txtIP_GotFocus(int index)
{
    QLineEdit* box = txtIP[index];
    box->selectAll();
    // A mouse click places the cursor after the focus came.
    QTimer::singleShot(0, box, &QLineEdit::selectAll);
}

void frmRXQIP::txtIP_LostFocus(int index)
{
    const QString text = txtIP[index]->text();
    // An empty box is refused with NoDigit; "256" is refused with OutOfRange, while "255" passes.
    if (text.isEmpty())
        refuse(index, NoDigit);
    else if (leadingNumber(text) > 255)
        refuse(index, OutOfRange);
}

void frmRXQIP::refuse(int index, const QString& text)
{
    msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, InvalidEntry);
    // Taking the focus back must not set off the check of the box it leaves.
    restoringFocus_ = true;
    // Moving the focus back makes the box being left send FocusOut, which the filter ignores while
    // restoringFocus_ is set.
    txtIP[index]->setFocus(Qt::OtherFocusReason);
    restoringFocus_ = false;
    txtIP[index]->selectAll();
}

void frmRXQIP::runPendingCheck()
{
    const int index = pendingCheck_;
    // Cleared before the check, so the focus moves of a refusal never run a stale index; a dialog
    // already hidden is not checked.
    pendingCheck_ = -1;
    if (index >= 0 && isVisible())
        txtIP_LostFocus(index);
}

bool frmRXQIP::leftForAButton(const QFocusEvent& event) const
{
    // A box left by a click on OK, Cancel or Default is not checked on leaving: a
    // message there would swallow the click, and OK checks every box itself while
    // Cancel and Default replace or drop the edits anyway.
    const QWidget* next = QApplication::focusWidget();
    // Only a mouse click counts; Tab onto a button still checks the box.
    return event.reason() == Qt::MouseFocusReason &&
           (next == OKButton || next == CancelButton || next == cmdDefaultIP);
}

void frmRXQIP::cmdDefaultIP_Click()
{
    for (int i = 0; i < 4; ++i)
        txtIP[i]->setText(DefaultOctets.at(i));
}

void frmRXQIP::OKButton_Click()
{
    // OK checks every box below, so a queued check of the box just left would only repeat a
    // message.
    pendingCheck_ = -1;
    for (QLineEdit* box : txtIP)
        if (box->text().isEmpty()) {
            msgBox(NoDigit, MsgButtons::Ok, MsgIcon::Exclamation, InvalidEntry);
            // Puts back the boxes that the stored address fills, dropping their edits.
            Form_Load();
            return;
        }
    // Leaving a box checks its range; a box that never lost the focus is checked here.
    for (int i = 0; i < 4; ++i)
        if (leadingNumber(txtIP[i]->text()) > 255) {
            refuse(i, OutOfRange);
            return;
        }
    QStringList octets;
    for (const QLineEdit* box : txtIP)
        octets << box->text();
    Program.RXQIPAddr = octets.join(QLatin1Char('.'));
    emit addressChanged(Program.RXQIPAddr);
    // The dialog deletes itself on close.
    close();
}

void frmRXQIP::CancelButton_Click()
{
    pendingCheck_ = -1;
    close();
}

bool frmRXQIP::eventFilter(QObject* watched, QEvent* event)
{
    const int index = watched->property("Index").toInt();
    switch (event->type()) {
    case QEvent::FocusIn:
        txtIP_GotFocus(index);
        break;
    case QEvent::FocusOut: {
        // Only a move to another control of this window counts as leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (restoringFocus_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
            leftForAButton(*static_cast<QFocusEvent*>(event)))
            break;
        pendingCheck_ = index;
        // Deferred until the focus has settled; a later FocusOut overwrites pendingCheck_, so only
        // the box left last is checked.
        QTimer::singleShot(0, this, &frmRXQIP::runPendingCheck);
        break;
    }
    case QEvent::KeyRelease: {
        // The main keyboard's digits move on after the third; the keypad's do not.
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat and keypad digits never advance; the box must already hold three characters,
        // so typing a third digit moves to the next control.
        if (!key->isAutoRepeat() && key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9 &&
            !(key->modifiers() & Qt::KeypadModifier) && txtIP[index]->text().size() == 3)
            focusNextChild();
        break;
    }
    default:
        break;
    }
    // Nothing is swallowed: each box still handles its own events.
    return QWidget::eventFilter(watched, event);
}

void frmRXQIP::keyPressEvent(QKeyEvent* event)
{
    // Return presses OK and Escape presses Cancel; any other key gets the default handling.
    if (!pressOnReturn(event, OKButton) && !pressOnEscape(event, CancelButton))
        QWidget::keyPressEvent(event);
}

frmRXQIP* showRXQIPDialog() { return showModeless(loadedDialog, nullptr); }

} // namespace qzv
