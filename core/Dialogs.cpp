#include "core/Dialogs.h"

#include "core/Database.h"
#include "core/NestedLoops.h"
#include "core/ProgramFolder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

namespace qzv {
namespace {

// The file a name typed in an Open dialog stands for: the name as typed when
// it exists or has an extension; else, when that file exists, the name with the
// filter's extension, as a Save dialog wrote it (room101 -> room101.rml).
QString openedFile(const QString& typed, const QString& suffix)
{
    const QFileInfo info(typed);
    if (suffix.isEmpty() || info.exists() || info.fileName().contains(QLatin1Char('.')))
        return typed;
    const QString withSuffix = typed + QLatin1Char('.') + suffix;
    return QFileInfo(withSuffix).isFile() ? withSuffix : typed;
}

// Qt's Open dialog greys Open out for a name that does not exist and refuses it
// before it returns: a name that stands for a saved file is taken as that file.
class FileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // selectFile() leaves the name alone while the user is typing in it.
        if (const QString opened = standsFor(); !opened.isEmpty()) {
            if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(opened);
            else
                selectFile(opened);
        }
        QFileDialog::accept();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QFileDialog::showEvent(event);
        // The dialog's own widgets exist once it is shown (none for a native dialog).
        auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (hooked_ || acceptMode() != AcceptOpen || !name || !buttons)
            return;
        hooked_ = true;
        // Runs after the dialog's own update of the button, which is connected first.
        connect(name, &QLineEdit::textChanged, this, [this, buttons] {
            if (QPushButton* open = buttons->button(QDialogButtonBox::Open); open && !standsFor().isEmpty())
                open->setEnabled(true);
        });
    }

private:
    // The saved file that the one name typed in an Open dialog stands for; "" when none.
    QString standsFor() const
    {
        const QStringList typed = selectedFiles();
        if (acceptMode() != AcceptOpen || typed.size() != 1)
            return {};
        const QString opened = openedFile(typed.constFirst(), filterSuffix(selectedNameFilter()));
        return opened != typed.constFirst() ? opened : QString();
    }

    bool hooked_ = false;
};

// A box or dialog stands over the active window as its child, so that the
// window system keeps it in front. That window can be closed while it runs (a
// close that its event loop carries out): the dialog ends with it, unanswered.
// Should the window be deleted instead, it takes its children along: held by
// QPointer and deleted only while it is still there, the dialog never
// outlives its window, nor is it deleted twice.
template <typename Dialog>
class OverActiveWindow final : public QObject {
public:
    explicit OverActiveWindow(Dialog* made) : dialog_(made)
    {
        if (QWidget* window = made->parentWidget())
            window->installEventFilter(this);
    }
    ~OverActiveWindow() override { delete dialog_.data(); }
    OverActiveWindow(const OverActiveWindow&) = delete;
    OverActiveWindow& operator=(const OverActiveWindow&) = delete;

    // Its result; nothing when its window went, or was closed, while it ran.
    std::optional<int> exec()
    {
        const int result = dialog_->exec();
        return dialog_ && !windowClosed_ ? std::optional<int>(result) : std::nullopt;
    }
    Dialog* operator->() const { return dialog_.data(); }

protected:
    // A window closed hides itself; the window system's own hiding (minimising) is spontaneous.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous() && dialog_ &&
            watched == dialog_->parentWidget() && !windowClosed_) {
            windowClosed_ = true;
            dialog_->reject();
        }
        return false;
    }

private:
    QPointer<Dialog> dialog_;
    bool windowClosed_ = false;
};

class QtDialogBackend final : public DialogBackend {
public:
    MsgAnswer message(const MessageRequest& r) override
    {
        OverActiveWindow<QMessageBox> box(
            new QMessageBox(iconOf(r.icon), r.title, r.text, QMessageBox::NoButton, QApplication::activeWindow()));
        switch (r.buttons) {
        case MsgButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgButtons::RetryCancel: box->setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel); break;
        }
        if (r.defaultButton)
            box->setDefaultButton(buttonOf(*r.defaultButton));
        const std::optional<int> result = box.exec();
        // Nobody answered a box that went with its window: it counts as escaped.
        if (!result)
            return escapeAnswer(r.buttons);
        switch (*result) {
        case QMessageBox::Ok: return MsgAnswer::Ok;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Retry: return MsgAnswer::Retry;
        default: return MsgAnswer::Cancel;
        }
    }

    std::optional<FileChoice> file(const FileDialogRequest& r) override
    {
        OverActiveWindow<QFileDialog> dialog(makeFileDialog(r, QApplication::activeWindow()).release());
        if (dialog.exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return std::nullopt;
        // A filter the dialog reports in another spelling counts as the one proposed.
        const int chosen = static_cast<int>(r.filters.indexOf(dialog->selectedNameFilter()));
        return FileChoice{dialog->selectedFiles().constFirst(), chosen >= 0 ? chosen : r.filterIndex};
    }
private:
    static QMessageBox::StandardButton buttonOf(MsgAnswer answer)
    {
        switch (answer) {
        case MsgAnswer::Ok: return QMessageBox::Ok;
        case MsgAnswer::Cancel: return QMessageBox::Cancel;
        case MsgAnswer::Yes: return QMessageBox::Yes;
        case MsgAnswer::No: return QMessageBox::No;
        case MsgAnswer::Retry: return QMessageBox::Retry;
        }
        return QMessageBox::NoButton;
    }

    // What Escape answers: the box's Cancel or No, else its one button.
    static MsgAnswer escapeAnswer(MsgButtons buttons)
    {
        switch (buttons) {
        case MsgButtons::Ok: return MsgAnswer::Ok;
        case MsgButtons::YesNo: return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel: break;
        }
        return MsgAnswer::Cancel;
    }

    static QMessageBox::Icon iconOf(MsgIcon icon)
    {
        switch (icon) {
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::None: break;
        }
        return QMessageBox::NoIcon;
    }
};

std::unique_ptr<DialogBackend>& backend()
{
    static std::unique_ptr<DialogBackend> current = std::make_unique<QtDialogBackend>();
    return current;
}

} // namespace

std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& r, QWidget* parent)
{
    auto dialog = std::make_unique<FileDialog>(parent, r.title, r.initialFolder);
    dialog->setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(r.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The program asks its own replace question, unless the caller leaves it to the dialog.
    dialog->setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
    dialog->setNameFilters(r.filters);
    if (r.filterIndex >= 0 && r.filterIndex < r.filters.size())
        dialog->selectNameFilter(r.filters.at(r.filterIndex));
    if (r.save) {
        // The dialog's own replace question must see the name with its extension.
        dialog->setDefaultSuffix(filterSuffix(r.filters.value(r.filterIndex)));
        QFileDialog* shown = dialog.get();
        QObject::connect(shown, &QFileDialog::filterSelected, shown,
                         [shown](const QString& filter) { shown->setDefaultSuffix(filterSuffix(filter)); });
    }
    if (!r.fileName.isEmpty())
        dialog->selectFile(r.fileName);
    return dialog;
}

std::unique_ptr<DialogBackend> setDialogBackend(std::unique_ptr<DialogBackend> next)
{
    if (!next)
        next = std::make_unique<QtDialogBackend>();
    backend().swap(next);
    return next;
}

MsgAnswer msgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    return msgBox(MessageRequest{text, title, icon, buttons, {}});
}

MsgAnswer msgBox(const MessageRequest& request)
{
    // The caller resumes on its window after the box, closed or not meanwhile.
    const NestedLoopMark box;
    return backend()->message(request);
}

void showStoreFailure(const DbError& error, const QString& text, const QString& title)
{
    // Whatever the caller would say of the file, it is another copy's now, or none.
    if (toldFolderMoved(error))
        return;
    const QString shown = text.isEmpty() ? error.description() : text + QStringLiteral("\r\n\r\nReason: ") + error.reason();
    msgBox(shown, MsgButtons::Ok, MsgIcon::Exclamation, title);
}

QString filterSuffix(const QString& filter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    return pattern.match(filter).captured(1);
}

std::optional<QString> fileDialog(const FileDialogRequest& request)
{
    std::optional<FileChoice> choice;
    {
        const NestedLoopMark dialog;
        choice = backend()->file(request);
    }
    if (!choice)
        return std::nullopt;
    QString path = choice->path;
    const QString suffix = filterSuffix(request.filters.value(choice->filterIndex));
    const QFileInfo typed(path);
    if (!request.save)
        return openedFile(path, suffix);
    if (!suffix.isEmpty() && !typed.fileName().contains(QLatin1Char('.')) && !typed.isDir())
        path += QLatin1Char('.') + suffix;
    return path;
}

} // namespace qzv
