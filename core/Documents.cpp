#include "core/Documents.h"

#include "core/CardPages.h"
#include "core/ChannelTable.h"
#include "core/CodePage.h"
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
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#endif

namespace qzv {
namespace {

const QString DocumentTitle = QStringLiteral("QZV Configuration File");
const QString DocumentFilter = QStringLiteral("QZV Configuration File (*.rml)");
constexpr int MaxTextLength = 255;   // as a text field of the data files holds at most

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

void warn(const QString& text) { msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, DocumentTitle); }

// A flag as the working database keeps it: -1 or 0, Null stays Null.
QVariant storedFlag(const QVariant& flag) { return flag.isNull() ? QVariant() : QVariant(flagTrue(flag) ? -1 : 0); }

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


// ---- The check before a document is opened ----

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
        if (nextRow(count) && count.value(0).toInt() > 0)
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
    return nextRow(first) && !first.value(0).isNull();
}

// Flags may hold any whole number (non-zero is True) or Null.
QString notAFlag(Database& db, const QString& table, const QString& field)
{
    QSqlQuery flags = db.exec(QStringLiteral("SELECT 1 FROM %1 WHERE typeof(%2) NOT IN ('integer', 'null') LIMIT 1")
                                  .arg(quoteName(table), quoteName(field)));
    if (nextRow(flags))
        return QStringLiteral("its field %1 of table %2 holds a value that is not a flag").arg(field, table);
    return {};
}

bool isText(const QVariant& value) { return value.isNull() || value.typeId() == QMetaType::QString; }

// The texts of a channel: what the card and the lists can take.
QString channelTextProblem(const QVariant& logical, const QVariant& label, const QVariant& logoText,
                           const QVariant& attrib)
{
    static const QStringList attributes{QString(), QStringLiteral(" "), QStringLiteral("E"), QStringLiteral("O"),
                                        QStringLiteral("B"), QStringLiteral("EO"), QStringLiteral("EB"),
                                        QStringLiteral("OB"), QStringLiteral("EOB")};
    const int channel = logical.toInt();
    if (!isText(label) || !isText(logoText) || !isText(attrib))
        return QStringLiteral("channel %1 holds a label, logo name or attribute that is not a text").arg(channel);
    // Counted here: SQL length() stops at a NUL character.
    if (label.toString().size() > LabelLength)
        return QStringLiteral("the label of channel %1 is longer than %2 characters").arg(channel).arg(LabelLength);
    if (!fitsCodePage(label.toString()))
        return QStringLiteral("the label of channel %1 holds characters that the card cannot show").arg(channel);
    if (logoText.toString().size() > MaxTextLength)
        return QStringLiteral("the logo name of channel %1 is longer than %2 characters").arg(channel).arg(MaxTextLength);
    if (!attributes.contains(attrib.toString()))
        return QStringLiteral("the field Attrib of channel %1 holds \"%2\", which is no channel attribute")
            .arg(channel)
            .arg(attrib.toString().left(LabelLength));
    return {};
}

QString channelProblem(Database& doc)
{
    if (QString p = doc.missingFields(QStringLiteral("Cannel_Map"),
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
    if (nextRow(twice))
        return QStringLiteral("logical channel %1 appears more than once").arg(twice.value(0).toInt());
    QSqlQuery texts = doc.exec(QStringLiteral("SELECT Logical, label, logo_text, Attrib FROM Cannel_Map ORDER BY rowid"));
    while (nextRow(texts))
        if (QString p = channelTextProblem(texts.value(0), texts.value(1), texts.value(2), texts.value(3)); !p.isEmpty())
            return p;
    return {};
}

QString installProblem(Database& doc, Database& work, int rawFields)
{
    if (QString p = doc.missingFields(QStringLiteral("Install"),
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
    if (QString p = notAFlag(doc, QStringLiteral("Install"), QStringLiteral("Iactive")); !p.isEmpty())
        return p;
    if (rawFields < RawFieldsWithModel)
        return {};
    // Installer values name their model in the last row of raw.
    QStringList metadata{QStringLiteral("MenuItemZero"), QStringLiteral("ChassisID")};
    if (rawFields >= RawFieldsWithNVRAM)
        metadata << QStringLiteral("HVMNVRAMVer");
    if (QString p = doc.missingFields(QStringLiteral("raw"), metadata); !p.isEmpty())
        return p;
    if (doc.rowCount(QStringLiteral("raw")) == 0)
        return QStringLiteral("it holds installer values but not the row of table raw that names their model");
    return outOfRange(doc, QStringLiteral("raw"), metadata, 255, false,
                      QStringLiteral("rowid = (SELECT MAX(rowid) FROM raw)"));
}

QString tvSetupProblem(Database& doc, Database& work)
{
    if (QString p = doc.missingFields(QStringLiteral("TV_Setup"),
                                 {QStringLiteral("MemAddress"), QStringLiteral("TVVal"), QStringLiteral("Tactive")});
        !p.isEmpty())
        return p;
    if (QString p = doc.missingFields(QStringLiteral("Aux_Labels"),
                                 {QStringLiteral("label"), QStringLiteral("AuxChecksum"), QStringLiteral("InsVal")});
        !p.isEmpty())
        return p;
    // Each table is copied, and so checked, only when its first row has a value.
    if (firstRowHasValue(doc, QStringLiteral("TV_Setup"), QStringLiteral("TVVal"), QStringLiteral("MemAddress"))) {
        if (QString p = tooManyRows(doc, work, QStringLiteral("TV_Setup")); !p.isEmpty())
            return p;
        if (QString p = outOfRange(doc, QStringLiteral("TV_Setup"), {QStringLiteral("TVVal")}, 255, true); !p.isEmpty())
            return p;
        if (QString p = notAFlag(doc, QStringLiteral("TV_Setup"), QStringLiteral("Tactive")); !p.isEmpty())
            return p;
    }
    if (firstRowHasValue(doc, QStringLiteral("Aux_Labels"), QStringLiteral("InsVal"), QStringLiteral("label"))) {
        if (QString p = tooManyRows(doc, work, QStringLiteral("Aux_Labels")); !p.isEmpty())
            return p;
        if (QString p = outOfRange(doc, QStringLiteral("Aux_Labels"), {QStringLiteral("AuxChecksum")}, 255, true);
            !p.isEmpty())
            return p;
        QSqlQuery labels = doc.exec(QStringLiteral("SELECT label FROM Aux_Labels ORDER BY label, rowid"));
        while (nextRow(labels))
            if (!isText(labels.value(0)) || labels.value(0).toString().size() > MaxTextLength)
                return QStringLiteral("its table Aux_Labels holds a label that is not a text of up to %1 characters")
                    .arg(MaxTextLength);
    }
    return {};
}

// Why the file cannot be opened as a document, or "" when it can.
QString documentProblem(const QString& path)
{
    try {
        Database doc(path, Database::Access::ReadOnly);
        // A damaged page may hide rows from every later query: refuse it first.
        if (QString p = doc.damage(); !p.isEmpty())
            return p;
        Database work(Program.WorkDBPath, Database::Access::ReadOnly);
        if (!doc.hasTable(QStringLiteral("raw")))
            return QStringLiteral("it has no table raw");
        const int rawFields = doc.fieldCount(QStringLiteral("raw"));
        if (QString p = channelProblem(doc); !p.isEmpty())
            return p;
        if (QString p = installProblem(doc, work, rawFields); !p.isEmpty())
            return p;
        if (rawFields >= RawFieldsWithNVRAM)
            return tvSetupProblem(doc, work);
        return {};
    } catch (const DbError& error) {
        return error.reason();
    }
}

// ---- What opening reads ----

#ifdef Q_OS_UNIX
// True when another process holds a write lock on bytes of the file: SQLite's
// writers lock bytes of the database file (rollback journal) or of its -shm
// file (WAL). Only asks; takes no lock.
bool writeLockedByOther(int fd, off_t start, off_t length)
{
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = start;
    probe.l_len = length;
    return fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}
#endif

bool beingChanged(const QFile& document, const QString& path)
{
#ifdef Q_OS_UNIX
    constexpr off_t PendingByte = 0x40000000;   // pending, reserved and the shared range after it
    if (writeLockedByOther(document.handle(), PendingByte, 2 + 510))
        return true;
    QFile shm(path + QStringLiteral("-shm"));
    constexpr off_t WalLocks = 120;   // write, checkpoint and recovery locks
    return shm.exists() && shm.open(QIODevice::ReadOnly) && writeLockedByOther(shm.handle(), WalLocks, 3);
#else
    Q_UNUSED(document);
    Q_UNUSED(path);
    return false;
#endif
}

QString copyInto(QFile& source, const QString& target)
{
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return out.errorString();
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty())
            return source.errorString();
        if (out.write(chunk) != chunk.size())
            return out.errorString();
    }
    return out.flush() ? QString() : out.errorString();
}

// A private copy of a document, taken with the journal files beside it: the
// open reads the copy, so that nothing is ever written next to the user's file
// (SQLite would add -wal and -shm files to a WAL document, or roll back a hot
// journal there), and an interrupted change is settled in the copy alone.
class DocumentCopy {
public:
    // "" when the copy is ready, else why the document cannot be read.
    QString take(const QString& path)
    {
        const QFileInfo info(path);
        if (!info.exists())
            return QStringLiteral("it does not exist");
        if (!info.isFile())
            return QStringLiteral("it is not a file");
        QFile document(path);
        if (!document.open(QIODevice::ReadOnly))
            return QStringLiteral("it cannot be read (%1)").arg(document.errorString());
        if (beingChanged(document, path))
            return QStringLiteral("another program is changing it; try again when that program has finished");
        if (!dir_.isValid())
            return QStringLiteral("no copy of it can be made to read (%1)").arg(dir_.errorString());
        copy_ = dir_.filePath(QStringLiteral("document.rml"));
        if (const QString error = copyInto(document, copy_); !error.isEmpty())
            return QStringLiteral("no copy of it can be made to read (%1)").arg(error);
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
            QFile journal(path + suffix);
            if (!journal.exists())
                continue;
            if (!journal.open(QIODevice::ReadOnly))
                return QStringLiteral("the file %1 beside it cannot be read (%2)")
                    .arg(QFileInfo(journal).fileName(), journal.errorString());
            if (const QString error = copyInto(journal, copy_ + suffix); !error.isEmpty())
                return QStringLiteral("no copy of it can be made to read (%1)").arg(error);
        }
        try {
            // Replays a WAL or rolls back a hot journal, in the copy; later reads need neither.
            Database settle(copy_);
            settle.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        } catch (const DbError& error) {
            return error.reason();
        }
        return {};
    }
    const QString& path() const { return copy_; }

private:
    QTemporaryDir dir_;
    QString copy_;
};

// The copy that the open sequence reads while openDocument runs it.
const DocumentCopy* openingCopy = nullptr;

struct ReadingFrom {
    explicit ReadingFrom(const DocumentCopy& copy) { openingCopy = &copy; }
    ~ReadingFrom() { openingCopy = nullptr; }
    ReadingFrom(const ReadingFrom&) = delete;
    ReadingFrom& operator=(const ReadingFrom&) = delete;
};

// The file the open sequence reads: the copy of the document at RMLPath.
QString documentSource() { return openingCopy ? openingCopy->path() : Program.RMLPath; }

// ---- Copies ----

// Copies `fields` of the document's table into the working one, rows paired by
// position in `order`, when the document's first row has a value in `gate`.
void copyPaired(const QString& table, const QString& order, const QString& gate, const QStringList& fields,
                void (*reset)(), const QString& flagField = {})
{
    QStringList selected{gate};
    selected << fields;
    QList<QVariantList> rows;
    {
        Database doc(documentSource(), Database::Access::ReadOnly);
        QSqlQuery q = doc.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid")
                                   .arg(selected.join(QStringLiteral(", ")), quoteName(table), quoteName(order)));
        while (nextRow(q)) {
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
    while (nextRow(targets))
        rowids << targets.value(0).toLongLong();
    QStringList assignments;
    for (const QString& field : fields)
        assignments << field + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoteName(table), assignments.join(QStringLiteral(", ")));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i == rowids.size())
            throw DbError(QStringLiteral("%1: the document has more rows").arg(table));
        QVariantList values = rows.at(i).mid(1);
        if (const qsizetype flag = fields.indexOf(flagField); flag >= 0 && !flagField.isEmpty())
            values[flag] = storedFlag(values.at(flag));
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
        if (chunk.isEmpty()) {
            error = source.errorString();
            out.cancelWriting();
            return false;
        }
        // A short write carries no reason: the next one, which fails, does.
        for (qint64 done = 0; done < chunk.size();) {
            const qint64 written = out.write(chunk.constData() + done, chunk.size() - done);
            if (written <= 0) {
                error = out.errorString();
                out.cancelWriting();
                return false;
            }
            done += written;
        }
    }
    // The reason of a failed flush is lost once commit() closes the file.
    if (!out.flush()) {
        error = out.errorString();
        out.cancelWriting();
        return false;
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
        int page = StatusPage;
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
    DocumentCopy copy;
    QString problem = copy.take(path);
    if (problem.isEmpty())
        problem = documentProblem(copy.path());
    if (!problem.isEmpty()) {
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
        const ReadingFrom reading(copy);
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
        Database doc(documentSource(), Database::Access::ReadOnly);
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
    Database doc(documentSource(), Database::Access::ReadOnly);
    const int fields = doc.fieldCount(QStringLiteral("raw"));
    if (fields == 0)
        throw DbError(QStringLiteral("The document has no table raw"));
    if (fields >= RawFieldsWithNVRAM)
        Program.FileHasTVSetup = true;

    if (!firstRowHasValue(doc, QStringLiteral("Install"), QStringLiteral("InsVal"), QStringLiteral("MenuNum"))) {
        Program.FileHasInstall = false;
        return;
    }
    Program.FileHasInstall = true;
    if (fields < RawFieldsWithModel) {
        Program.MenuItemZero = 0;
        Program.ChassisID = 0;
        Program.HVMNVRAMVer = 255;
    } else {
        QSqlQuery last = doc.exec(QStringLiteral("SELECT MenuItemZero, ChassisID%1 FROM raw ORDER BY rowid DESC LIMIT 1")
                                      .arg(fields >= RawFieldsWithNVRAM ? QStringLiteral(", HVMNVRAMVer") : QString()));
        if (!nextRow(last))
            throw DbError(QStringLiteral("The document's raw has no row"));
        Program.MenuItemZero = last.value(0).toInt();
        Program.ChassisID = last.value(1).toInt();
        Program.HVMNVRAMVer = fields >= RawFieldsWithNVRAM ? last.value(2).toInt() : Get_NVRAM_Version(Program.ChassisID);
    }
    Reset_Install();
    Lookup_Model();
    Load_IM_Template();
}

void Open_Copy_Install()
{
    QList<QPair<QVariant, QVariant>> items;   // InsVal, Iactive
    {
        Database doc(documentSource(), Database::Access::ReadOnly);
        QSqlQuery rows = doc.exec(QStringLiteral("SELECT InsVal, Iactive FROM Install ORDER BY MenuNum, rowid"));
        while (nextRow(rows))
            items.append({rows.value(0), rows.value(1)});
    }
    if (items.isEmpty())
        return;
    Database work(Program.WorkDBPath);
    QList<QPair<qint64, QVariant>> targets;   // rowid, InsDefault
    QSqlQuery rows = work.exec(QStringLiteral("SELECT rowid, InsDefault FROM Install ORDER BY MenuNum, rowid"));
    while (nextRow(rows))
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
        if (flagFalse(docActive))
            value = insDefault;
        work.exec(QStringLiteral("UPDATE Install SET InsVal = ?, Iactive = ? WHERE rowid = ?"),
                  {value, storedFlag(docActive), rowid});
    }
}

void Open_Copy_TVSetup()
{
    copyPaired(QStringLiteral("TV_Setup"), QStringLiteral("MemAddress"), QStringLiteral("TVVal"),
               {QStringLiteral("TVVal"), QStringLiteral("Tactive")}, &Reset_TV_Setup, QStringLiteral("Tactive"));
}

void Open_Copy_AuxLabels()
{
    copyPaired(QStringLiteral("Aux_Labels"), QStringLiteral("label"), QStringLiteral("InsVal"),
               {QStringLiteral("label"), QStringLiteral("AuxChecksum")}, &Reset_Aux_Labels);
}

} // namespace qzv
