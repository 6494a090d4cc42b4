#pragma once
// One running copy per program folder: a second one would replace the working
// database of the first.

namespace qzv {

// Takes the lock of Program.ProgramFolder; false (after telling the user) when
// another copy holds it.
bool lockProgramFolder();
// Gives up the program folder's lock.
void releaseProgramLock();

} // namespace qzv
