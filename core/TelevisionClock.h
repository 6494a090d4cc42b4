#pragma once
// Set Date and Time: the PC's clock to the television, through the card.

namespace qzv {

// Asks first (the date/time question); on Yes sends the clock command and
// sets the progress bar back to 0. A failure shows only the link's own
// message. Refused while another request waits on the link: then it asks
// and sends nothing.
void setTelevisionClock();

} // namespace qzv
