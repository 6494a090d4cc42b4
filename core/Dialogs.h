#pragma once
// The one seam for message boxes and file dialogs. The program asks through
// these functions; the production backend shows Qt dialogs, tests install a
// scripted backend that answers and records every box.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

namespace qzv {

class DbError;

enum class MsgIcon { None, Exclamation, Question, Information, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

inline const QString DefaultTitle = QStringLiteral("QZV");

struct MessageRequest {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    std::optional<MsgAnswer> defaultButton;   // the platform's own choice when not given
};

struct FileDialogRequest {
    bool save = false;          // Save dialog, else Open
    QString title;
    QString initialFolder;
    QString fileName;           // proposed name in initialFolder; empty: none
    QStringList filters;        // e.g. "QZV Files (*.rml)"
    int filterIndex = 0;        // selected filter, 0-based
    bool confirmOverwrite = false;   // most callers ask their own replace question
};

// What the user chose in a file dialog.
struct FileChoice {
    QString path;
    int filterIndex = 0;   // the filter in use as the user chose
};

class DialogBackend {
public:
    virtual ~DialogBackend() = default;
    virtual MsgAnswer message(const MessageRequest& request) = 0;
    // The chosen full path (an extension the backend adds itself is kept), or
    // nothing when the user cancelled.
    virtual std::optional<FileChoice> file(const FileDialogRequest& request) = 0;
};

// The Qt dialog that the Qt backend shows for the request, not yet shown.
std::unique_ptr<QFileDialog> makeFileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);

// Installs a backend; returns the previous one. Null restores the Qt backend.
std::unique_ptr<DialogBackend> setDialogBackend(std::unique_ptr<DialogBackend> backend);

MsgAnswer msgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                 MsgIcon icon = MsgIcon::None, const QString& title = DefaultTitle);
MsgAnswer msgBox(const MessageRequest& request);
// The chosen path; a name typed without an extension in a Save dialog gets the
// chosen filter's (room101 -> room101.rml), so that the file is listed again.
// In an Open dialog such a name that does not exist stands for the file with
// that extension, when there is one.
std::optional<QString> fileDialog(const FileDialogRequest& request);
// The extension a filter such as "QZV Files (*.rml)" gives; empty for "All Files (*)".
QString filterSuffix(const QString& filter);

// A failure of a data file in an exclamation box. With a text: the text, then
// the store's reason in words; without: the store's own description alone.
// The statement never shows. A program folder moved meanwhile gets its own
// box instead (toldFolderMoved).
void showStoreFailure(const DbError& error, const QString& text = {}, const QString& title = DefaultTitle);

} // namespace qzv
