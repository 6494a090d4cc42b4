#pragma once
// Documents (.rml) for tests of opening and saving: one as this program saves
// it, the working document a test starts from, and what to compare them by.

#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/support/TestEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantList>

namespace qzv::test {

inline const QString DocumentTitle = QStringLiteral("QZV Configuration File");

// The first `count` fields of raw in the newest generation.
inline QString rawFieldList(int count)
{
    QStringList fields{QStringLiteral("Command"), QStringLiteral("page")};
    for (int i = 0; i < 32; ++i)
        fields << QStringLiteral("Data%1").arg(i);
    fields << QStringLiteral("checksum") << QStringLiteral("MenuItemZero") << QStringLiteral("ChassisID")
           << QStringLiteral("HVMNVRAMVer");
    return fields.mid(0, count).join(QStringLiteral(", "));
}

// A document as this program saves it: two channels, installer values, TV
// setup values and auxiliary labels, the metadata row of `raw` with
// `rawFields` fields (38 is the newest generation).
inline void makeDocument(const QString& path, int chassis, int version, int rawFields = 38)
{
    QFile::remove(path);
    QVERIFY(QFile::copy(Program.EmptyDBPath, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Database doc(path);
    doc.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, Major, Minor, label, logo_num, logo_text, Attrib) "
                            "VALUES (1000, 12, 7, 1, 'NEWS', 3, 'Three', 'EO'), (4, 255, 0, 0, ?, 255, '', ' ')"),
             {QStringLiteral("ABC") + QString(4, QChar(0))});
    doc.exec(QStringLiteral("UPDATE Install SET Iactive = -1"));
    doc.exec(QStringLiteral("UPDATE Install SET InsVal = MenuNum WHERE MenuNum <= 3"));
    doc.exec(QStringLiteral("UPDATE Install SET InsVal = 9, Iactive = 0 WHERE MenuNum = 4"));
    doc.exec(QStringLiteral("UPDATE TV_Setup SET TVVal = MemAddress + 20, Tactive = 0"));
    doc.exec(QStringLiteral("UPDATE Aux_Labels SET label = 'DOC' || rowid, AuxChecksum = 77, InsVal = 1"));
    if (rawFields != 38) {
        doc.exec(QStringLiteral("DROP TABLE raw"));
        QStringList columns;
        for (const QString& f : rawFieldList(rawFields).split(QStringLiteral(", ")))
            columns << f + QStringLiteral(" INTEGER");
        doc.exec(QStringLiteral("CREATE TABLE raw (%1)").arg(columns.join(QStringLiteral(", "))));
    }
    QVariantList values{243, 64};
    for (int i = 0; i < 32; ++i)
        values << 0;
    values << QVariant() << 5 << chassis << version;
    values = values.mid(0, rawFields);
    QStringList marks;
    for (int i = 0; i < rawFields; ++i)
        marks << QStringLiteral("?");
    doc.exec(QStringLiteral("INSERT INTO raw (%1) VALUES (%2)").arg(rawFieldList(rawFields), marks.join(QStringLiteral(", "))),
             values);
}

inline QString channelsOf(const QString& dbPath)
{
    QStringList out;
    for (const QVariant& v : column(dbPath, QStringLiteral("SELECT quote(Logical)||quote(Physical)||quote(Major)||"
                                                           "quote(Minor)||quote(hex(label))||quote(logo_num)||"
                                                           "quote(logo_text)||quote(Attrib) FROM Cannel_Map ORDER BY rowid")))
        out << v.toString();
    return out.join(QLatin1Char('|'));
}

// Every table of the database but the page queue raw, row by row: what a
// document holds, whatever the queue was last used for.
inline QStringList documentTablesOf(const QString& dbPath)
{
    QStringList out;
    const QVariantList tables = column(dbPath, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                              "AND name <> 'raw' COLLATE NOCASE ORDER BY name"));
    for (const QVariant& table : tables) {
        const QVariantList fields =
            column(dbPath, QStringLiteral("SELECT 'quote(\"' || replace(name, '\"', '\"\"') || '\")' FROM pragma_table_info(?)"),
                   {table});
        QStringList quoted;
        for (const QVariant& field : fields)
            quoted << field.toString();
        out << table.toString();
        for (const QVariant& row : column(dbPath, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid")
                                                      .arg(quoted.join(QStringLiteral("||','||")), table.toString())))
            out << row.toString();
    }
    return out;
}

// A current document with one channel and installer values of chassis 42.
inline void makeCurrentDocument()
{
    Database work(Program.WorkDBPath);
    work.exec(QStringLiteral("INSERT INTO Cannel_Map (Logical, Physical, label, logo_num, logo_text, Attrib) "
                             "VALUES (77, 30, 'MINE', 255, '', '')"));
    work.exec(QStringLiteral("UPDATE Install SET InsVal = 1"));
    Program.MapPresent = true;
    Program.InstallPresent = true;
    Program.ChannelCount = 1;
    Program.ChassisID = 42;
    Program.HVMNVRAMVer = 11;
    Program.Saved = false;
    Program.RMLFileTitle.clear();
    Program.RMLPath = QStringLiteral("/nowhere/earlier.rml");
}

} // namespace qzv::test
