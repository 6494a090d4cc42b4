/*
 * Builds the frameless splash window: a white boxed frame holding a drawn logo, the product title,
 * the company name, a version line, the rights notice and an OK button that stays hidden at
 * start-up. One instance is kept in loadedSplash. loadSplashWindow creates it on demand, and
 * showAboutBox reuses it as the About box by placing it under the caller's window and showing the
 * button. A key that types a character, or the button, closes it. Because of WA_DeleteOnClose,
 * closing also deletes it and empties loadedSplash.
 */
#include "core/frmSplash.h"

#include "core/ProgramCaptions.h"
#include "core/Widgets.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qzv {
namespace {

// Null before the first load and after the window closes, since closing deletes it.
QPointer<frmSplash> loadedSplash;

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, double points, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Drawn at run time: an 80×80 white pixmap with a 72×72 rounded blue square inset by 4 pixels, and
// "QZV" centred on it in 26-pixel bold white.
QPixmap productLogo()
{
    QPixmap pixmap(80, 80);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(24, 72, 140));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 72, 72), 12, 12);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(26);
    painter.setFont(font);
    painter.drawText(QRectF(4, 4, 72, 72), Qt::AlignCenter, QStringLiteral("QZV"));
    return pixmap;
}

} // namespace

frmSplash::frmSplash(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Each close deletes the window, so the next start-up or About box builds a new one and runs
    // Form_Load again.
    setAttribute(Qt::WA_DeleteOnClose);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    // Without auto-fill the white Window colour set below would not be painted behind the labels.
    Frame1->setAutoFillBackground(true);
    QPalette palette = Frame1->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Frame1->setPalette(palette);

    Picture1 = new QLabel(Frame1);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(productLogo());
    Picture1->setAlignment(Qt::AlignCenter);
    Label1 = makeLabel(Frame1, "Label1", productTitle(), 18, false);
    lblCompanyProduct = makeLabel(Frame1, "lblCompanyProduct", companyName(), 26.25, true);
    lblVersion = makeLabel(Frame1, "lblVersion", QString(), 12, true);
    lblCopyright = makeLabel(Frame1, "lblCopyright", rightsNotice(), 8.25, false);
    SplashDismiss = new QPushButton(QStringLiteral("OK"), Frame1);
    SplashDismiss->setObjectName(QStringLiteral("SplashDismiss"));
    // Hidden during start-up; showAboutBox makes it visible.
    SplashDismiss->setVisible(false);
    connect(SplashDismiss, &QPushButton::clicked, this, &frmSplash::SplashDismiss_Click);

    auto* inner = new QVBoxLayout(Frame1);
    inner->setContentsMargins(24, 18, 24, 18);
    inner->addWidget(Picture1);
    inner->addWidget(Label1);
    inner->addWidget(lblCompanyProduct);
    inner->addWidget(lblVersion);
    inner->addSpacing(8);
    inner->addWidget(lblCopyright);
    inner->addWidget(SplashDismiss, 0, Qt::AlignHCenter);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Frame1);

    Form_Load();
}

void frmSplash::Form_Load()
{
    // lblVersion is created empty, so its text must be set before adjustSize sizes the window to
    // fit.
    lblVersion->setText(versionLine());
    adjustSize();
    centreOnScreen(this);
}

void frmSplash::keyPressEvent(QKeyEvent* event)
{
    // Only keys that type a character count; Shift, Alt or an arrow alone do not.
    if (event->text().isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    Form_KeyPress();
}

void frmSplash::Form_KeyPress() { close(); }

void frmSplash::SplashDismiss_Click() { close(); }

frmSplash* splashWindow() { return loadedSplash.data(); }

frmSplash* loadSplashWindow()
{
    // Reuses the loaded window, so a start-up splash still on screen becomes the About box.
    if (!loadedSplash)
        loadedSplash = new frmSplash;
    return loadedSplash;
}

void showAboutBox(QWidget* caller)
{
    // With no caller and no active window, owner stays null and the splash keeps whatever parent
    // it had.
    if (!caller)
        caller = QApplication::activeWindow();
    frmSplash* splash = loadSplashWindow();
    // A window of the caller's, so that the window system keeps it in front of it.
    QWidget* owner = caller ? caller->window() : nullptr;
    // Passing the splash's own flags keeps it a separate frameless dialog rather than a child
    // widget. The step is skipped when the splash is already under that window or is itself the
    // caller's window.
    if (owner && owner != splash && splash->parentWidget() != owner)
        splash->setParent(owner, splash->windowFlags());
    splash->SplashDismiss->setVisible(true);
    // Sized again because the OK button now takes room.
    splash->adjustSize();
    centreOnScreen(splash);
    splash->show();
    splash->raise();
    splash->activateWindow();
    // Paints at once instead of waiting for the event loop.
    splash->repaint();
}

} // namespace qzv
