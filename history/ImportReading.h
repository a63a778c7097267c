#pragma once

#include "ImportOptions.h"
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
    // as a whole, FileError for one that cannot be opened or read, and for
    // one whose rows do not fit in the memory (EventGuard's out-of-memory text).
    static std::optional<ImportPlan> read(QWidget* owner, const QString& path, QDate today);
    // The same with the user's answers about the file (its columns, its
    // decimal comma); options' progress and cancel are the bar's own.
    static std::optional<ImportPlan> read(QWidget* owner, const QString& path, ImportOptions options);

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
        // Runs on each plan read, before it is handed on: a test gives it
        // what a reader would have found (a table's layout, a date to ask about).
        std::function<void(ImportPlan&, const ImportOptions&)> afterRead;
        // Thrown on the reading thread in place of reading.
        std::function<void()> instead;
    };
};
