// A writer cut short, for tests of what a crash leaves beside a database:
//   cutshort DATABASE STATEMENT...
// runs the statements in one transaction with a cache too small to hold its
// changes, so that they reach the file before the commit, and then dies by
// SIGKILL inside the transaction, as a crash or a power cut would end it.
// The journal it leaves is hot. Exits 2 when a statement fails.
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: cutshort DATABASE STATEMENT...\n");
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
