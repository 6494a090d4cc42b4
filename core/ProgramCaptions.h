#pragma once
// The program's four caption texts: the splash window shows them, and every
// .rxq file starts with them.

#include <QString>

namespace qzv {

QString productTitle();
QString companyName();
QString versionLine();   // "Version 5.5.8"
QString rightsNotice();

} // namespace qzv
