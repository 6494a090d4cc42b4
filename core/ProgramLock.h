#pragma once
// One running copy per program folder: a second one would replace the working
// database of the first.

namespace qzv {

// Takes the lock of Program.ProgramFolder (kernel locks on the folder itself
// and on Program.LockPath, held until released or the process ends); false,
// after telling the user, when another copy holds it or the lock file cannot
// be used.
bool lockProgramFolder();
// Gives up the program folder's lock.
void releaseProgramLock();

} // namespace qzv
