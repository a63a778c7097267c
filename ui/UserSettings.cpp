#include "UserSettings.h"

#include "LogOwnFiles.h"
#include "MessageBox.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

const char* const kToldProperty = "brelvikSettingsProblemTold";
// Far more than the few window sizes and choices kept here.
constexpr qint64 kMaxSettingsBytes = 1 << 20;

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

std::unique_ptr<QSettings> UserSettings::open(QWidget* owner, const QString& logPath)
{
    const QString path = filePath();
    // Looked at before QSettings reads it: opening a FIFO to read waits for a
    // writer that never comes. A path that does not lead to a file yet is
    // fine; writing to it may still fail, which sync() tells.
    struct stat info {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    if (exists) {
        if (!S_ISREG(info.st_mode)) {
            tellOnce(owner, notAFileText(path));
            return nullptr;
        }
        if (::access(QFile::encodeName(path).constData(), R_OK) != 0) {
            tellOnce(owner, unreadableText(path));
            return nullptr;
        }
    }
    // By device and inode, whatever the path looks like: a link made by hand
    // or by a sync tool may lead to the log, which QSettings would replace.
    if (LogOwnFiles::of(logPath, path) != LogOwnFiles::Kind::None) {
        tellOnce(owner, ontoLogText(path, logPath));
        return nullptr;
    }
    if (exists && info.st_size > 0) {
        // QSettings takes nearly any text for settings and writes its own
        // over it: what is not ours stays as it is.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            tellOnce(owner, unreadableText(path));
            return nullptr;
        }
        if (!readsAsSettings(file.read(kMaxSettingsBytes + 1))) {
            tellOnce(owner, notSettingsText(path));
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

QString UserSettings::ontoLogText(const QString& path, const QString& logPath)
{
    return QStringLiteral("設定ファイル %1 は記録ファイル（%2）またはその一時ファイルを指しているため、"
                          "書き込みません。記録を守るため、目標体重などの設定は保存されません。")
        .arg(shown(path), shown(logPath));
}

QString UserSettings::notSettingsText(const QString& path)
{
    return QStringLiteral("設定ファイル %1 の中身は設定ではないため、書き換えずにそのまま残します。"
                          "目標体重などの設定は保存されません。")
        .arg(shown(path));
}

bool UserSettings::readsAsSettings(const QByteArray& bytes)
{
    if (bytes.size() > kMaxSettingsBytes || bytes.contains('\0'))
        return false;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty() || text.startsWith(';') || text.startsWith('#'))
            continue;
        if (text.startsWith('[') && text.endsWith(']'))
            continue;
        // A key, then its value; a CSV line or a note has no such key.
        const qsizetype equals = text.indexOf('=');
        if (equals <= 0)
            return false;
    }
    return true;
}
