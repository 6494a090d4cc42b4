#pragma once
// The program's four caption texts: the splash window shows them, and every
// .rxq file starts with them.

#include <QString>

namespace qzv {

QString productTitle();
QString companyName();
QString versionLine();   // "Version 5.5.8"
QString rightsNotice();

// The captions are the splash window's: a writer of a .rxq file that has taken
// them unloads that window, so an About box open meanwhile closes.
void releaseCaptionWindow();

} // namespace qzv
