#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The copies that sync engines leave beside a file both computers changed,
// here beside the log (beside the file it links to, when it is a link):
//   Syncthing: brelvik.sync-conflict-20261224-071000-ABCDEFG.csv
//   Nextcloud: brelvik (conflicted copy 2026-12-24 071000).csv
//   Dropbox:   brelvik (Taro's conflicted copy 2026-12-24).csv, also with " (1)" behind the date
class ConflictCopies
{
public:
    enum class Engine { Syncthing, Nextcloud, Dropbox };

    struct Copy {
        QString path;
        Engine engine = Engine::Syncthing;
        QDateTime made; // as the name tells it, local time; the time is 00:00 where it tells only a day
    };

    // The copies of the log at logPath, oldest first.
    static QList<Copy> beside(const QString& logPath);

    // Whether name is a conflict copy's name of a file named logName.
    static std::optional<Copy> match(const QString& name, const QString& logName);
};
