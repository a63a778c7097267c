/*
 * Moves a file to the trash and checks where it really landed. move() refuses the log, makes the
 * home trash, lets Qt or the active Mover do the move, then asks isInTrash() about the result; a
 * file found elsewhere is renamed back and the folders left behind are cleared. failureText()
 * words the outcome for the user.
 */
#include "Trash.h"

#include "LogOwnFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr mode_t kTrashMode = 0700;

// A folder of mode 0700 where there is none, and any missing above it (as
// the base directory specification makes the data folder).
bool makeFolder(const QString& path)
{
    struct stat info {};
    // stat follows links, so a link to a folder serves as one; anything else at the path makes
    // this fail.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const QString parent = QFileInfo(path).absolutePath();
    // The recursion makes the topmost missing folder first and ends at the root, which is its own
    // parent.
    if (parent != path && !makeFolder(parent))
        return false;
    // EEXIST counts as made: another process may have made the folder since the stat.
    return ::mkdir(QFile::encodeName(path).constData(), kTrashMode) == 0 || errno == EEXIST;
}

bool isFolder(const QString& path)
{
    struct stat info {};
    // lstat does not follow links: a link to a folder is not taken for one here.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool moveWithQt(const QString& path, QString* pathInTrash)
{
    if (Trash::Mover* mover = Trash::Mover::active())
        return mover->move(path, pathInTrash);
    return QFile::moveToTrash(path, pathInTrash);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString Trash::homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool Trash::makeHomeTrash()
{
    const QString trash = homeTrash();
    return makeFolder(trash) && makeFolder(trash + QStringLiteral("/files")) && makeFolder(trash + QStringLiteral("/info"));
}

bool Trash::isInTrash(const QString& pathInTrash)
{
    if (pathInTrash.isEmpty())
        return false;
    // Qt may answer with a path relative to the working folder.
    const QFileInfo moved(QDir::current().absoluteFilePath(pathInTrash));
    // For Trash/files/a.txt, files is Trash/files and trash below is Trash, where
    // info/a.txt.trashinfo must exist.
    const QFileInfo files(moved.absolutePath());
    if (files.fileName() != QStringLiteral("files"))
        return false;
    const QString trash = files.absolutePath();
    if (!isFolder(trash + QStringLiteral("/info"))
        || !QFileInfo::exists(trash + QStringLiteral("/info/") + moved.fileName() + QStringLiteral(".trashinfo")))
        return false;
    const QFileInfo trashInfo(trash);
    const QString uid = QString::number(::getuid());
    // Canonical paths match even when one goes through a link. This trash exists, as its info
    // folder was found, so its path is not empty and cannot equal the empty one of a missing home
    // trash.
    if (trashInfo.canonicalFilePath() == QFileInfo(homeTrash()).canonicalFilePath())
        return true;
    // A top folder's trash, for a file on another file system than the home.
    if (trashInfo.fileName() == QStringLiteral(".Trash-") + uid)
        return true;
    return trashInfo.fileName() == uid && QFileInfo(trashInfo.absolutePath()).fileName() == QStringLiteral(".Trash");
}

Trash::Outcome Trash::move(const QString& path, const QString& logPath, QString* landedAt)
{
    if (LogOwnFiles::of(logPath, path) != LogOwnFiles::Kind::None)
        return Outcome::IsTheLog;
    if (!makeHomeTrash())
        return Outcome::NoTrash;
    // What the working folder held before: a folder that a wrong move makes
    // there goes again, the user's own stay.
    const QDir here = QDir::current();
    const bool hadFiles = here.exists(QStringLiteral("files"));
    const bool hadInfo = here.exists(QStringLiteral("info"));
    QString pathInTrash;
    if (!moveWithQt(path, &pathInTrash))
        return Outcome::Failed;
    if (isInTrash(pathInTrash))
        return Outcome::Moved;

    const QString landed = here.absoluteFilePath(pathInTrash);
    // A file that has since appeared at the old path is not overwritten: the moved one stays where
    // it landed and the caller is told.
    if (QFileInfo::exists(path) || !QFile::rename(landed, path)) {
        if (landedAt)
            *landedAt = landed;
        return Outcome::NotPutBack;
    }
    const QFileInfo folder(QFileInfo(landed).absolutePath());
    const QString trash = folder.absolutePath();
    // The entry goes before the folders are cleared, since rmdir would fail on an info that still
    // holds it.
    if (folder.fileName() == QStringLiteral("files"))
        QFile::remove(trash + QStringLiteral("/info/") + QFileInfo(landed).fileName() + QStringLiteral(".trashinfo"));
    // Folders are cleared only in the working folder, the one whose earlier contents were noted.
    if (QFileInfo(trash).canonicalFilePath() == here.canonicalPath()) {
        // Only empty ones go.
        if (!hadFiles)
            here.rmdir(QStringLiteral("files"));
        if (!hadInfo)
            here.rmdir(QStringLiteral("info"));
    }
    return Outcome::PutBack;
}

QString Trash::failureText(Outcome outcome, const QString& name, const QString& landed)
{
    switch (outcome) {
    case Outcome::Moved:
        return QString();
    case Outcome::IsTheLog:
        return QStringLiteral("「%1」は記録ファイルそのもの（またはそこへのリンク）のため、ごみ箱に移動しません。").arg(name);
    case Outcome::NoTrash:
        // One arg call fills both places by number, so a %2 in the file name is not itself
        // replaced.
        return QStringLiteral("ごみ箱のフォルダー（%2）を作れないため、「%1」をごみ箱に移動できませんでした。"
                              "ファイルはそのまま残っています。")
            .arg(name, shown(homeTrash()));
    case Outcome::Failed:
        return QStringLiteral("「%1」をごみ箱に移動できませんでした。ファイルはそのまま残っています。").arg(name);
    case Outcome::PutBack:
        return QStringLiteral("「%1」はごみ箱ではないフォルダーに移されたため、元の場所に戻しました。"
                              "ごみ箱には移動していません。")
            .arg(name);
    case Outcome::NotPutBack:
        return QStringLiteral("「%1」はごみ箱ではない場所（%2）に移され、元の場所に戻せませんでした。")
            .arg(name, shown(landed));
    }
    return QString();
}
