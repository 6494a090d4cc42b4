#include "core/DocumentCheck.h"

#include "core/AuxLabelTables.h"
#include "core/CardPages.h"
#include "core/ChannelTable.h"
#include "core/CodePage.h"
#include "core/Database.h"
#include "core/InstallTable.h"
#include "core/PageQueue.h"
#include "core/ProgramState.h"
#include "core/TVSetupTable.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace qzv {
namespace {

constexpr int MaxTextLength = 255;   // as a text field of the data files holds at most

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

// The rows of the working tables that a document's tables are copied into, row for row.
struct WorkingRows {
    int install = 0;
    int tvSetup = 0;
    int auxLabels = 0;
};

WorkingRows workingRows()
{
    Database work(Program.WorkDBPath, Database::Access::ReadOnly);
    return {work.rowCount(InstallTable::Name), work.rowCount(TVSetupTable::Name),
            work.rowCount(AuxLabelTables::Aux_Labels)};
}

// A document's table may not hold more rows than the working table it is copied into.
QString tooManyRows(Database& doc, const QString& table, int workingRows)
{
    if (doc.rowCount(table) > workingRows)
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
    if (logoText.toString().size() > MaxTextLength)
        return QStringLiteral("the logo name of channel %1 is longer than %2 characters").arg(channel).arg(MaxTextLength);
    if (!attributes.contains(attrib.toString()))
        return QStringLiteral("the field Attrib of channel %1 holds \"%2\", which is no channel attribute")
            .arg(channel)
            .arg(attrib.toString().left(LabelLength));
    return {};
}

// Labels the card cannot show are no fault of the document: they are told in `unshown`.
QString channelProblem(Database& doc, QList<int>& unshown)
{
    if (QString p = doc.missingFields(ChannelTable::Name, ChannelTable::Fields); !p.isEmpty())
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
    while (nextRow(texts)) {
        if (QString p = channelTextProblem(texts.value(0), texts.value(1), texts.value(2), texts.value(3)); !p.isEmpty())
            return p;
        if (!fitsCodePage(texts.value(1).toString()))
            unshown.append(texts.value(0).toInt());
    }
    std::sort(unshown.begin(), unshown.end());
    return {};
}

// The open copies installer values when the first row in item order has one,
// so that row must be item 1: a row numbered below it, or a missing item 1,
// would hide the values of every other item.
bool holdsInstallerValues(Database& doc)
{
    QSqlQuery first = doc.exec(QStringLiteral("SELECT typeof(MenuNum) = 'integer' AND MenuNum = 1, InsVal FROM Install "
                                              "ORDER BY MenuNum, rowid LIMIT 1"));
    if (!nextRow(first))
        return false;
    if (!first.value(1).isNull())
        return true;
    if (first.value(0).toBool())
        return false;
    QSqlQuery any = doc.exec(QStringLiteral("SELECT 1 FROM Install WHERE InsVal IS NOT NULL LIMIT 1"));
    return nextRow(any);
}

// Rows and working items are paired by position: exactly one row per item 1..127.
QString itemNumberProblem(Database& doc)
{
    const ItemNumbering numbering = itemNumbering(doc, InstallTable::Name);
    switch (numbering.fault) {
    case ItemNumbering::Outside:
        return QStringLiteral("its field MenuNum of table Install holds %1, which is no item number from 1 to %2")
            .arg(numbering.value)
            .arg(LastInstallItem);
    case ItemNumbering::Twice:
        return QStringLiteral("item %1 appears more than once in its table Install").arg(numbering.value);
    case ItemNumbering::Missing: return QStringLiteral("its table Install has no row for item %1").arg(numbering.value);
    case ItemNumbering::None: break;
    }
    return {};
}

QString installProblem(Database& doc, const WorkingRows& work, int rawCount)
{
    if (QString p = doc.missingFields(InstallTable::Name, InstallTable::DocumentFields); !p.isEmpty())
        return p;
    if (!holdsInstallerValues(doc))
        return {};
    if (QString p = itemNumberProblem(doc); !p.isEmpty())
        return p;
    if (QString p = tooManyRows(doc, InstallTable::Name, work.install); !p.isEmpty())
        return p;
    if (const auto fault = itemFieldFault(doc, InstallTable::Name, {QStringLiteral("InsVal"), QStringLiteral("Iactive")}))
        return QStringLiteral("its field %1 of table Install %2").arg(fault->field, fault->what());
    if (rawCount < RawFieldsWithModel)
        return {};
    // Installer values name their model in the last row of raw.
    const QStringList metadata = rawFields(std::min(rawCount, RawFieldsWithNVRAM)).mid(PageFrameBytes);
    if (QString p = doc.missingFields(RawTable, metadata); !p.isEmpty())
        return p;
    if (doc.rowCount(RawTable) == 0)
        return QStringLiteral("it holds installer values but not the row of table raw that names their model");
    return outOfRange(doc, RawTable, metadata, 255, false,
                      QStringLiteral("rowid = (SELECT MAX(rowid) FROM raw)"));
}

QString tvSetupProblem(Database& doc, const WorkingRows& work)
{
    const QString& tvSetup = TVSetupTable::Name;
    const QString& auxLabels = AuxLabelTables::Aux_Labels;
    if (QString p = doc.missingFields(tvSetup, TVSetupTable::DocumentFields); !p.isEmpty())
        return p;
    if (QString p = doc.missingFields(auxLabels, AuxLabelTables::Aux_LabelsFields); !p.isEmpty())
        return p;
    // Each table is copied, and so checked, only when its first row has a value.
    if (firstRowHasValue(doc, tvSetup, QStringLiteral("TVVal"), TVSetupTable::Order)) {
        if (QString p = tooManyRows(doc, tvSetup, work.tvSetup); !p.isEmpty())
            return p;
        if (QString p = outOfRange(doc, tvSetup, {QStringLiteral("TVVal")}, 255, true); !p.isEmpty())
            return p;
        if (QString p = notAFlag(doc, tvSetup, QStringLiteral("Tactive")); !p.isEmpty())
            return p;
    }
    if (firstRowHasValue(doc, auxLabels, QStringLiteral("InsVal"), AuxLabelTables::Aux_LabelsOrder)) {
        if (QString p = tooManyRows(doc, auxLabels, work.auxLabels); !p.isEmpty())
            return p;
        if (QString p = outOfRange(doc, auxLabels, {QStringLiteral("AuxChecksum")}, 255, true); !p.isEmpty())
            return p;
        QSqlQuery labels = doc.exec(QStringLiteral("SELECT label FROM %1 ORDER BY %2, rowid")
                                        .arg(quoteName(auxLabels), quoteName(AuxLabelTables::Aux_LabelsOrder)));
        while (nextRow(labels))
            if (!isText(labels.value(0)) || labels.value(0).toString().size() > MaxTextLength)
                return QStringLiteral("its table Aux_Labels holds a label that is not a text of up to %1 characters")
                    .arg(MaxTextLength);
    }
    return {};
}

} // namespace

DocumentCheck checkDocument(const QString& path)
{
    WorkingRows work;
    try {
        work = workingRows();
    } catch (const DbError& error) {
        // Told by the caller's box as a fault of the working database.
        return {DocumentCheck::Fault::WorkingDatabase, error.reason(), error.isFolderMoved()};
    }
    // SQLite would take it for a database without tables.
    if (QFileInfo(path).size() == 0)
        return {DocumentCheck::Fault::NotADocument, QStringLiteral("it is an empty file (0 bytes)")};
    const auto contents = [](const QString& problem) {
        return problem.isEmpty() ? DocumentCheck{} : DocumentCheck{DocumentCheck::Fault::Contents, problem};
    };
    try {
        Database doc(path, Database::Access::ReadOnly);
        // A file that is no database at all says so at its first statement.
        doc.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        // A damaged page may hide rows from every later query: refuse it first.
        if (QString p = doc.damage(); !p.isEmpty())
            return contents(p);
        if (!doc.hasTable(RawTable))
            return {DocumentCheck::Fault::NotADocument,
                    QStringLiteral("it is a database of another kind, without the table raw that every QZV "
                                   "Configuration File holds")};
        const int rawCount = rawFieldCount(doc);
        DocumentCheck sound;
        if (QString p = channelProblem(doc, sound.unshownLabels); !p.isEmpty())
            return contents(p);
        if (QString p = installProblem(doc, work, rawCount); !p.isEmpty())
            return contents(p);
        if (rawCount >= RawFieldsWithNVRAM)
            if (QString p = tvSetupProblem(doc, work); !p.isEmpty())
                return contents(p);
        return sound;
    } catch (const DbError& error) {
        // Told by the caller's box: as no document, as the document's fault, or as one of access.
        if (error.isNotADatabase())
            return {DocumentCheck::Fault::NotADocument, QStringLiteral("it is not a database")};
        return {error.isAccessFault() ? DocumentCheck::Fault::Access : DocumentCheck::Fault::Contents, error.reason(),
                error.isFolderMoved()};
    }
}

QString documentProblem(const QString& path) { return checkDocument(path).reason; }

} // namespace qzv
