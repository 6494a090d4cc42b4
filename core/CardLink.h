#pragma once
// The card link: command frames, replies, the page image and the status panels.

namespace qzv {

// Sends one request (command byte, parameter byte, frame mode 1, 2, 7 or 8),
// waits for the reply and stores its data in PageImage by Operation; four
// transmissions at most. CommError tells the outcome.
void Comm_Send(int b1, int b2, int mode);
// Empties the panels "Status" and "Data" and stops Timer2.
void Clean_Up();
// Timer2's event: the same as Clean_Up.
void Timer2_Timer();

} // namespace qzv
