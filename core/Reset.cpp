#include "core/Reset.h"

#include "core/ChannelTable.h"
#include "core/Database.h"
#include "core/InstallTable.h"
#include "core/MainView.h"
#include "core/ModelTables.h"
#include "core/ProgramState.h"

#include <QStringList>

namespace qzv {
namespace {

// Copies the fields of `table` from empty.mdb into the working database,
// pairing rows by position in natural order. Throws at the first working row
// without a counterpart, leaving the rows before it copied.
void resetFromEmpty(const QString& table, const QStringList& fields)
{
    Database work(Program.WorkDBPath);
    Database empty(Program.EmptyDBPath);
    const QString list = fields.join(QStringLiteral(", "));
    QSqlQuery source = empty.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(list, quoteName(table)));
    QSqlQuery target = work.exec(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoteName(table)));
    QList<qint64> rowids;
    while (nextRow(target))
        rowids.append(target.value(0).toLongLong());

    QStringList assignments;
    for (const QString& field : fields)
        assignments << field + QStringLiteral(" = ?");
    const QString update = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                               .arg(quoteName(table), assignments.join(QStringLiteral(", ")));
    const Batch batch(work);
    for (qint64 rowid : rowids) {
        if (!nextRow(source))
            throw DbError(QStringLiteral("%1: no row left in empty.mdb").arg(table));
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i)
            values << source.value(i);
        values << rowid;
        work.exec(update, values);
    }
}

} // namespace

void Reset_All()
{
    Program.RMLFileTitle.clear();
    Program.SelLogical = QStringLiteral("0");
    Program.IMTemplate.clear();
    Program.ModelDesc = QString();
    Program.ChannelCount = 0;
    Program.CardChassisID = 0;
    Program.ChassisID = 0;
    Program.HVMNVRAMVer = 255;
    Program.MenuItemZero = 0;
    Program.Saved = true;
    mainView().stopTimer2();
    Program.TemplateLoaded = false;
    Reset_Channel_Map();
    Reset_Install();
    Reset_TV_Setup();
}

void Reset_Channel_Map()
{
    try {
        Database work(Program.WorkDBPath);
        ChannelTable(work).clear();
        mainView().setPrintEnabled(false);
        mainView().setWriteEnabled(false);
        Program.MapPresent = false;
    } catch (const DbError&) {
        // Ends silently; the steps after the failure are skipped.
    }
}

void Reset_Install()
{
    try {
        Database work(Program.WorkDBPath);
        QList<InstallRow> pristine;
        {
            Database empty(Program.EmptyDBPath);
            pristine = InstallTable(empty).storedRows();
        }
        InstallTable(work).resetFrom(pristine);
        Program.InstallPresent = false;
    } catch (const DbError&) {
    }
}

void Reset_TV_Setup()
{
    try {
        resetFromEmpty(QStringLiteral("TV_Setup"),
                       {QStringLiteral("TVVal"), QStringLiteral("TVDefault"), QStringLiteral("Tactive"),
                        QStringLiteral("Caption"), QStringLiteral("OptDisable"), QStringLiteral("OptCaption")});
    } catch (const DbError&) {
    }
}

void Reset_Aux_Labels()
{
    try {
        resetFromEmpty(QStringLiteral("Aux_Label"),
                       {QStringLiteral("label"), QStringLiteral("AuxChecksum"), QStringLiteral("AuxActive"),
                        QStringLiteral("Caption")});
    } catch (const DbError&) {
    }
}

void Clear_Template()
{
    Database defaults(Program.DefaultsDBPath);
    ModelTables(defaults).clearTemplate(Program.IMTemplate);
}

void Clear_Report()
{
    Database report(Program.ReportDBPath);
    ChannelTable(report).clear();
}

void Clear_RXQ_Table()
{
    {
        Database rxq(Program.RXQDBPath);
        rxq.clearTable(QStringLiteral("RXQ"));
    }
    Program.RXQListHasMap = false;
    Program.RXQListSaved = true;
}

} // namespace qzv
