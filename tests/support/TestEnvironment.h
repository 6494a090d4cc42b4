#pragma once
// A private program folder for one test: a copy of the built data files in a
// temporary directory, the program paths pointing at it, the program state at
// its start values and an isolated settings store.

#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

namespace qzv::test {

class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The working database as at start-up: a fresh copy of empty.mdb.
    void freshWorkingDatabase();

private:
    QTemporaryDir dir_;
};

// The first column of every row a query returns, from the database file at `dbPath`.
QVariantList column(const QString& dbPath, const QString& sql, const QVariantList& binds = {});

// The SHA-256 of the file's bytes; empty when it cannot be read.
QByteArray fileHash(const QString& path);

// A newest-generation document of the model (chassis, version): a copy of
// empty.mdb whose installer items are all active and hold 7, with the row of
// raw that names the model.
void makeModelDocument(const QString& path, int chassis, int version);

// The open top-level windows of one class.
template <typename Window>
QList<Window*> openWindows()
{
    QList<Window*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget))
            found << window;
    return found;
}

// Overwrites the header of the table's leaf page number `leaf` (0 = the first),
// as a failing disk leaves it: SQLite then reports the file malformed.
void damageLeafPage(const QString& dbPath, const QString& table, int leaf);

// Leaves a hot journal beside the database at `dbPath`, as a crash does: a
// child process runs the statements in one transaction, its changes spilled
// into the file, and is killed before the commit. The default statements fit
// any database: a table of its own and pages of new rows.
void cutShortWrite(const QString& dbPath, const QStringList& statements = {});

// Leaves beside `target` the new file of a whole-file write that a crash cut
// short half-way, as the writer named it; returns its path, empty when the
// write left none. The target stays as it was.
QString cutShortWholeFileWrite(const QString& target);

// Called once per test binary (initTestCase): settings in test mode, organization and application "QZV".
void initTestApplication();

} // namespace qzv::test
