#pragma once
// The question asked before the PC's date and time go to a clock: the card's
// (Set Date and Time) and the appliance's (Set Clock) ask the same one.

namespace qzv {

// Shows the PC's date and time (the link's clock) and asks Yes/No; true on Yes.
bool askSetDateAndTime();

} // namespace qzv
