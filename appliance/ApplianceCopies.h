#pragma once
// The copies between the configuration list and the current document, and
// the model templates, without their window: each returns whether it
// changed anything, and reports its own refusals.

#include "appliance/RXQTable.h"

namespace qzv {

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
// missing summary or page row, an empty map or a count above 141 stops it
// with PageImage and ChannelCount untouched.
bool RXQ_To_Channel_Map();

// Installer ">>": the document's installer values as the profile of its
// chassis and version. False when it stopped.
bool copyInstallToList();
// Installer "<<": the profile (chassis, version) becomes the document's
// installer settings. Needs the profile's four rows and a usable template;
// otherwise nothing changes.
bool copyListToInstall(int chassis, int version);

// Sets ChassisID and HVMNVRAMVer and looks up their model. When the model's
// template cannot serve, the user is told and the model variables are put back.
bool lookUpUsableModel(int chassis, int version);

} // namespace qzv
