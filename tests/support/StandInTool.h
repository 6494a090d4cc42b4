#pragma once
// The stand-in appliance tool (tools/rxqstandin.cpp) installed as rxqcmd.exe
// in a test's RXQ folder, with the plan it follows and what it recorded.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qzv::test {

class StandInTool {
public:
    explicit StandInTool(const QString& rxqFolder) : folder_(rxqFolder) {}

    // Copies the tool in; the plan starts empty (the tool then leaves no result).
    bool install() const
    {
        const QString tool = folder_.filePath(QStringLiteral("rxqcmd.exe"));
        QFile::remove(tool);
        return QFile::copy(QStringLiteral(QZV_RXQ_STANDIN), tool) &&
               QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) &&
               setPlan({});
    }
    // Plan lines, e.g. "result 0\r\n" (escaped as the tool reads them), "config PATH", "fw TEXT", "sleep MS".
    bool setPlan(const QStringList& lines) const
    {
        QFile plan(folder_.filePath(QStringLiteral("standin.txt")));
        return plan.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               plan.write(lines.join(QLatin1Char('\n')).toLatin1()) >= 0;
    }
    bool answer(const QString& result) const { return setPlan({QStringLiteral("result ") + result}); }

    QByteArray seen(const QString& name) const { return read(QStringLiteral("seen-") + name); }
    QByteArray seenInput() const { return seen(QStringLiteral("input.txt")); }
    int runs() const { return seen(QStringLiteral("runs.txt")).count('\n'); }
    QByteArray read(const QString& name) const
    {
        QFile file(folder_.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString path(const QString& name) const { return folder_.filePath(name); }

private:
    QDir folder_;
};

} // namespace qzv::test
