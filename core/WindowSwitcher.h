#pragma once
// Switching between the three main windows. The program registers how each
// is shown; a window asks for another by kind, without knowing its class.

#include <functional>

namespace qzv {

enum class MainWindowKind { ChannelMap, Installer, Appliance };

// How a main window is shown (the channel-map window after refreshing its list
// and labels, the others loaded afresh). An empty function unregisters it.
void registerMainWindow(MainWindowKind kind, std::function<void()> show);
// Shows the window of that kind; false (nothing shown) when none is registered.
// The caller then hides itself, or unloads itself with its switching flag set.
bool switchToMainWindow(MainWindowKind kind);

} // namespace qzv
