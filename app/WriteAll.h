#pragma once
// File > Write: the channel map, then the installer menu, in one go.

namespace qzv {

class MainView;

// The channel-map Write, and when it went, the installer write with WriteAll
// set; the view's status panel says which half is being sent. Installer items
// without a value refuse both halves before anything is sent. CmdFrame is
// disabled at the start and enabled again at the end, WriteAll is False
// again. Refused while another request waits on the link: then it changes
// and shows nothing.
void writeAll(MainView& view);

} // namespace qzv
