#include "tests/support/ScriptedDialogs.h"

#include <QTest>

namespace qzv::test {

MsgAnswer ScriptedDialogs::message(const MessageRequest& request)
{
    shown.append(request);
    if (expectedBoxes.isEmpty()) {
        failures << QStringLiteral("unexpected box \"%1\" (%2)").arg(request.text, request.title);
        return MsgAnswer::Cancel;
    }
    const ExpectedBox expected = expectedBoxes.takeFirst();
    if (!expected.text.isEmpty() && expected.text != request.text)
        failures << QStringLiteral("box text \"%1\", expected \"%2\"").arg(request.text, expected.text);
    if (!expected.title.isEmpty() && expected.title != request.title)
        failures << QStringLiteral("box title \"%1\", expected \"%2\"").arg(request.title, expected.title);
    return expected.answer;
}

std::optional<QString> ScriptedDialogs::file(const FileDialogRequest& request)
{
    fileDialogs.append(request);
    if (expectedFiles.isEmpty()) {
        failures << QStringLiteral("unexpected file dialog \"%1\"").arg(request.title);
        return std::nullopt;
    }
    return expectedFiles.takeFirst().path;
}

DialogScript::DialogScript()
{
    auto backend = std::make_unique<ScriptedDialogs>();
    backend_ = backend.get();
    previous_ = setDialogBackend(std::move(backend));
}

DialogScript::~DialogScript()
{
    if (!verified_)
        verify();
    setDialogBackend(std::move(previous_));
}

DialogScript& DialogScript::expect(const QString& text, MsgAnswer answer, const QString& title)
{
    backend_->expectedBoxes.append({text, title, answer});
    return *this;
}

DialogScript& DialogScript::expectAny(MsgAnswer answer) { return expect(QString(), answer); }

DialogScript& DialogScript::expectFile(std::optional<QString> path)
{
    backend_->expectedFiles.append({std::move(path)});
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
    backend_->failures.clear();
    backend_->expectedBoxes.clear();
    backend_->expectedFiles.clear();
    if (problems.isEmpty())
        return true;
    QTest::qFail(qPrintable(problems.join(QStringLiteral("; "))), __FILE__, __LINE__);
    return false;
}

} // namespace qzv::test
