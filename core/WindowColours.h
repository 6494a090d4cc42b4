#pragma once
// Colours that several windows and pictures share.

#include <QColor>

namespace qzv {

// The usual background of the windows, &H00C8DCE3&.
inline const QColor WindowBackground(227, 220, 200);

} // namespace qzv
