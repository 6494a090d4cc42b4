#pragma once
// The splash window, which also serves as the About box of the main windows.

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace qzv {

class frmSplash final : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QFrame* Frame1 = nullptr;
    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblCompanyProduct = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QPushButton* SplashDismiss = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void Form_KeyPress();
    void SplashDismiss_Click();
};

// The loaded splash window (start-up or About box), or null.
frmSplash* splashWindow();
// Loads the splash window when it is not loaded and returns it.
frmSplash* loadSplashWindow();
// Help > About: the splash window with its OK button, modeless, in front of
// the window that asked for it (null: the active window) and with the focus.
void showAboutBox(QWidget* caller = nullptr);

} // namespace qzv
