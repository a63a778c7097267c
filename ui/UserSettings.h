#pragma once

#include <QSettings>
#include <QWidget>

#include <memory>

// The user's own settings (the goal weight, the state of the windows), kept
// in brelvik/brelvik.conf in the user's config folder, reached safely: a
// settings path that is no regular file (a FIFO would block the read for
// good, a folder holds nothing) or cannot be read is left alone, and a value
// that cannot be written is told rather than dropped. A settings path that
// leads to the log (a symbolic or hard link, or one of the temporary files of
// its replacing write) or to a file that holds no settings (notes, CSV lines)
// is left alone too: the next write would replace it with a few lines of INI.
// Each window tells the first such problem once and goes on without the
// setting.
class UserSettings
{
public:
    // The user's settings file, or null when it cannot be used (not a regular
    // file, unreadable, the log at logPath or its own, not settings); told
    // once. logPath may be empty before the log is known; whatever is then
    // opened is only read.
    static std::unique_ptr<QSettings> open(QWidget* owner, const QString& logPath);
    // Writes settings to disk; false (told once) when the value could not be kept.
    static bool sync(QSettings& settings, QWidget* owner);

    // Where the settings are kept, whether or not that can be used.
    static QString filePath();
    // The texts that tell why.
    static QString notAFileText(const QString& path);
    static QString unreadableText(const QString& path);
    static QString notKeptText(const QString& path);
    static QString ontoLogText(const QString& path, const QString& logPath);
    static QString notSettingsText(const QString& path);

    // Whether bytes read as a settings file: blank lines, comments, [groups]
    // and key=value lines only.
    static bool readsAsSettings(const QByteArray& bytes);
};
