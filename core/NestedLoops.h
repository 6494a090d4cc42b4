#pragma once
// A handler that waits in a nested event loop (a box, a file dialog, a
// serviced wait) resumes after it on its window, and that window can be
// closed meanwhile: by the program, or by what the loop runs. A window is
// therefore never deleted while such a loop runs; its deletion is carried out
// once the last one has ended, when control is back in the loop outside them.

namespace qzv {

// Counts as a nested loop for as long as it lives; nests.
class NestedLoopMark {
public:
    NestedLoopMark();
    ~NestedLoopMark();
    NestedLoopMark(const NestedLoopMark&) = delete;
    NestedLoopMark& operator=(const NestedLoopMark&) = delete;
};

// Carries out at once the deletions held back while the last loop ran, for a
// caller that runs before the event loop and so under no handler (the start).
void finishHeldDeletions();

} // namespace qzv
