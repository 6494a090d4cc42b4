#include "core/DataFiles.h"

#include "core/AuxLabelTables.h"
#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/InstallTable.h"
#include "core/ModelTables.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "core/TVSetupTable.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qzv {
namespace {

std::vector<RequiredTable> workingTables()
{
    return {
        {ChannelTable::Name, ChannelTable::Fields},
        // A new document's installer items: without them no document opens.
        {InstallTable::Name, InstallTable::Fields, true},
        {TVSetupTable::Name, TVSetupTable::Fields},
        {AuxLabelTables::Aux_Labels, AuxLabelTables::Aux_LabelsFields},
        {AuxLabelTables::Aux_Label, AuxLabelTables::Aux_LabelFields},
        {RawTable, rawFields()},
    };
}

// A change cut short (a crash, a power cut) leaves a hot journal beside the
// file, which only a connection that may write can roll back: the read-only
// check would refuse the file at every start until then.
QString settleUnfinishedChange(const QString& path)
{
    bool unfinished = false;
    for (const JournalFile& journal : journalsBeside(path)) {
        // SQLite opens no journal through a link (every write to the file would
        // fail), and an open of a pipe there would wait for good.
        if (journal.stands != JournalFile::Stands::Nothing && journal.stands != JournalFile::Stands::File)
            return QStringLiteral("its journal %1 is not a regular file").arg(QDir::toNativeSeparators(journal.path));
        unfinished = unfinished || (journal.holdsChanges() && journal.stands == JournalFile::Stands::File);
    }
    if (!unfinished)
        return {};
    try {
        // Under full sync the file is on disk whole again before its journal
        // goes: a power cut during the roll-back leaves the journal, which the
        // next start rolls back again.
        Database db(path, Database::Access::ReadWriteSynced);
        db.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        return {};
    } catch (const DbError& error) {
        // Told by the start's box, which names the file.
        return QStringLiteral("a change to it was cut short and cannot be rolled back: %1").arg(error.reason());
    }
}

QString fileProblem(const QString& path, const std::vector<RequiredTable>& tables)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return QStringLiteral("it is a link to %1, not a file of its own")
            .arg(QDir::toNativeSeparators(info.symLinkTarget()));
    if (!info.exists())
        return QStringLiteral("it is missing");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    // SQLite would take it for a database without tables.
    if (info.size() == 0)
        return QStringLiteral("it is an empty file (0 bytes)");
    if (QString p = settleUnfinishedChange(path); !p.isEmpty())
        return p;
    try {
        Database db(path, Database::Access::ReadOnly);
        if (QString p = db.damage(); !p.isEmpty())
            return p;
        for (const RequiredTable& table : tables) {
            if (QString p = db.missingFields(table.name, table.fields); !p.isEmpty())
                return p;
            if (table.needsRows && db.rowCount(table.name) == 0)
                return QStringLiteral("its table %1 has no rows").arg(table.name);
        }
        return {};
    } catch (const DbError& error) {
        // Told by the start's box, which names the file.
        return error.reason();
    }
}

} // namespace

QString dataFilesProblem(const std::vector<RequiredFile>& others)
{
    std::vector<RequiredFile> files{
        {Program.EmptyDBPath, workingTables()},
        {Program.DefaultsDBPath,
         {{QStringLiteral("Chassis_List"), ModelTables::ChassisFields},
          {QStringLiteral("Default"), ModelTables::TemplateFields}}},
        // The report's copy of the map, under its own spelling of the table's name.
        {Program.ReportDBPath, {{QStringLiteral("cannel_map"), ChannelTable::Fields}}},
        {Program.RXQDBPath, {}},
    };
    for (const RequiredFile& other : others) {
        const auto same = std::find_if(files.begin(), files.end(),
                                       [&other](const RequiredFile& file) { return file.path == other.path; });
        if (same == files.end())
            files.push_back(other);
        else
            same->tables.insert(same->tables.end(), other.tables.begin(), other.tables.end());
    }
    for (const RequiredFile& file : files) {
        if (const QString problem = fileProblem(file.path, file.tables); !problem.isEmpty())
            return QStringLiteral("The data file %1 cannot be used: %2. QZV cannot start without it.")
                .arg(QDir::toNativeSeparators(file.path), problem);
    }
    return {};
}

} // namespace qzv
