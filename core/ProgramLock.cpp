#include "core/ProgramLock.h"

#include "core/Dialogs.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QLockFile>

#include <memory>

namespace qzv {
namespace {

std::unique_ptr<QLockFile>& programLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

} // namespace

bool lockProgramFolder()
{
    std::unique_ptr<QLockFile>& lock = programLock();
    const QString path = Program.ProgramFolder + QStringLiteral("/qzv.lock");
    if (lock && lock->fileName() == path && lock->isLocked())
        return true;
    auto next = std::make_unique<QLockFile>(path);
    next->setStaleLockTime(0);
    if (!next->tryLock(0)) {
        msgBox(QStringLiteral("QZV is already running. Only one copy of the program can use the folder %1.")
                   .arg(QDir::toNativeSeparators(Program.ProgramFolder)),
               MsgButtons::Ok, MsgIcon::Critical, DefaultTitle);
        return false;
    }
    lock = std::move(next);
    return true;
}

void releaseProgramLock() { programLock().reset(); }

} // namespace qzv
