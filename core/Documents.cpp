#include "core/Documents.h"

#include "core/Dialogs.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFileInfo>

namespace qzv {
namespace {

const QString DocumentTitle = QStringLiteral("QZV Configuration File");

// The path as the file system resolves it, also for a file that does not exist yet.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

} // namespace

void warnAboutDocument(const QString& text) { msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, DocumentTitle); }

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

bool isProgramDataFile(const QString& path)
{
    const QFileInfo candidate(resolvedPath(path));
    for (const QString* own : {&Program.WorkDBPath, &Program.EmptyDBPath, &Program.DefaultsDBPath,
                               &Program.RXQDBPath, &Program.ReportDBPath}) {
        const QFileInfo file(resolvedPath(*own));
        if (candidate.absolutePath() == file.absolutePath()
            && candidate.fileName().compare(file.fileName(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace qzv
