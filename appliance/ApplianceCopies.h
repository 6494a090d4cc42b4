#pragma once
// The copies between the configuration list and the current document, and
// the model templates, without their window: each returns whether it
// changed anything, and reports its own refusals and failures.

#include "appliance/RXQTable.h"

namespace qzv {

class DbError;

// The page rows of the channel-map profile, from PageImage and ChannelCount
// (also sets ImageBytes); bytes after the image on the last page are 255.
QList<RXQRow> channelMapPageRows();
// The summary row: every byte 255 but Data29, the channel count.
RXQRow channelMapSummaryRow();
// Add those rows to the staging table. Throw DbError.
void Channel_Map_To_RXQ();
void Add_Channel_Map_Summary();

// Channel map ">>" up to the list rebuild: ChannelCount from the document's
// rows, the question for an empty map, the image, then the profile replaced.
// False when it stopped (the list is unchanged).
bool copyChannelMapToList();

// Fills PageImage and ChannelCount from the list's channel-map profile. A
// missing summary or page row, an empty map, a count above 141 or a staging
// table that cannot be read (told) stops it with PageImage and ChannelCount
// untouched.
bool RXQ_To_Channel_Map();

// Installer ">>": the document's installer values as the profile of its
// chassis and version. False when it stopped.
bool copyInstallToList();
// What an operation that replaces the document's installer values did:
// nothing (it stopped before a value changed; a refusal or failure is told),
// all of it, or it failed once values had changed: the user is told what the
// document now holds, which is unsaved.
enum class InstallReplacement { Unchanged, Done, FailedAfterReset };

// Installer "<<": the profile (chassis, version) becomes the document's
// installer settings. Needs the profile's four rows (a staging table that
// cannot be read is told), a usable template and values that can be reset;
// otherwise nothing changes.
InstallReplacement copyListToInstall(int chassis, int version);

// Sets ChassisID and HVMNVRAMVer and looks up their model. When the model's
// template cannot serve, the user is told and the model variables are put back.
bool lookUpUsableModel(int chassis, int version);

// The start that the list copy "<<" and the template load share: the model
// looked up (lookUpUsableModel), then the installer values emptied. Done when they were, and the caller
// goes on; a reset that failed is told, `notDone` (a sentence) saying what
// did not happen. A reset that changed no value puts the model back too.
InstallReplacement takeModelAndResetInstall(int chassis, int version, const QString& notDone);
// Tells the user what failed once the values were emptied (`cause`, a
// sentence) and marks the document unsaved. Returns FailedAfterReset.
InstallReplacement failedAfterReset(const QString& cause);
// The same for the failure `error`, whose program folder may have moved: then
// its own box tells it in place of `cause`.
InstallReplacement failedAfterReset(const QString& cause, const DbError& error);
// The cause of a template that could not be applied to the working database.
QString templateFailure(const DbError& error);

} // namespace qzv
