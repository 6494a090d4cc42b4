#include "core/Documents.h"

#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/Initial.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "core/Reset.h"
#include "core/MainView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qzv {
namespace {

const QString DocumentTitle = QStringLiteral("QZV Configuration File");
const QString DocumentFilter = QStringLiteral("QZV Configuration File (*.rml)");

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

void warn(const QString& text) { msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, DocumentTitle); }

bool isFalse(const QVariant& flag) { return !flag.isNull() && flag.toInt() == 0; }

// ---- The program's own data files ----

// The path as the file system resolves it, also for a file that does not exist yet.
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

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

// ---- The check before a document is opened ----

QString missingField(Database& db, const QString& table, const QStringList& fields)
{
    if (!db.hasTable(table))
        return QStringLiteral("it has no table %1").arg(table);
    QStringList present;
    QSqlQuery names = db.exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
    while (names.next())
        present << names.value(0).toString();
    for (const QString& field : fields)
        if (!present.contains(field, Qt::CaseInsensitive))
            return QStringLiteral("its table %1 has no field %2").arg(table, field);
    return {};
}

// Every value of the fields is a whole number 0..maximum (or Null, when allowed).
QString outOfRange(Database& db, const QString& table, const QStringList& fields, int maximum, bool nullAllowed,
                   const QString& where = {})
{
    for (const QString& field : fields) {
        const QString f = quoteName(field);
        QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT (%2(typeof(%3) = 'integer' AND %3 BETWEEN 0 AND %4))")
                          .arg(quoteName(table), nullAllowed ? QStringLiteral("%1 IS NULL OR ").arg(f) : QString(), f)
                          .arg(maximum);
        if (!where.isEmpty())
            sql += QStringLiteral(" AND ") + where;
        QSqlQuery count = db.exec(sql);
        if (count.next() && count.value(0).toInt() > 0)
            return QStringLiteral("its field %1 of table %2 holds a value that is not a number from 0 to %3")
                .arg(field, table)
                .arg(maximum);
    }
    return {};
}

// A document's table may not hold more rows than the working table it is copied into.
QString tooManyRows(Database& doc, Database& work, const QString& table)
{
    if (doc.rowCount(table) > work.rowCount(table))
        return QStringLiteral("its table %1 has more rows than a QZV Configuration File can hold").arg(table);
    return {};
}

bool firstRowHasValue(Database& db, const QString& table, const QString& field, const QString& order)
{
    QSqlQuery first = db.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid LIMIT 1")
                                  .arg(quoteName(field), quoteName(table), quoteName(order)));
    return first.next() && !first.value(0).isNull();
}

QString channelProblem(Database& doc)
{
    if (QString p = missingField(doc, QStringLiteral("Cannel_Map"),
                                 {QStringLiteral("Logical"), QStringLiteral("Physical"), QStringLiteral("Major"),
                                  QStringLiteral("Minor"), QStringLiteral("label"), QStringLiteral("logo_num"),
                                  QStringLiteral("logo_text"), QStringLiteral("Attrib")});
        !p.isEmpty())
        return p;
    const int channels = ChannelTable(doc).count();
    if (channels > MaxChannels)
        return QStringLiteral("it holds %1 channels, more than the %2 that a card can take").arg(channels).arg(MaxChannels);
    if (QString p = outOfRange(doc, QStringLiteral("Cannel_Map"), {QStringLiteral("Logical")}, MaxLogical, false); !p.isEmpty())
        return p;
    if (QString p = outOfRange(doc, QStringLiteral("Cannel_Map"),
                               {QStringLiteral("Physical"), QStringLiteral("Major"), QStringLiteral("Minor"),
                                QStringLiteral("logo_num")},
                               255, true);
        !p.isEmpty())
        return p;
    QSqlQuery twice = doc.exec(QStringLiteral("SELECT Logical FROM Cannel_Map GROUP BY Logical HAVING COUNT(*) > 1"));
    if (twice.next())
        return QStringLiteral("logical channel %1 appears more than once").arg(twice.value(0).toInt());
    QSqlQuery labels = doc.exec(QStringLiteral("SELECT Logical, label FROM Cannel_Map ORDER BY rowid"));
    while (labels.next())   // counted here: SQL length() stops at a NUL character
        if (labels.value(1).toString().size() > LabelLength)
            return QStringLiteral("the label of channel %1 is longer than %2 characters")
                .arg(labels.value(0).toInt())
                .arg(LabelLength);
    return {};
}

QString installProblem(Database& doc, Database& work, int rawFields)
{
    if (QString p = missingField(doc, QStringLiteral("Install"),
                                 {QStringLiteral("MenuNum"), QStringLiteral("InsVal"), QStringLiteral("Iactive")});
        !p.isEmpty())
        return p;
    // Installer values are copied only when the first item has one.
    if (!firstRowHasValue(doc, QStringLiteral("Install"), QStringLiteral("InsVal"), QStringLiteral("MenuNum")))
        return {};
    if (QString p = tooManyRows(doc, work, QStringLiteral("Install")); !p.isEmpty())
        return p;
    if (QString p = outOfRange(doc, QStringLiteral("Install"), {QStringLiteral("InsVal")}, 255, true); !p.isEmpty())
        return p;
    QSqlQuery flags = doc.exec(QStringLiteral("SELECT 1 FROM Install WHERE typeof(Iactive) NOT IN ('integer', 'null')"));
    if (flags.next())
        return QStringLiteral("its field Iactive of table Install holds a value that is not a flag");
    if (rawFields < 37)
        return {};
    // Installer values name their model in the last row of raw.
    QStringList metadata{QStringLiteral("MenuItemZero"), QStringLiteral("ChassisID")};
    if (rawFields > 37)
        metadata << QStringLiteral("HVMNVRAMVer");
    if (QString p = missingField(doc, QStringLiteral("raw"), metadata); !p.isEmpty())
        return p;
    if (doc.rowCount(QStringLiteral("raw")) == 0)
        return QStringLiteral("it holds installer values but not the row of table raw that names their model");
    return outOfRange(doc, QStringLiteral("raw"), metadata, 255, false,
                      QStringLiteral("rowid = (SELECT MAX(rowid) FROM raw)"));
}

QString tvSetupProblem(Database& doc, Database& work)
{
    if (QString p = missingField(doc, QStringLiteral("TV_Setup"),
                                 {QStringLiteral("MemAddress"), QStringLiteral("TVVal"), QStringLiteral("Tactive")});
        !p.isEmpty())
        return p;
    if (QString p = missingField(doc, QStringLiteral("Aux_Labels"),
                                 {QStringLiteral("label"), QStringLiteral("AuxChecksum"), QStringLiteral("InsVal")});
        !p.isEmpty())
        return p;
    if (firstRowHasValue(doc, QStringLiteral("TV_Setup"), QStringLiteral("TVVal"), QStringLiteral("MemAddress")))
        if (QString p = tooManyRows(doc, work, QStringLiteral("TV_Setup")); !p.isEmpty())
            return p;
    if (firstRowHasValue(doc, QStringLiteral("Aux_Labels"), QStringLiteral("InsVal"), QStringLiteral("label")))
        return tooManyRows(doc, work, QStringLiteral("Aux_Labels"));
    return {};
}

// Why the file cannot be opened as a document, or "" when it can.
QString documentProblem(const QString& path)
{
    try {
        Database doc(path, Database::Access::ReadOnly);
        Database work(Program.WorkDBPath, Database::Access::ReadOnly);
        if (!doc.hasTable(QStringLiteral("raw")))
            return QStringLiteral("it has no table raw");
        const int rawFields = doc.fieldCount(QStringLiteral("raw"));
        if (QString p = channelProblem(doc); !p.isEmpty())
            return p;
        if (QString p = installProblem(doc, work, rawFields); !p.isEmpty())
            return p;
        if (rawFields > 37)
            return tvSetupProblem(doc, work);
        return {};
    } catch (const DbError&) {
        return QStringLiteral("it is not a database of this program");
    }
}

// ---- Copies ----

// Copies `fields` of the document's table into the working one, rows paired by
// position in `order`, when the document's first row has a value in `gate`.
void copyPaired(const QString& table, const QString& order, const QString& gate, const QStringList& fields,
                void (*reset)())
{
    QStringList selected{gate};
    selected << fields;
    QList<QVariantList> rows;
    {
        Database doc(Program.RMLPath, Database::Access::ReadOnly);
        QSqlQuery q = doc.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid")
                                   .arg(selected.join(QStringLiteral(", ")), quoteName(table), quoteName(order)));
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < selected.size(); ++i)
                row << q.value(i);
            rows << row;
        }
    }
    if (rows.isEmpty() || rows.constFirst().constFirst().isNull())
        return;
    reset();
    Database work(Program.WorkDBPath);
    QList<qint64> rowids;
    QSqlQuery targets = work.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY %2, rowid").arg(quoteName(table), quoteName(order)));
    while (targets.next())
        rowids << targets.value(0).toLongLong();
    QStringList assignments;
    for (const QString& field : fields)
        assignments << field + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteName(table), assignments.join(QStringLiteral(", ")));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i == rowids.size())
            throw DbError(QStringLiteral("%1: the document has more rows").arg(table));
        QVariantList values = rows.at(i).mid(1);
        values << rowids.at(i);
        work.exec(update, values);
    }
}

void runOpenSequence()
{
    Open_Copy_Channels();
    Open_Copy_Raw();
    if (Program.FileHasInstall)
        Open_Copy_Install();
    if (Program.FileHasTVSetup) {
        Open_Copy_TVSetup();
        Open_Copy_AuxLabels();
    }
}

void refreshMainWindow()
{
    mainView().LVW_MAP();
    mainView().Check_RML_Status();
}

// ---- Saving ----

// Copies the working database to `target` through a temporary file in the
// target's folder, so that a failed copy leaves the previous file whole.
bool writeDocument(const QString& target, QString& error)
{
    if (Database::isOpen(Program.WorkDBPath)) {
        error = QStringLiteral("the working database is in use");
        return false;
    }
    QFile source(Program.WorkDBPath);
    if (!source.open(QIODevice::ReadOnly)) {
        error = source.errorString();
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            error = chunk.isEmpty() ? source.errorString() : out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}

enum class SaveStep { Done, Again, Failed };

SaveStep saveOnce()
{
    try {
        Clear_Raw();
        int page = 64;
        Build_Raw_Status(page);
    } catch (const DbError&) {
        warn(QStringLiteral("The current document cannot be saved: its working database cannot be written."));
        return SaveStep::Failed;
    }

    FileDialogRequest request;
    request.save = true;
    request.initialFolder = Program.ProgramFolder;
    request.filters = QStringList{DocumentFilter, QStringLiteral("All Files (*)")};
    request.filterIndex = 0;
    const std::optional<QString> chosen = fileDialog(request);
    if (!chosen)
        return SaveStep::Failed;
    Program.RMLSavePath = *chosen;

    if (isProgramDataFile(Program.RMLSavePath)) {
        warn(QStringLiteral("\"%1\" is a data file of the program itself and cannot be replaced by a QZV "
                            "Configuration File. Choose another name.")
                 .arg(shown(Program.RMLSavePath)));
        return SaveStep::Again;
    }
    if (QFileInfo::exists(Program.RMLSavePath)
        && msgBox(QStringLiteral("Do want to replace the existing file?"), MsgButtons::YesNo, MsgIcon::None,
                  QStringLiteral("Filename Already Exists"))
               != MsgAnswer::Yes)
        return SaveStep::Again;

    QString error;
    if (!writeDocument(Program.RMLSavePath, error)) {
        warn(QStringLiteral("The QZV Configuration File \"%1\" cannot be saved: %2.")
                 .arg(shown(Program.RMLSavePath), error));
        return SaveStep::Failed;
    }
    Program.RMLFileTitle = QFileInfo(Program.RMLSavePath).fileName();
    Program.Saved = true;
    return SaveStep::Done;
}

} // namespace

void Save_RML()
{
    SaveStep step = SaveStep::Again;
    while (step == SaveStep::Again)
        step = saveOnce();
    if (step == SaveStep::Failed)
        Program.RMLSaveCancelled = true;
}

void Open_RML()
{
    FileDialogRequest request;
    request.initialFolder = Program.ProgramFolder;
    request.filters = QStringList{DocumentFilter};
    request.filterIndex = 0;
    const std::optional<QString> chosen = fileDialog(request);
    if (!chosen || !openDocument(*chosen))
        return;
    refreshMainWindow();
}

bool openDocument(const QString& path)
{
    if (isProgramDataFile(path)) {
        warn(QStringLiteral("\"%1\" is a data file of the program itself and cannot be opened as a QZV "
                            "Configuration File.")
                 .arg(shown(path)));
        return false;
    }
    if (const QString problem = documentProblem(path); !problem.isEmpty()) {
        warn(QStringLiteral("The file \"%1\" cannot be opened as a QZV Configuration File: %2. Nothing was changed.")
                 .arg(shown(path), problem));
        return false;
    }

    // Kept until the sequence is through, so that a failure half-way loses nothing.
    const ProgramState before = Program;
    const QString backup = Program.WorkDBPath + QStringLiteral(".before-open");
    QFile::remove(backup);
    const QString cannotOpen = QStringLiteral("The QZV Configuration File \"%1\" could not be opened. "
                                              "The previous document is kept.")
                                   .arg(shown(path));
    if (!QFile::copy(Program.WorkDBPath, backup)) {
        warn(cannotOpen);
        return false;
    }

    Program.RMLPath = path;
    Program.RMLFileTitle = QFileInfo(path).fileName();
    Program.Saved = true;
    try {
        runOpenSequence();
    } catch (const DbError&) {
        Program = before;
        QFile::remove(Program.WorkDBPath);
        QFile::rename(backup, Program.WorkDBPath);
        refreshMainWindow();
        warn(cannotOpen);
        return false;
    }
    QFile::remove(backup);
    return true;
}

void Open_Copy_Channels()
{
    QList<ChannelRow> channels;
    {
        Database doc(Program.RMLPath, Database::Access::ReadOnly);
        channels = ChannelTable(doc).storedRows();
    }
    if (channels.isEmpty())
        return;
    Reset_Channel_Map();
    Database work(Program.WorkDBPath);
    ChannelTable table(work);
    for (const ChannelRow& row : channels)
        table.insert(row);
    Program.MapPresent = true;
    Program.ChannelCount = table.count();
}

void Open_Copy_Raw()
{
    Clear_Raw();
    Program.FileHasTVSetup = false;
    Database doc(Program.RMLPath, Database::Access::ReadOnly);
    const int fields = doc.fieldCount(QStringLiteral("raw"));
    if (fields == 0)
        throw DbError(QStringLiteral("The document has no table raw"));
    if (fields > 37)
        Program.FileHasTVSetup = true;

    if (!firstRowHasValue(doc, QStringLiteral("Install"), QStringLiteral("InsVal"), QStringLiteral("MenuNum"))) {
        Program.FileHasInstall = false;
        return;
    }
    Program.FileHasInstall = true;
    if (fields < 37) {
        Program.MenuItemZero = 0;
        Program.ChassisID = 0;
        Program.HVMNVRAMVer = 255;
    } else {
        QSqlQuery last = doc.exec(QStringLiteral("SELECT MenuItemZero, ChassisID%1 FROM raw ORDER BY rowid DESC LIMIT 1")
                                      .arg(fields > 37 ? QStringLiteral(", HVMNVRAMVer") : QString()));
        if (!last.next())
            throw DbError(QStringLiteral("The document's raw has no row"));
        Program.MenuItemZero = last.value(0).toInt();
        Program.ChassisID = last.value(1).toInt();
        Program.HVMNVRAMVer = fields > 37 ? last.value(2).toInt() : Get_NVRAM_Version(Program.ChassisID);
    }
    Reset_Install();
    Lookup_Model();
    Load_IM_Template();
}

void Open_Copy_Install()
{
    QList<QPair<QVariant, QVariant>> items;   // InsVal, Iactive
    {
        Database doc(Program.RMLPath, Database::Access::ReadOnly);
        QSqlQuery rows = doc.exec(QStringLiteral("SELECT InsVal, Iactive FROM Install ORDER BY MenuNum, rowid"));
        while (rows.next())
            items.append({rows.value(0), rows.value(1)});
    }
    if (items.isEmpty())
        return;
    Database work(Program.WorkDBPath);
    QList<QPair<qint64, QVariant>> targets;   // rowid, InsDefault
    QSqlQuery rows = work.exec(QStringLiteral("SELECT rowid, InsDefault FROM Install ORDER BY MenuNum, rowid"));
    while (rows.next())
        targets.append({rows.value(0).toLongLong(), rows.value(1)});
    if (items.size() > targets.size())
        throw DbError(QStringLiteral("The document has more installer items than the working database"));

    for (qsizetype i = 0; i < targets.size(); ++i) {
        const auto& [rowid, insDefault] = targets.at(i);
        if (i >= items.size()) {
            work.exec(QStringLiteral("UPDATE Install SET InsVal = ? WHERE rowid = ?"), {insDefault, rowid});
            continue;
        }
        const auto& [docValue, docActive] = items.at(i);
        QVariant value = insDefault;
        if (!docValue.isNull()) {
            value = docValue;
            Program.InstallPresent = true;
        }
        if (isFalse(docActive))
            value = insDefault;
        work.exec(QStringLiteral("UPDATE Install SET InsVal = ?, Iactive = ? WHERE rowid = ?"), {value, docActive, rowid});
    }
}

void Open_Copy_TVSetup()
{
    copyPaired(QStringLiteral("TV_Setup"), QStringLiteral("MemAddress"), QStringLiteral("TVVal"),
               {QStringLiteral("TVVal"), QStringLiteral("Tactive")}, &Reset_TV_Setup);
}

void Open_Copy_AuxLabels()
{
    copyPaired(QStringLiteral("Aux_Labels"), QStringLiteral("label"), QStringLiteral("InsVal"),
               {QStringLiteral("label"), QStringLiteral("AuxChecksum")}, &Reset_Aux_Labels);
}

} // namespace qzv
