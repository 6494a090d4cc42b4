/*
 * Gives the document open and save one message box style, titled "QZV Configuration File", and one
 * native form of paths.
 */
#include "core/Documents.h"

#include "core/Dialogs.h"

#include <QDir>

namespace qzv {
namespace {

const QString DocumentTitle = QStringLiteral("QZV Configuration File");

} // namespace

void warnAboutDocument(const QString& text) { msgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, DocumentTitle); }

QString shownPath(const QString& path) { return QDir::toNativeSeparators(path); }

} // namespace qzv
