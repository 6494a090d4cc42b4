// A writer cut short, for tests of what a crash leaves beside a database or
// a file:
//   cutshort DATABASE STATEMENT...
// runs the statements in one transaction with a cache too small to hold its
// changes, so that they reach the file before the commit, and then dies by
// SIGKILL inside the transaction, as a crash or a power cut would end it.
// The journal it leaves is hot. Exits 2 when a statement fails.
//   cutshort --whole FILE SIZE
// writes SIZE bytes over FILE through the program's whole-file writer and
// dies half-way, by the signal of a file size limit: the new file it was
// filling stays beside FILE under the name the writer gave it. Exits 2 when
// the write ends some other way.
#include "core/WholeFile.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace {

int cutShortWholeFile(const QString& path, qint64 size)
{
    // The limit's signal at its default ends the process in the middle of the write; no core file of it.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    setrlimit(RLIMIT_CORE, &limit);
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(size / 2);
    setrlimit(RLIMIT_FSIZE, &limit);
    const QString reason = qzv::writeWholeFile(path, QByteArray(size, 'n'), qzv::FileOwner::Program);
    std::fprintf(stderr, "cutshort: the write was not cut short: %s\n", reason.isEmpty() ? "it ended" : qPrintable(reason));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--whole"))
        return cutShortWholeFile(arguments.at(2), arguments.at(3).toLongLong());
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: cutshort DATABASE STATEMENT...\n       cutshort --whole FILE SIZE\n");
        return 2;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(arguments.at(1));
    if (!db.open()) {
        std::fprintf(stderr, "cutshort: %s\n", qPrintable(db.lastError().text()));
        return 2;
    }
    QSqlQuery query(db);
    QStringList statements{QStringLiteral("PRAGMA cache_size = 1"), QStringLiteral("BEGIN")};
    statements += arguments.mid(2);
    for (const QString& statement : statements) {
        if (!query.exec(statement)) {
            std::fprintf(stderr, "cutshort: %s: %s\n", qPrintable(statement), qPrintable(query.lastError().text()));
            return 2;
        }
    }
    std::raise(SIGKILL);
    return 1;
}
