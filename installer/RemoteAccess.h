#pragma once
// IR remote access: while it is on, the television's own remote reaches its
// setup menu with the card installed.

namespace qzv::installer {

// Sends the remote-access command (on or off) and sets the progress bar back
// to 0. True when the card took it; false when it failed (the link has said
// why) or was refused because another request waits on the link. Returns
// after its transfer has ended, so a caller's changes are not undone by the
// refresh at that end.
bool setRemoteAccess(bool on);

} // namespace qzv::installer
