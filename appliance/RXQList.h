#pragma once
// The configuration list as the appliance window shows it, built from the
// staging table, and the counts of installer items that differ from their
// defaults. No widgets.

#include "appliance/RXQTable.h"
#include "core/InstallTable.h"
#include "installer/InstallerLayout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qzv {

struct RXQListItem {
    QString key;    // "0 255 64", see ProfileKey
    QString text;   // "12 Mapped Channels", "IM (Items Default) ...", "TV..."
};

// Model text and template of a profile: an exact match of chassis and
// version in Chassis_List (255 is no wildcard here); else "Unknown Model"
// and the generic template "Default". Throws ModelLookupError when the
// reference database cannot be read: that is no unknown model.
struct ListModel {
    QString text;
    QString templateName;
};
ListModel listModel(int chassis, int version);

// Why a template table cannot serve (it cannot be applied, see
// usableTemplateRows, or has fewer than 127 rows), as a sentence for the user
// that names the data file, the template and the reason; empty when it can.
QString templateProblem(const QString& templateName);
// Shows that sentence to the user; or the sentence of a template refused as it was read.
void reportTemplateProblem(const QString& problem);
void reportTemplateProblem(const DbError& refusal);

// The list items in key order, one per profile. A profile whose template
// cannot serve is listed without its count and its problem is reported once.
// While models cannot be looked up in the reference database, their profiles
// are listed by the model's number ("TV 44-20", "IM 44-20"), told in one box.
// Sets RXQListHasMap to whether the list holds the channel map. Throws DbError
// when the staging table cannot be read, changing no flag.
QList<RXQListItem> buildRXQList();
// Tells that the list cannot be read from the staging table, naming RXQ.mdb
// and why; `shown`, a sentence or nothing, says what the window shows instead.
void reportListUnread(const DbError& error, const QString& shown = {});
// The `shown` sentence while the window still shows the list it read before.
inline const QString ListShownAsLastRead = QStringLiteral("The window shows it as it was last read.");
// A change of the list that the staging table refused: `attempt` (what could
// not be done, the start of a sentence), then RXQ.mdb and why, and that the
// list is kept as it was.
QString listKeptText(const QString& attempt, const DbError& error);
// Shows that text in the list's own box.
void reportListKept(const QString& attempt, const DbError& error);

// The longest texts an item of the list can have: the channel map at its full
// count and, for every model of the reference database (and an unknown one),
// its installer entry with every item changed and its TV entry. The window is
// made wide enough for them.
QStringList longestListTexts();

// The template's rows of items 1 to 127, in item order, a default that no
// item can hold read as Null and named in `skipped`; throws TemplateError
// (see templateProblem).
QList<InstallRow> readTemplate(const QString& templateName, QStringList* skipped = nullptr);

// Items of a stored installer profile that differ from the template's
// defaults; bytes[k] is installer item k (bytes[0] is MenuItemZero).
int countProfileModified(const std::array<std::optional<int>, InstallerPositionalLayout::Size>& bytes, const QList<InstallRow>& items);

// Active items of the working Install table whose value differs from their default.
// Throws DbError.
int countModifiedInstallItems();

// " (Items Default)", " (1 Item Mod)", " (3 Items Mod)"
QString modifiedText(int count);

} // namespace qzv
