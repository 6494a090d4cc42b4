// The templates as the appliance window reads them: for the list's counts and
// for its loads, a default that no item can hold is skipped and named, and a
// template that cannot serve says which data file, which template and why.
#include "appliance/ApplianceCopies.h"
#include "appliance/RXQList.h"
#include "appliance/RegionTemplates.h"
#include "core/Database.h"
#include "core/ProgramState.h"
#include "tests/appliance/RXQTestRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QTest>

using namespace qzv;

namespace {

// The title that every template message in these tests carries; each expected dialog is matched
// against it.
const QString TemplateTitle = QStringLiteral("Installer Menu Template");

// The messages name the data file with the system's native separators, so the expected texts are
// built from this form of the path and not from the raw one.
QString defaultsPath() { return QDir::toNativeSeparators(Program.DefaultsDBPath); }

// Each call opens the defaults data file afresh and runs one statement, so a test can damage a
// template before the code under test reads it.
void changeDefaults(const QString& sql) { Database(Program.DefaultsDBPath).exec(sql); }

QVariantList installValues()
{
    // Ordered by MenuNum, so index k of the result is the (k+1)th item; the checks below compare
    // against it by position.
    return test::column(Program.WorkDBPath, QStringLiteral("SELECT InsVal FROM Install ORDER BY MenuNum"));
}

} // namespace

class tst_ListTemplates : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initTestApplication(); }

    // Two profiles of one template: one box, and a skipped default is no default to differ from.
    void listSkipsAndNamesBadDefaultsOnce()
    {
        test::TestEnvironment env;
        // Both profiles share key 42 and differ only in version, 11 and 255. Both lead to
        // Template_HX, so the bad defaults are met twice, yet the single expected message shows
        // they are named once per list build.
        insertRXQRows(test::rxqInstallerProfile(42, 11));
        insertRXQRows(test::rxqInstallerProfile(42, 255));
        // 999 is above a byte and 'abc' is not a number. The message lists them in item order and
        // quotes the text value.
        changeDefaults(QStringLiteral("UPDATE Template_HX SET InsDefault = 999 WHERE MenuNum = 20"));
        changeDefaults(QStringLiteral("UPDATE Template_HX SET InsDefault = 'abc' WHERE MenuNum = 21"));
        test::DialogScript dialogs;
        dialogs.expect(QStringLiteral("The Installer Menu template \"Template_HX\" in the data file %1 gives defaults "
                                      "that are not numbers from 0 to 255: item 20 (999), item 21 (\"abc\"). These "
                                      "defaults were skipped: each of these items keeps the default it had before, "
                                      "if it had one; an item without a default keeps its value when the defaults "
                                      "are loaded.")
                           .arg(defaultsPath()),
                       MsgAnswer::Ok, TemplateTitle);
        // The list counts each profile's items that differ from their defaults. Skipped defaults
        // leave nothing to differ from, so both rows read Items Default. Version 11 is shown as
        // v11, and version 255 is shown with no version at all.
        const QList<RXQListItem> items = buildRXQList();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).text, QStringLiteral("IM (Items Default) HX-3200 Series v11"));
        QCOMPARE(items.at(1).text, QStringLiteral("IM (Items Default) HX-3200 Series"));
    }

    void regionLoadStoresNoBadDefault()
    {
        test::TestEnvironment env;
        // -7 is below the range 0 to 255, so item 9's default is skipped while the rest of the
        // template loads.
        changeDefaults(QStringLiteral("UPDATE Template_PQ SET InsDefault = -7 WHERE MenuNum = 9"));
        test::DialogScript dialogs;
        // The text is left open here; the check below looks only for the named item and its value
        // in what was shown.
        dialogs.expect(QString(), MsgAnswer::Ok, TemplateTitle);
        // The load still ends as Done although one default was skipped.
        QCOMPARE(loadModelTemplate({50, 255}), InstallReplacement::Done);
        QVERIFY(dialogs.shown().value(0).text.contains(QStringLiteral("item 9 (-7)")));
        const QVariantList values = installValues();
        QVERIFY(values.at(8).isNull());   // empty.mdb has no default for it
        // Index 7 holds 5, so the good defaults around the skipped one were still written.
        QCOMPARE(values.at(7), QVariant(5));
    }

    void unusableTemplateSaysWhy_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("reason");
        // Renaming item 27 to 26 makes 26 appear twice; that repeat is what the message reports.
        QTest::newRow("an item twice") << "UPDATE Template_LM SET MenuNum = 26 WHERE MenuNum = 27"
                                       << "it holds item 26 more than once";
        // Deleting every item above 100 makes 101 the first missing item, and it is the one named.
        QTest::newRow("short") << "DELETE FROM Template_LM WHERE MenuNum > 100"
                               << "it has no row for item 101";
        QTest::newRow("field missing") << "ALTER TABLE Template_LM DROP COLUMN Iactive"
                                       << "its table Template_LM has no field Iactive";
    }
    void unusableTemplateSaysWhy()
    {
        QFETCH(QString, change);
        QFETCH(QString, reason);
        test::TestEnvironment env;
        // This row is the one copyListToInstall(44, 20) below applies; its message names
        // Template_LM.
        insertRXQRows(test::rxqInstallerProfile(44, 20));
        changeDefaults(change);
        // With every InsVal set to 1 beforehand, any write would show: a refused copy must leave
        // all 127 values at 1.
        Database(Program.WorkDBPath).exec(QStringLiteral("UPDATE Install SET InsVal = 1"));
        const QString text = QStringLiteral("The Installer Menu template \"Template_LM\" in the data file %1 cannot be "
                                            "applied: %2. Nothing was changed.")
                                 .arg(defaultsPath(), reason);
        // templateProblem returns the same sentence the dialog shows, so the reason can be checked
        // without applying anything.
        QCOMPARE(templateProblem(QStringLiteral("Template_LM")), text);
        test::DialogScript dialogs;
        dialogs.expect(text, MsgAnswer::Ok, TemplateTitle);
        // Unchanged, not Done: the template is refused as a whole before any item is written.
        QCOMPARE(copyListToInstall(44, 20), InstallReplacement::Unchanged);
        QCOMPARE(installValues(), QVariantList(127, QVariant(1)));
    }
};

QZV_TEST_GUILESS_MAIN(tst_ListTemplates);
#include "tst_listtemplates.moc"
