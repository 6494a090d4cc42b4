#pragma once
// Small helpers for the windows.

#include <QPointer>
#include <QWidget>

namespace qzv {

// Left = (screen width - window width) / 2, Top = (screen height - window height) / 2.
void centreOnScreen(QWidget* window);

// A window opened modeless over `owner`, one at a time: loaded into `loaded`
// when it is not loaded, then shown and brought to the front.
template <typename Window>
Window* showModeless(QPointer<Window>& loaded, QWidget* owner)
{
    if (!loaded)
        loaded = new Window(owner);
    loaded->show();
    loaded->raise();
    loaded->activateWindow();
    return loaded;
}

} // namespace qzv
