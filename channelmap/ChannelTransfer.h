#pragma once
// Read, Write and Learn of the channel map between table Cannel_Map and the
// card, with their messages. They reach the window that runs them (its
// buttons, progress bar, list and labels) only through its MainView, and hold
// a TransferScope while they run: a request refused because another one waits
// on the link returns at once, changing and showing nothing.

#include <functional>

namespace qzv {

class MainView;

// The main window's "Read" button. When the map holds edits of the user's that
// are neither saved nor on the card (Program.Edits) New's save question comes
// first, before anything is sent.
void channelMapRead(MainView& view);
// The main window's "Write" button, also File > Write's first half; CommError
// set when the map was not written. `beforeSending`, when given, runs once the
// card's status page is read and before anything is sent: false refuses the
// write, the check having said why.
void channelMapWrite(MainView& view, const std::function<bool()>& beforeSending = {});
// The main window's "Learn" button: the learn command, then a Read. The save
// question comes as for the Read, before the Learn's own question.
void channelMapLearn(MainView& view);

} // namespace qzv
