#pragma once
// Small helpers for the windows.

class QWidget;

namespace qzv {

// Left = (screen width - window width) / 2, Top = (screen height - window height) / 2.
void centreOnScreen(QWidget* window);

} // namespace qzv
