#pragma once

#include "ImportPlan.h"
#include "ScopedHook.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Reads a file chosen for import on a thread of its own, while a progress
// bar with a cancel button stands over owner (from the moment reading takes
// longer than a glance): Apple Health's exports run to gigabytes. Nothing
// thrown on that thread crosses it or Qt: it is thrown again here, on the
// caller's.
class ImportReading
{
public:
    // The plan, or none when the user cancelled. Throws what
    // ImportSource::read() throws: ImportError for a file that cannot be read
    // as a whole, FileError for one that cannot be opened or read.
    static std::optional<ImportPlan> read(QWidget* owner, const QString& path, QDate today);

    // How long reading runs before the progress bar shows, in milliseconds.
    static constexpr int kShowAfterMs = 400;
    static const QString kLabel;
    static const QString kCancel;

    // While a Gate lives, the reading thread calls atFirstReport at its first
    // report of progress and goes on once it returns: a test holds reading
    // there to press the cancel button.
    class Gate : public ScopedHook<Gate>
    {
    public:
        std::function<void()> atFirstReport;
    };
};
