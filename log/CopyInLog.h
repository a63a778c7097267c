#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Whether a copy of the log (a sync engine's conflict copy) holds nothing the
// log lacks: each of its records is in the log as it is, its number aside
// (the numbers of both follow their own Adds). Such a copy can go to the trash
// without a record being lost.
class CopyInLog
{
public:
    // Copies larger than this are not read to be told: the window would wait.
    static constexpr qint64 kMaxBytes = 16 << 20;

    static bool heldIn(const QByteArray& copy, const QByteArray& log);
    // The same for the file at copyPath; none when it cannot be read whole
    // (gone, no regular file, too large).
    static std::optional<bool> fileHeldIn(const QString& copyPath, const QByteArray& log);
};
