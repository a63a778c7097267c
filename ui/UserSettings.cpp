#include "UserSettings.h"

#include "MessageBox.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

const char* const kToldProperty = "brelvikSettingsProblemTold";

// Once a window: a setting changed again and again is not told each time.
void tellOnce(QWidget* owner, const QString& text)
{
    static bool toldWithoutWindow = false;
    QWidget* window = owner ? owner->window() : nullptr;
    if (window ? window->property(kToldProperty).toBool() : toldWithoutWindow)
        return;
    if (window)
        window->setProperty(kToldProperty, true);
    else
        toldWithoutWindow = true;
    MessageBox::showApp(owner, text, MessageBox::Icon::Warning);
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString UserSettings::filePath()
{
    // Where QSettings keeps the native user settings of brelvik/brelvik.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/brelvik/brelvik.conf");
}

std::unique_ptr<QSettings> UserSettings::open(QWidget* owner)
{
    const QString path = filePath();
    // Looked at before QSettings reads it: opening a FIFO to read waits for a
    // writer that never comes. A path that does not lead to a file yet is
    // fine; writing to it may still fail, which sync() tells.
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) {
            tellOnce(owner, notAFileText(path));
            return nullptr;
        }
        if (::access(QFile::encodeName(path).constData(), R_OK) != 0) {
            tellOnce(owner, unreadableText(path));
            return nullptr;
        }
    }
    auto settings = std::make_unique<QSettings>(path, QSettings::NativeFormat);
    // A file that does not read as settings would be written over by the
    // next change: left alone as well.
    if (settings->status() != QSettings::NoError) {
        tellOnce(owner, unreadableText(path));
        return nullptr;
    }
    return settings;
}

bool UserSettings::sync(QSettings& settings, QWidget* owner)
{
    settings.sync();
    bool kept = settings.status() == QSettings::NoError;
    // QSettings answers from what this process holds: the file on disk is
    // what the next start reads.
    if (kept && !settings.allKeys().isEmpty()) {
        struct stat info {};
        kept = ::stat(QFile::encodeName(settings.fileName()).constData(), &info) == 0 && S_ISREG(info.st_mode)
            && info.st_size > 0;
    }
    if (!kept)
        tellOnce(owner, notKeptText(settings.fileName()));
    return kept;
}

QString UserSettings::notAFileText(const QString& path)
{
    return QStringLiteral("設定ファイル %1 は通常のファイルではないため、読み込みません。"
                          "目標体重などの設定は保存されません。")
        .arg(shown(path));
}

QString UserSettings::unreadableText(const QString& path)
{
    return QStringLiteral("設定ファイル %1 を読み込めないため、使わずに続けます。目標体重などの設定は保存されません。")
        .arg(shown(path));
}

QString UserSettings::notKeptText(const QString& path)
{
    return QStringLiteral("設定ファイル %1 に書き込めないため、目標体重などの設定を保存できませんでした。")
        .arg(shown(path));
}
