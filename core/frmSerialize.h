#pragma once
// The serial-number window: shows the card's serial number from page 185
// and writes a new one typed as eight digits (the transfers are SerialNumber's).

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qzv {

class frmSerialize final : public QWidget {
    Q_OBJECT
public:
    explicit frmSerialize(QWidget* parent = nullptr);

    void CmdRead_Click();
    void CmdWrite_Click();
    void TxtWriteValue_Change();
    void Clear_write();
    void Clear_Read();

    QGroupBox* Frame1 = nullptr;
    QLabel* Year = nullptr;
    QLabel* Week = nullptr;
    QLabel* Day = nullptr;
    QLabel* Unit = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Wyear = nullptr;
    QLabel* Wweek = nullptr;
    QLabel* Wday = nullptr;
    QLabel* Wunit = nullptr;
    QLineEdit* TxtWriteValue = nullptr;
    QPushButton* CmdRead = nullptr;
    QPushButton* CmdWrite = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
};

// The Serialize button: the window, modeless over `owner`; one at a time.
frmSerialize* showSerialNumberWindow(QWidget* owner);

} // namespace qzv
