#pragma once
// Install rows for the installer tests: a listed model's template applied,
// values loaded as a read leaves them, a row changed in place, one item's
// value read back.

#include "core/Database.h"
#include "core/Initial.h"
#include "core/ProgramState.h"
#include "tests/support/TestEnvironment.h"

#include <QString>
#include <QTest>
#include <QVariant>
#include <QVariantList>

namespace qzv::test {

// A listed model's template applied with its defaults as values, as a card read of that model leaves it.
inline void applyModel(int chassis = 42, int version = 11)
{
    qzv::Program.ChassisID = chassis;
    qzv::Program.HVMNVRAMVer = version;
    qzv::Lookup_Model();
    qzv::Program.LoadDefaults = true;
    qzv::Load_IM_Template();
    qzv::Program.InstallPresent = true;
}

// Loaded installer values of a chassis, every item active, item n holding n % 5.
inline void loadValues(int chassis, int version)
{
    qzv::Database(qzv::Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = MenuNum % 5, Iactive = -1"));
    qzv::Program.InstallPresent = true;
    qzv::Program.ChassisID = chassis;
    qzv::Program.HVMNVRAMVer = version;
    qzv::Program.MenuItemZero = 4;
}

// `assignments` is the test's own SET clause; the values are bound.
inline void setRow(int n, const QString& assignments, const QVariantList& binds = {})
{
    QVariantList all = binds;
    all << n;
    qzv::Database(qzv::Program.WorkDBPath)
        .exec(QStringLiteral("UPDATE Install SET %1 WHERE MenuNum = ?").arg(assignments), all);
}

// Value, default, flag and caption of every working Install row, in row order.
inline QVariantList installRows()
{
    return column(qzv::Program.WorkDBPath, QStringLiteral("SELECT quote(InsVal)||quote(InsDefault)||quote(Iactive)||"
                                                          "quote(Caption) FROM Install ORDER BY rowid"));
}

// The document's counts and model as they were in `before`, as after a failure that changed nothing.
inline void compareModelAndCounts(const qzv::ProgramState& before)
{
    QCOMPARE(qzv::Program.ChannelCount, before.ChannelCount);
    QCOMPARE(qzv::Program.MapPresent, before.MapPresent);
    QCOMPARE(qzv::Program.ChassisID, before.ChassisID);
    QCOMPARE(qzv::Program.HVMNVRAMVer, before.HVMNVRAMVer);
    QCOMPARE(qzv::Program.ModelDesc, before.ModelDesc);
    QCOMPARE(qzv::Program.IMTemplate, before.IMTemplate);
    QCOMPARE(qzv::Program.TemplateLoaded, before.TemplateLoaded);
    QCOMPARE(qzv::Program.InstallPresent, before.InstallPresent);
    QCOMPARE(qzv::Program.MenuItemZero, before.MenuItemZero);
    QCOMPARE(qzv::Program.AutoTemp, before.AutoTemp);
}

inline QVariant insVal(int n)
{
    const QVariantList values =
        column(qzv::Program.WorkDBPath, QStringLiteral("SELECT InsVal FROM Install WHERE MenuNum = ?"), {n});
    return values.isEmpty() ? QVariant() : values.first();
}

} // namespace qzv::test
