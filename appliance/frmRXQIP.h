#pragma once
// The appliance address dialog: the address RXQIPAddr edited as four octets.
// It changes only on OK; the appliance window shows it then.

#include <QWidget>

#include <array>

class QFocusEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qzv {

class frmRXQIP final : public QWidget {
    Q_OBJECT
public:
    explicit frmRXQIP(QWidget* parent = nullptr);

    void txtIP_GotFocus(int index);
    void txtIP_LostFocus(int index);
    void cmdDefaultIP_Click();
    void OKButton_Click();
    void CancelButton_Click();

    QGroupBox* fraIPAddr = nullptr;
    std::array<QLineEdit*, 4> txtIP{};
    std::array<QLabel*, 3> lblIPdot{};   // lblIPdot1 to lblIPdot3
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* cmdDefaultIP = nullptr;
    QLabel* lblNetworkAdmin = nullptr;

signals:
    // RXQIPAddr was set by OK.
    void addressChanged(const QString& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void runPendingCheck();
    bool leftForAButton(const QFocusEvent& event) const;
    void refuse(int index, const QString& text);

    // A box that lost the focus is checked once the focus has settled.
    int pendingCheck_ = -1;
    bool restoringFocus_ = false;
};

// Shows the dialog modeless and without owner; one at a time, brought to the front.
frmRXQIP* showRXQIPDialog();

} // namespace qzv
