#pragma once
// The program folder taken from under the live program state, as an upgrade
// in place does while QZV runs: moved aside and copied back at its name, a
// link to it (QZV_PROGRAM_DIR=current) re-pointed to a copy, or moved away
// altogether. A copy left at the name holds the working database that a
// second start there makes (a fresh copy of empty.mdb), which the first copy
// must never write.

#include "core/ProgramFolder.h"
#include "core/ProgramState.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace qzv::test {

enum class Swap { CopiedBack, LinkRepointed, MovedAway };

// Each way the folder goes, with the words of its test row.
inline QList<QPair<Swap, QString>> swaps()
{
    return {{Swap::CopiedBack, QStringLiteral("folder moved aside and copied back")},
            {Swap::LinkRepointed, QStringLiteral("link re-pointed to a copy")},
            {Swap::MovedAway, QStringLiteral("folder moved away")}};
}

// One `_data` row per way the folder goes, under the column "swap".
inline void addSwapRows(const char* action)
{
    QTest::addColumn<Swap>("swap");
    for (const auto& [swap, words] : swaps())
        QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(action), words))) << swap;
}

class FolderSwap {
public:
    // For LinkRepointed the program state reaches the folder of `env` through
    // a link from here on, as start-up kept it.
    FolderSwap(const TestEnvironment& env, Swap how) : how_(how), folder_(env.folder())
    {
        QVERIFY(aside_.isValid());
        // The settings stay where they were, outside the program folder, as in ~/.config.
        copyFolder(env.path(QStringLiteral("config")), aside_.filePath(QStringLiteral("config")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, aside_.filePath(QStringLiteral("config")));
        if (how_ != Swap::LinkRepointed)
            return;
        const QString link = aside_.filePath(QStringLiteral("current"));
        QVERIFY(QFile::link(folder_, link));
        buildDataPaths(link);
        QVERIFY(!rememberProgramFolder().isOpen());
        QVERIFY(!rememberRXQFolder().isOpen());
    }
    FolderSwap(const FolderSwap&) = delete;
    FolderSwap& operator=(const FolderSwap&) = delete;

    // Takes the folder away, the program state left as it is.
    void swap()
    {
        const QString name = Program.ProgramFolder;
        if (how_ == Swap::LinkRepointed) {
            const QString copy = aside_.filePath(QStringLiteral("new"));
            copyFolder(folder_, copy);
            const QString link = aside_.filePath(QStringLiteral("current.new"));
            QVERIFY(QFile::link(copy, link));
            // Over the old link at once, as `ln -sfn` followed by `mv -T` does.
            QCOMPARE(::rename(QFile::encodeName(link).constData(), QFile::encodeName(name).constData()), 0);
        } else {
            const QString moved = aside_.filePath(QStringLiteral("moved"));
            QVERIFY(QDir().rename(name, moved));
            if (how_ == Swap::CopiedBack)
                copyFolder(moved, name);
        }
        if (how_ != Swap::MovedAway) {
            // As a second start there leaves it.
            QFile::remove(Program.WorkDBPath);
            QVERIFY(QFile::copy(Program.EmptyDBPath, Program.WorkDBPath));
        }
        atName_ = contentsAtName();
        QVERIFY(programFolderMoved());
    }

    // Every file at the program folder's path, by its path there, with the
    // hash of its bytes; empty while nothing stands there.
    QMap<QString, QByteArray> contentsAtName() const
    {
        QMap<QString, QByteArray> files;
        const QDir at(Program.ProgramFolder);
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        for (const QString& name : at.entryList(all)) {
            files.insert(name, fileHash(at.filePath(name)));
            for (const QString& inside : QDir(at.filePath(name)).entryList(all))
                files.insert(name + QLatin1Char('/') + inside, fileHash(at.filePath(name + QLatin1Char('/') + inside)));
        }
        return files;
    }
    // What stood at the name right after the swap.
    const QMap<QString, QByteArray>& atName() const { return atName_; }

    static QString movedText()
    {
        return QStringLiteral("The program folder %1 was moved or replaced while QZV was running. Nothing was "
                              "written. Please start QZV again.")
            .arg(QDir::toNativeSeparators(Program.ProgramFolder));
    }

private:
    // The files of `from` and the folders in it (RXQ), with their files.
    static void copyFolder(const QString& from, const QString& to)
    {
        QVERIFY(QDir().mkdir(to));
        QVERIFY(QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QDir source(from);
        for (const QString& name : source.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(QFile::copy(source.filePath(name), QDir(to).filePath(name)));
        for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            copyFolder(source.filePath(name), QDir(to).filePath(name));
    }

    Swap how_;
    QString folder_;
    QTemporaryDir aside_;
    QMap<QString, QByteArray> atName_;
};

} // namespace qzv::test

Q_DECLARE_METATYPE(qzv::test::Swap)
