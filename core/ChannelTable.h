#pragma once
// Table Cannel_Map of one database file (the working database, a document,
// the print copy in report.mdb): the one place that reads and writes its rows.
// It works on the connection it is given, so that it serves whichever file an
// operation has open. Every call throws DbError; a row that cannot be read is
// an error, never the end of the table.

#include "core/ChannelRow.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qzv {

class Database;

class ChannelTable {
public:
    static const QString Name;
    // Every field, which the program and every document use.
    static const QStringList Fields;

    explicit ChannelTable(Database& db) : db_(db) {}

    // Every row in ascending logical order, the order of the card's records.
    QList<ChannelRow> rows();
    // The same rows handed over one by one as they are read: the rows before
    // a failure have been handed over when it throws.
    void eachRow(const std::function<void(const ChannelRow&)>& take);
    // Every row in the order it was stored, the order that copies keep.
    QList<ChannelRow> storedRows();
    // The row of a logical number.
    std::optional<ChannelRow> row(int logical);
    bool contains(int logical);

    void insert(const ChannelRow& row);
    // Inserts the row unless its logical number is taken (the table's unique
    // index); false when it was taken.
    bool insertUnlessTaken(const ChannelRow& row);
    // Replaces every field of the row with the row's logical number.
    void update(const ChannelRow& row);
    void remove(int logical);

    int count();
    void clear();

private:
    void select(const QString& order, const std::function<void(const ChannelRow&)>& take);

    Database& db_;
};

} // namespace qzv
