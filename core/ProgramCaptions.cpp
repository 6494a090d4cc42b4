/*
 * Returns fixed caption texts and a version line built from the QZV_VERSION numbers, and closes
 * the splash window if one exists.
 */
#include "core/ProgramCaptions.h"

#include "core/frmSplash.h"

namespace qzv {

QString productTitle() { return QStringLiteral("QZV Channel Map Configuration Utility"); }
QString companyName() { return QStringLiteral("Tessaral Hospitality Electronics"); }
QString versionLine()
{
    return QStringLiteral("Version %1.%2.%3").arg(QZV_VERSION_MAJOR).arg(QZV_VERSION_MINOR).arg(QZV_VERSION_PATCH);
}
QString rightsNotice() { return QStringLiteral("Copyright (C) 2026 Tessaral Hospitality Electronics"); }


void releaseCaptionWindow()
{
    // Nothing happens when no splash window exists.
    if (frmSplash* splash = splashWindow())
        splash->close();
}

} // namespace qzv
