#pragma once
// The questions that come before unsaved work is replaced or the program ends
// (the document question is titled test::DocumentTitle, DocumentFiles.h).

#include <QString>

namespace qzv::test {

inline const QString DocumentQuestion = QStringLiteral(
    "Do you want to save the Channel Map or Installer Menu changes to a QZV Configuration File (.rml)?");
inline const QString ListQuestion = QStringLiteral(
    "Do you want to save the RXQ Configuration List changes to a RXQ Configuration File (.rxq)?");
inline const QString ListQuestionTitle = QStringLiteral("RXQ Configuration File");
inline const QString MissingMap = QStringLiteral(
    "RXQ Configuration List missing Channel Map. Channel Map required in list to save to RXQ Configuration File.");

} // namespace qzv::test
