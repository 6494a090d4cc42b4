#include "core/ProgramFolder.h"

#include "core/Database.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>
#include <vector>

#include <grp.h>
#include <linux/magic.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace qzv {
namespace {

QString userName(uid_t user)
{
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("user %1").arg(user);
}

// Whether the group holds the user and no one else: the users whose primary
// group it is and the members it lists. Such a group is the user's own, as a
// user with a private group and umask 002 gives every folder; a group that
// cannot be looked up, or whose entry is too long to read, is not.
bool groupIsTheUsersAlone(gid_t group, uid_t user)
{
    passwd userEntry{};
    passwd* found = nullptr;
    char userBuffer[1024];
    if (::getpwuid_r(user, &userEntry, userBuffer, sizeof userBuffer, &found) != 0 || !found)
        return false;
    const QByteArray name(found->pw_name);
    bool member = found->pw_gid == group;
    ::group groupEntry{};
    ::group* listed = nullptr;
    std::vector<char> groupBuffer(16384);
    if (::getgrgid_r(group, &groupEntry, groupBuffer.data(), groupBuffer.size(), &listed) != 0 || !listed)
        return false;
    for (char** other = listed->gr_mem; *other; ++other) {
        if (name != *other)
            return false;
        member = true;
    }
    if (!member)
        return false;
    bool alone = true;
    ::setpwent();
    while (const passwd* other = ::getpwent())
        if (other->pw_gid == group && other->pw_uid != user) {
            alone = false;
            break;
        }
    ::endpwent();
    return alone;
}

std::optional<struct stat> statusOf(const QString& path, bool followLink)
{
    struct stat status {};
    const QByteArray name = QFile::encodeName(path);
    if ((followLink ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return std::nullopt;
    return status;
}

// The name of a file system without Unix permissions of its own, where every
// file shows the owner and mode that the mount gives them all; "" for any other.
QString diskWithoutPermissions(const QString& path)
{
    long type = 0;
    if (const auto& overridden = fileSystemTypeOverride()) {
        type = overridden(path);
    } else {
        struct statfs disk {};
        if (::statfs(QFile::encodeName(path).constData(), &disk) != 0)
            return {};
        type = long(disk.f_type);
    }
    switch (type) {
    case MSDOS_SUPER_MAGIC: return QStringLiteral("vfat");
    case EXFAT_SUPER_MAGIC: return QStringLiteral("exFAT");
    default: return {};
    }
}

// On such a disk chmod and chown fail: only the mount, or another disk, can help.
OpenToOthers onItsDisk(const OpenToOthers& open, const QString& path)
{
    const QString disk = open.isOpen() ? diskWithoutPermissions(path) : QString();
    if (disk.isEmpty())
        return open;
    return {QStringLiteral("it is on a disk without Unix permissions (%1), where %2").arg(disk, open.reason),
            QStringLiteral("Neither chmod nor chown can change that on such a disk: mount it with the options "
                           "uid=%1,umask=022, or set QZV_PROGRAM_DIR to a folder on another disk")
                .arg(::geteuid())};
}

// The owner first: a folder of another user stays theirs whatever its mode.
OpenToOthers ownersAndWriters(const struct stat& status, const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    const uid_t user = ::geteuid();
    if (status.st_uid != user && status.st_uid != 0)
        return {QStringLiteral("it belongs to %1, not to you (%2)").arg(userName(status.st_uid), userName(user)),
                QStringLiteral("Use one of your own, or make it yours: chown %1 %2").arg(userName(user), native)};
    const mode_t writers = status.st_mode & (S_IWGRP | S_IWOTH);
    // Others never; the group only when it is the user's alone, as ssh allows it.
    if ((writers & S_IWOTH) == 0 && ((writers & S_IWGRP) == 0 || groupIsTheUsersAlone(status.st_gid, user)))
        return {};
    const QString who = writers == (S_IWGRP | S_IWOTH) ? QStringLiteral("its group and others")
                        : writers == S_IWGRP          ? QStringLiteral("its group")
                                                      : QStringLiteral("others");
    return {QStringLiteral("%1 can write it (mode %2)").arg(who).arg(status.st_mode & 07777, 4, 8, QLatin1Char('0')),
            QStringLiteral("Make it yours alone: chmod go-w %1").arg(native)};
}

OpenToOthers openToOthers(const struct stat& status, const QString& path)
{
    return onItsDisk(ownersAndWriters(status, path), path);
}

// A folder as start-up checked it, which each run of the tool finds again.
struct KeptFolder {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
};

std::optional<KeptFolder>& keptProgramFolder()
{
    static std::optional<KeptFolder> kept;
    return kept;
}

std::optional<KeptFolder>& keptRXQFolder()
{
    static std::optional<KeptFolder> kept;
    return kept;
}

// What stands at a folder's place, looked at once: a link there, where none is followed, is refused.
OpenToOthers lookAtFolder(const struct stat& status, const QString& path)
{
    if (S_ISLNK(status.st_mode))
        return {QStringLiteral("it is a link to %1, not a folder of its own")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget())),
                {}};
    if (!S_ISDIR(status.st_mode))
        return {QStringLiteral("it is not a folder"), {}};
    return openToOthers(status, path);
}

// Keeps which folder stands at `path`, when it is one closed to others.
OpenToOthers rememberFolder(std::optional<KeptFolder>& kept, const QString& path, bool followLink)
{
    kept.reset();
    const auto status = statusOf(path, followLink);
    if (!status)
        return {QStringLiteral("it cannot be looked at (%1)").arg(qt_error_string(errno)), {}};
    if (OpenToOthers open = lookAtFolder(*status, path); open.isOpen())
        return open;
    kept = KeptFolder{path, status->st_dev, status->st_ino};
    return {};
}

// Nothing open while `path` is still the kept folder and closed to others. A
// folder that is gone passes: nothing can be written there, and the writes say
// so (a program folder gone is programFolderMoved).
OpenToOthers keptFolderChanged(const std::optional<KeptFolder>& kept, const QString& path, bool followLink)
{
    if (!kept || kept->path != path)
        return {QStringLiteral("QZV did not check it at start"), {}};
    const auto status = statusOf(path, followLink);
    if (!status)
        return {};
    if (S_ISDIR(status->st_mode) && (status->st_dev != kept->device || status->st_ino != kept->inode))
        return {QStringLiteral("another folder has taken its place since QZV started"), {}};
    return lookAtFolder(*status, path);
}

} // namespace

QString refusalText(const QString& named, const OpenToOthers& open)
{
    QString text = QStringLiteral("%1 cannot be used: %2.").arg(named, open.reason);
    if (!open.fix.isEmpty())
        text += QStringLiteral(" Whoever can change it can change what QZV runs and writes as you. %1.").arg(open.fix);
    return text;
}

QString makePrivateFolder(const QString& path)
{
    const QString folder = QDir::cleanPath(path);
    if (const auto status = statusOf(folder, true))
        return S_ISDIR(status->st_mode) ? QString() : qt_error_string(ENOTDIR);
    if (const qsizetype slash = folder.lastIndexOf(QLatin1Char('/')); slash > 0)
        if (const QString reason = makePrivateFolder(folder.left(slash)); !reason.isEmpty())
            return reason;
    // The umask can only take rights away from these.
    if (::mkdir(QFile::encodeName(folder).constData(), 0755) != 0 && errno != EEXIST)
        return qt_error_string(errno);
    return {};
}

OpenToOthers fileOpenToOthers(const QString& path)
{
    const auto status = statusOf(path, false);
    if (!status)
        return {};
    if (S_ISLNK(status->st_mode))
        return {QStringLiteral("it is a link to %1, not a file of its own")
                    .arg(QDir::toNativeSeparators(QFileInfo(path).symLinkTarget())),
                {}};
    if (!S_ISREG(status->st_mode))
        return {QStringLiteral("it is not a regular file"), {}};
    return openToOthers(*status, path);
}

// The program folder may be reached through a link (QZV_PROGRAM_DIR); what it reaches is the folder kept.
OpenToOthers rememberProgramFolder() { return rememberFolder(keptProgramFolder(), Program.ProgramFolder, true); }

OpenToOthers programFolderChanged() { return keptFolderChanged(keptProgramFolder(), Program.ProgramFolder, true); }

OpenToOthers rememberRXQFolder() { return rememberFolder(keptRXQFolder(), Program.RXQFolder, false); }

OpenToOthers rxqFolderChanged() { return keptFolderChanged(keptRXQFolder(), Program.RXQFolder, false); }

bool programFolderMoved()
{
    const std::optional<KeptFolder>& kept = keptProgramFolder();
    if (!kept || kept->path != Program.ProgramFolder)
        return false;
    const auto status = statusOf(kept->path, true);
    return !status || !S_ISDIR(status->st_mode) || status->st_dev != kept->device || status->st_ino != kept->inode;
}

bool inProgramFolder(const QString& path)
{
    const QString& folder = Program.ProgramFolder;
    if (folder.isEmpty())
        return false;
    const QString file = QDir::isAbsolutePath(path) ? path : QFileInfo(path).absoluteFilePath();
    return file.size() > folder.size() && file.startsWith(folder)
           && (folder.endsWith(QLatin1Char('/')) || file.at(folder.size()) == QLatin1Char('/'));
}

void showProgramFolderMoved()
{
    msgBox(QStringLiteral("The program folder %1 was moved or replaced while QZV was running. Nothing was written. "
                          "Please start QZV again.")
               .arg(QDir::toNativeSeparators(Program.ProgramFolder)),
           MsgButtons::Ok, MsgIcon::Exclamation, DefaultTitle);
}

bool toldFolderMoved(const DbError& error)
{
    if (!error.isFolderMoved())
        return false;
    showProgramFolderMoved();
    return true;
}

bool toldFolderMoved(const QString& path)
{
    if (!inProgramFolder(path) || !programFolderMoved())
        return false;
    showProgramFolderMoved();
    return true;
}

std::function<long(const QString& path)>& fileSystemTypeOverride()
{
    static std::function<long(const QString&)> type;
    return type;
}

} // namespace qzv
