#include "core/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <csignal>

namespace qzv {
namespace {

// Every byte of `data` into `out`; a short write carries no reason, the next one, which fails, does.
bool writeAll(QSaveFile& out, const char* data, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 written = out.write(data + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

// Runs `fill` on the open temporary file, then puts it in place; the temporary
// file goes whenever a step fails.
template <typename Fill>
QString writeThrough(const QString& path, Fill fill)
{
    QSaveFile out(path);
    // Unbuffered: a write cut short inside a buffer's flush would lose its reason ("Unknown error").
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return out.errorString();
    if (const auto& hook = beforeWholeFileWrite())
        hook();
    QString error;
    if (!fill(out, error)) {
        if (error.isEmpty())
            error = out.errorString();
        out.cancelWriting();
        return error;
    }
    // The reason of a failed flush is lost once commit() closes the file.
    if (!out.flush()) {
        error = out.errorString();
        out.cancelWriting();
        return error;
    }
    if (!out.commit())
        return out.errorString();
    return {};
}

} // namespace

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    return writeThrough(path, [&bytes](QSaveFile& out, QString&) {
        return writeAll(out, bytes.constData(), bytes.size());
    });
}

QString copyWholeFile(QIODevice& source, const QString& path)
{
    return writeThrough(path, [&source](QSaveFile& out, QString& error) {
        while (!source.atEnd()) {
            const QByteArray chunk = source.read(1 << 16);
            if (chunk.isEmpty()) {
                error = source.errorString();
                return false;
            }
            if (!writeAll(out, chunk.constData(), chunk.size()))
                return false;
        }
        return true;
    });
}

QString copyFileWhole(const QString& source, const QString& target)
{
    // A pipe or a device in its place would block the copy or never end it.
    if (const QFileInfo info(source); info.exists() && !info.isFile())
        return QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(source));
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly))
        return from.errorString();
    return copyWholeFile(from, target);
}

void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::function<void()>& beforeWholeFileWrite()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace qzv
