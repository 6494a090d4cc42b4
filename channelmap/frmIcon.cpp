#include "channelmap/frmIcon.h"

#include "channelmap/LogoCatalogue.h"
#include "core/ChannelRow.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "core/Widgets.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qzv {
namespace {

// The image list shows every picture at its own image size.
QIcon pictureOf(const LogoImageList& images, int index)
{
    const QImage image = images.image(index);
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(
        image.scaled(LogoImageList::ImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

frmIcon::frmIcon(QWidget& owner) : QWidget(&owner, Qt::Dialog), owner_(owner)
{
    setObjectName(QStringLiteral("frmIcon"));
    setWindowTitle(QStringLiteral("Alphabetical ICON Index"));
    buildControls();
    Form_Load();
}

void frmIcon::buildControls()
{
    useWindowBackground(this);

    TvwAlphaIcon = new QTreeWidget(this);
    TvwAlphaIcon->setObjectName(QStringLiteral("TvwAlphaIcon"));
    TvwAlphaIcon->setHeaderHidden(true);
    TvwAlphaIcon->setColumnCount(1);
    TvwAlphaIcon->setIconSize(LogoImageList::ImageSize);
    TvwAlphaIcon->setSelectionMode(QAbstractItemView::SingleSelection);

    const auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    cmdOK = button("cmdOK", QStringLiteral("OK"));
    cmdOK->setEnabled(false);
    cmdCancel = button("cmdCancel", QStringLiteral("Clear"));
    cmdExit = button("cmdExit", QStringLiteral("E&xit"));
    // Return outside the buttons presses OK; a focused button takes it itself.
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(true);
    cmdExit->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TvwAlphaIcon, 1);
    layout->addLayout(buttons);
    resize(380, 520);

    setTabOrder(TvwAlphaIcon, cmdOK);
    setTabOrder(cmdOK, cmdCancel);
    setTabOrder(cmdCancel, cmdExit);

    // A node becomes current by a click or a keyboard move; the tree is built with signals blocked.
    connect(TvwAlphaIcon, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* node) {
        if (node)
            TvwAlphaIcon_NodeClick(node);
    });
    connect(TvwAlphaIcon, &QTreeWidget::itemDoubleClicked, this, &frmIcon::TvwAlphaIcon_DblClick);
    connect(cmdOK, &QPushButton::clicked, this, &frmIcon::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmIcon::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmIcon::cmdExit_Click);
}

void frmIcon::Form_Load()
{
    centreOnScreen(this);
    Tree_View_Load();
}

void frmIcon::Tree_View_Load()
{
    const QSignalBlocker blocker(TvwAlphaIcon);
    TvwAlphaIcon->clear();
    const LogoImageList& images = ImlCategories();

    auto* root = new QTreeWidgetItem(TvwAlphaIcon, {QStringLiteral("Alphabetical")});
    root->setData(0, Qt::UserRole, QStringLiteral("root"));
    root->setIcon(0, pictureOf(images, 1));
    const QIcon menu = pictureOf(images, images.indexOf(QStringLiteral("Menu")));

    IconSel.clear();
    QList<LogoEntry> catalogue;
    try {
        catalogue = logoCatalogue();
    } catch (const DbError& error) {
        // Told, and the tree stays empty: part of the catalogue would pass for all of it.
        showStoreFailure(error,
                         QStringLiteral("The logo catalogue in %1 cannot be read.")
                             .arg(QDir::toNativeSeparators(Program.DefaultsDBPath)),
                         QStringLiteral("Database Error"));
    }
    QTreeWidgetItem* letter = nullptr;
    // The walk delivers the rows of one letter group one after another.
    for (const LogoEntry& entry : catalogue) {
        if (!letter || entry.alpha != IconSel) {
            letter = new QTreeWidgetItem(root, {entry.alpha});
            letter->setIcon(0, menu);
        }
        auto* node = new QTreeWidgetItem(letter, {entry.logo});
        if (entry.logo_num >= 0 && entry.logo_num <= LastLogoWithPicture)
            node->setIcon(0, pictureOf(images, entry.logo_num + 2));
        IconSel = entry.alpha;
    }
    root->setExpanded(true);
}

void frmIcon::TvwAlphaIcon_NodeClick(QTreeWidgetItem* node)
{
    IconSel = node->text(0);
    cmdOK->setEnabled(false);
    bool number = false;
    trimBlanks(IconSel).split(QLatin1Char(' ')).constFirst().toInt(&number);
    // Logo nodes begin with their number; the root and the letter nodes cannot be chosen.
    if (number)
        cmdOK->setEnabled(true);
}

void frmIcon::TvwAlphaIcon_DblClick()
{
    if (cmdOK->isEnabled())
        cmdOK_Click();
}

void frmIcon::cmdOK_Click()
{
    const QStringList parts = trimBlanks(IconSel).split(QLatin1Char('-'));
    bool isNumber = false;
    const int number = trimBlanks(parts.constFirst()).toInt(&isNumber);
    const QString name = trimBlanks(parts.value(1));
    emit logoChosen(isNumber ? std::optional<int>(number) : std::nullopt, name);
    backToEditor();
}

void frmIcon::cmdCancel_Click()
{
    IconSel.clear();
    emit logoCleared();
    backToEditor();
}

void frmIcon::cmdExit_Click() { backToEditor(); }

void frmIcon::keyPressEvent(QKeyEvent* event)
{
    // Return chooses the logo as OK does (nothing while OK is off); Escape leaves as Exit does.
    if (!pressOnReturn(event, cmdOK) && !pressOnEscape(event, cmdExit))
        QWidget::keyPressEvent(event);
}

void frmIcon::backToEditor()
{
    owner_.show();
    owner_.raise();
    owner_.activateWindow();
    close();
}

} // namespace qzv
