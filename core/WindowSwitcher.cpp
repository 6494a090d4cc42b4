#include "core/WindowSwitcher.h"

#include <array>

namespace qzv {
namespace {

std::array<std::function<void()>, 3>& shows()
{
    static std::array<std::function<void()>, 3> registered;
    return registered;
}

std::function<void()>& showOf(MainWindowKind kind) { return shows()[std::size_t(kind)]; }

} // namespace

void registerMainWindow(MainWindowKind kind, std::function<void()> show) { showOf(kind) = std::move(show); }

bool switchToMainWindow(MainWindowKind kind)
{
    // A copy: showing a window may register it anew.
    const std::function<void()> show = showOf(kind);
    if (!show)
        return false;
    show();
    return true;
}

} // namespace qzv
