#pragma once

#include <functional>

namespace qzv {

// Blocks for the given seconds without processing window events and without
// burning the CPU. Measured on a monotonic clock, so midnight does not matter.
void Pause(double seconds);

// Tests see each pause begin, to queue the input a user makes during it.
void setPauseObserver(std::function<void(double seconds)> observer);

} // namespace qzv
