#pragma once
// The card link: command frames, replies, the page image and the status panels.

namespace qzv {

// Empties the panels "Status" and "Data" and stops Timer2.
void Clean_Up();
// Timer2's event: the same as Clean_Up.
void Timer2_Timer();

} // namespace qzv
