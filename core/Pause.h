#pragma once

namespace qzv {

// Blocks for the given seconds without processing window events and without
// burning the CPU. Measured on a monotonic clock, so midnight does not matter.
void Pause(double seconds);

} // namespace qzv
