// Builds a SQLite data file from SQL scripts: mkdb OUTPUT SCRIPT...
// Statements end with ";" at the end of a line.
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

// Gathers lines until one ends in ";" and runs the gathered text as one statement. A "--" line is
// skipped only between statements; inside a statement it is kept. Returns false on a failed
// statement, and also when unterminated text remains at the end of the file.
static bool runScript(QSqlDatabase& db, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream(stderr) << "mkdb: cannot read " << path << "\n";
        return false;
    }
    QString statement;
    int lineNo = 0;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        ++lineNo;
        if (statement.isEmpty() && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        statement += line;
        if (!line.trimmed().endsWith(QLatin1Char(';')))
            continue;
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            // lineNo is the line holding the closing ";", so an error points at the statement's
            // last line.
            QTextStream(stderr) << path << ":" << lineNo << ": " << query.lastError().text() << "\n";
            return false;
        }
        statement.clear();
    }
    return statement.trimmed().isEmpty();
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        QTextStream(stderr) << "usage: mkdb OUTPUT SCRIPT...\n";
        return 2;
    }
    const QString output = args.at(1);
    // Any earlier output is removed first so the scripts run on a new file, and a failed build
    // removes the partial output.
    QFile::remove(output);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mkdb"));
        db.setDatabaseName(output);
        ok = db.open();
        for (int i = 2; ok && i < args.size(); ++i)
            ok = runScript(db, args.at(i));
        db.close();
    }
    // The database object has gone out of scope by now, so no handle to the connection is still
    // alive when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("mkdb"));
    if (!ok)
        QFile::remove(output);
    return ok ? 0 : 1;
}
