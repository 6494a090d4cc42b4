/*
 * ScriptedDialogs answers every message box and file dialog from two queues that DialogScript
 * fills in the order the test expects them. Each request is recorded before it is matched. A
 * mismatch becomes a text in failures rather than failing the test at once, so the code under test
 * keeps running to its end. DialogScript installs the scripted backend when it is made and puts
 * the previous one back when it goes. The with… and whenAnswered calls change the box expected
 * last, so they must follow its expect; verify reports and then clears everything, once.
 */
#include "tests/support/ScriptedDialogs.h"

#include <QTest>

namespace qzv::test {
namespace {

// True when the answer is one of the set's buttons: YesNo offers Yes and No, so a scripted Cancel
// gives false; a value outside the listed cases also gives false.
bool offers(MsgButtons buttons, MsgAnswer answer)
{
    switch (buttons) {
    case MsgButtons::Ok: return answer == MsgAnswer::Ok;
    case MsgButtons::OkCancel: return answer == MsgAnswer::Ok || answer == MsgAnswer::Cancel;
    case MsgButtons::YesNo: return answer == MsgAnswer::Yes || answer == MsgAnswer::No;
    case MsgButtons::YesNoCancel:
        return answer == MsgAnswer::Yes || answer == MsgAnswer::No || answer == MsgAnswer::Cancel;
    case MsgButtons::RetryCancel: return answer == MsgAnswer::Retry || answer == MsgAnswer::Cancel;
    }
    return false;
}

} // namespace

MsgAnswer ScriptedDialogs::message(const MessageRequest& request)
{
    // Appended before any check, so shown also lists unexpected boxes.
    shown.append(request);
    if (expectedBoxes.isEmpty()) {
        failures << QStringLiteral("unexpected box \"%1\" (%2)").arg(request.text, request.title);
        // Cancel lets the code under test take its cancel path instead of waiting for a user.
        return MsgAnswer::Cancel;
    }
    // Boxes are matched strictly in order: a box shown out of turn meets the wrong expectation,
    // and every later one shifts by one.
    const ExpectedBox expected = expectedBoxes.takeFirst();
    // An empty expected text or title matches any, which is how expectAny works.
    if (!expected.text.isEmpty() && expected.text != request.text)
        failures << QStringLiteral("box text \"%1\", expected \"%2\"").arg(request.text, expected.text);
    if (!expected.title.isEmpty() && expected.title != request.title)
        failures << QStringLiteral("box title \"%1\", expected \"%2\"").arg(request.title, expected.title);
    if (expected.buttons && *expected.buttons != request.buttons)
        failures << QStringLiteral("box \"%1\" has buttons %2, expected %3")
                        .arg(request.text)
                        .arg(int(request.buttons))
                        .arg(int(*expected.buttons));
    if (expected.icon && *expected.icon != request.icon)
        failures << QStringLiteral("box \"%1\" has icon %2, expected %3")
                        .arg(request.text)
                        .arg(int(request.icon))
                        .arg(int(*expected.icon));
    // A scripted answer that the box has no button for could never come from a user.
    if (!offers(request.buttons, expected.answer))
        failures << QStringLiteral("box \"%1\" cannot be answered %2").arg(request.text).arg(int(expected.answer));
    // Runs before the answer is returned, so whatever it changes is already in place when the
    // caller acts on the answer.
    if (expected.onAnswer)
        expected.onAnswer();
    return expected.answer;
}

std::optional<FileChoice> ScriptedDialogs::file(const FileDialogRequest& request)
{
    fileDialogs.append(request);
    if (expectedFiles.isEmpty()) {
        failures << QStringLiteral("unexpected file dialog \"%1\"").arg(request.title);
        // An unexpected file dialog is answered as a user's cancel.
        return std::nullopt;
    }
    const ExpectedFile expected = expectedFiles.takeFirst();
    if (expected.onAnswer)
        expected.onAnswer();
    // A nullopt path scripts a cancel; its onAnswer has still run.
    if (!expected.path)
        return std::nullopt;
    // With no filter scripted, the one the request proposed is kept: a request proposing filter 1
    // is answered with 1.
    return FileChoice{*expected.path, expected.filterIndex.value_or(request.filterIndex)};
}

DialogScript::DialogScript()
{
    auto backend = std::make_unique<ScriptedDialogs>();
    // The pointer is taken before the move, since the unique_ptr is empty afterwards; the builder
    // calls reach the queues through it.
    backend_ = backend.get();
    previous_ = setDialogBackend(std::move(backend));
}

DialogScript::~DialogScript()
{
    // An explicit verify earlier makes this one unnecessary.
    if (!verified_)
        verify();
    setDialogBackend(std::move(previous_));
}

DialogScript& DialogScript::expect(const QString& text, MsgAnswer answer, const QString& title)
{
    ExpectedBox box;
    box.text = text;
    box.title = title;
    box.answer = answer;
    backend_->expectedBoxes.append(box);
    return *this;
}

DialogScript& DialogScript::expectAny(MsgAnswer answer) { return expect(QString(), answer); }

DialogScript& DialogScript::withButtons(MsgButtons buttons)
{
    // With no box expected yet, the call does nothing.
    if (!backend_->expectedBoxes.isEmpty())
        backend_->expectedBoxes.last().buttons = buttons;
    return *this;
}

DialogScript& DialogScript::withIcon(MsgIcon icon)
{
    if (!backend_->expectedBoxes.isEmpty())
        backend_->expectedBoxes.last().icon = icon;
    return *this;
}

DialogScript& DialogScript::whenAnswered(std::function<void()> run)
{
    if (!backend_->expectedBoxes.isEmpty())
        backend_->expectedBoxes.last().onAnswer = std::move(run);
    return *this;
}

DialogScript& DialogScript::expectFile(std::optional<QString> path, std::function<void()> onAnswer)
{
    backend_->expectedFiles.append({std::move(path), std::move(onAnswer), std::nullopt});
    return *this;
}

DialogScript& DialogScript::withFilter(int index)
{
    // Unlike the box builders, this asserts that a file was expected first.
    Q_ASSERT(!backend_->expectedFiles.isEmpty());
    backend_->expectedFiles.last().filterIndex = index;
    return *this;
}

bool DialogScript::verify()
{
    verified_ = true;
    QStringList problems = backend_->failures;
    for (const ExpectedBox& box : backend_->expectedBoxes)
        problems << QStringLiteral("expected box not shown: \"%1\"").arg(box.text);
    if (!backend_->expectedFiles.isEmpty())
        problems << QStringLiteral("%1 expected file dialog(s) not shown").arg(backend_->expectedFiles.size());
    // Clearing keeps a second explicit verify from reporting the same problems again.
    backend_->failures.clear();
    backend_->expectedBoxes.clear();
    backend_->expectedFiles.clear();
    if (problems.isEmpty())
        return true;
    // Records the failure in the running test, with all problems joined in one message.
    QTest::qFail(qPrintable(problems.join(QStringLiteral("; "))), __FILE__, __LINE__);
    return false;
}

} // namespace qzv::test
