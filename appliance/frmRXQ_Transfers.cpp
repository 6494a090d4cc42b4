// The appliance window's transfers through the outside tool, its rate list
// and its address dialog.
#include "appliance/RXQTransfer.h"
#include "appliance/frmRXQ.h"
#include "appliance/frmRXQIP.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace qzv {
namespace {

const QString BlankRate = QStringLiteral(" ");
// The blank entry, "0" and "60" to "999".
constexpr int FullRateList = 942;

} // namespace

void frmRXQ::cmdWrite_RXQ_Click()
{
    sendRXQConfiguration(*this);
}

void frmRXQ::cmdRead_RXQ_Click()
{
    receiveRXQConfiguration(*this);
}

void frmRXQ::cmdDateTime_Click()
{
    setRXQClock(*this, chkDST->isChecked());
}

void frmRXQ::cmdBroadcastRate_Click()
{
    setRXQBroadcastRate(*this, cboBroadcastRate->currentText());
}

void frmRXQ::cmdRXQFirmware_Click()
{
    getRXQFirmwareVersion(*this);
}

// The flag is read when the clock request is written.
void frmRXQ::chkDST_Click() { disableSelectionButtons(); }

void frmRXQ::cboBroadcastRate_DropDown()
{
    disableSelectionButtons();
    if (cboBroadcastRate->count() != FullRateList)
        return;
    // Only real rates can be picked; nothing shows as chosen until one is.
    const QSignalBlocker blocker(cboBroadcastRate);
    cboBroadcastRate->removeItem(0);
    cboBroadcastRate->setCurrentIndex(-1);
}

void frmRXQ::cboBroadcastRate_Click()
{
    if (!cboBroadcastRate->currentText().trimmed().isEmpty())
        cmdBroadcastRate->setEnabled(true);
}

void frmRXQ::resetBroadcastRate()
{
    if (cboBroadcastRate->itemText(0) != BlankRate) {
        const QSignalBlocker blocker(cboBroadcastRate);
        cboBroadcastRate->insertItem(0, BlankRate);
    }
    setComboIndex(cboBroadcastRate, 0);
    cmdBroadcastRate->setEnabled(false);
}

void frmRXQ::showToolBusy()
{
    for (QPushButton* b : {cmdWrite_RXQ, cmdSave_RXQ, cmdRead_RXQ, cmdDateTime, cmdBroadcastRate, cmdRXQFirmware})
        b->setEnabled(false);
    lblRXQtftp->setVisible(true);
    // Laid out and painted now, before the tool starts.
    if (QLayout* layout = lblRXQtftp->parentWidget()->layout())
        layout->activate();
    lblRXQtftp->repaint();
}

void frmRXQ::setFirmwareVersion(const QString& text)
{
    // The appliance's text, shown as it stands (plain text), as far as it fits.
    lblFWver->setFullText(text);
}

void frmRXQ::showAddressDialog()
{
    frmRXQIP* dialog = showRXQIPDialog();
    connect(dialog, &frmRXQIP::addressChanged, txtRXQIPAddr, &QLineEdit::setText, Qt::UniqueConnection);
}

} // namespace qzv
