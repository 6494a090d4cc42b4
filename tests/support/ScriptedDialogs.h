#pragma once
// Test backend of the dialog seam: the test states the boxes it expects, in
// order, with their answers; an unexpected box fails the test and is answered
// Cancel so that nothing ever blocks.

#include "core/Dialogs.h"

#include <QList>

#include <functional>

#include <memory>

namespace qzv::test {

struct ExpectedBox {
    QString text;          // empty: any text
    QString title;         // empty: any title
    MsgAnswer answer = MsgAnswer::Ok;   // must be one of the box's buttons
    std::optional<MsgButtons> buttons;  // nullopt: any buttons
    std::optional<MsgIcon> icon;        // nullopt: any icon
    std::function<void()> onAnswer;     // runs as the box is answered, when given
};

struct ExpectedFile {
    std::optional<QString> path;   // nullopt: the user cancels; else the name as typed
    std::function<void()> onAnswer;   // runs as the dialog is answered, when given
    std::optional<int> filterIndex;   // the filter the user picked; nullopt: the one proposed
};

class ScriptedDialogs final : public DialogBackend {
public:
    MsgAnswer message(const MessageRequest& request) override;
    std::optional<FileChoice> file(const FileDialogRequest& request) override;

    QList<ExpectedBox> expectedBoxes;
    QList<ExpectedFile> expectedFiles;
    QList<MessageRequest> shown;          // every box, in order
    QList<FileDialogRequest> fileDialogs; // every file dialog, in order
    QStringList failures;                 // unexpected or mismatched boxes
};

// Installs a scripted backend for the life of the guard; on destruction it
// fails the running test when a box was unexpected or an expected one is left.
class DialogScript {
public:
    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    DialogScript& expect(const QString& text, MsgAnswer answer = MsgAnswer::Ok, const QString& title = {});
    DialogScript& expectAny(MsgAnswer answer = MsgAnswer::Ok);
    // The box expected last must show these buttons / this icon.
    DialogScript& withButtons(MsgButtons buttons);
    DialogScript& withIcon(MsgIcon icon);
    // The box expected last runs this as it is answered: what changes while the question waits.
    DialogScript& whenAnswered(std::function<void()> run);
    DialogScript& expectFile(std::optional<QString> path, std::function<void()> onAnswer = {});
    // The file expected last is chosen with this filter picked.
    DialogScript& withFilter(int index);

    const QList<MessageRequest>& shown() const { return backend_->shown; }
    const QList<FileDialogRequest>& fileDialogs() const { return backend_->fileDialogs; }
    // Checks now (also done at destruction); returns false and records a test failure when something is off.
    bool verify();

private:
    ScriptedDialogs* backend_;
    std::unique_ptr<DialogBackend> previous_;
    bool verified_ = false;
};

} // namespace qzv::test
