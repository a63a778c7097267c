#pragma once

// What the fuzz targets of the import's readers share. Whatever the bytes, a
// reader gives a plan or throws ImportError, and nothing else leaves it. A
// plan, settled and compared with an empty log, holds rows that are each
// either refused with a reason, or read with a day not after today and a
// weight a record can hold; its counts add up to its rows, and what
// 「取り込む」 would write is no more than the rows added, one a day.

#include "ImportComparison.h"
#include "ImportError.h"
#include "ImportOptions.h"
#include "ImportPlan.h"
#include "LogHistory.h"
#include "SourceFile.h"
#include "WeightLogFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace FuzzImport {

inline const QDate kToday(2024, 2, 1);

[[noreturn]] inline void broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what)
{
    if (!holds)
        broken(what);
}

// A folder in memory where there is one.
inline QTemporaryDir& folder()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/fuzz_import-XXXXXX")
                                                                          : QDir::tempPath() + "/fuzz_import-XXXXXX");
    return dir;
}

// The input as a file of the folder.
inline QString written(const uint8_t* data, size_t size)
{
    const QString path = folder().filePath(QStringLiteral("input"));
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate)
              && file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
          "the input can be written");
    return path;
}

inline ImportOptions options()
{
    ImportOptions options;
    options.today = kToday;
    options.zone = QTimeZone(9 * 3600);
    return options;
}

// The plan read(file, plan, options), a reader of a file as a stream, makes
// of the bytes, finished; none when it refuses them.
template<class Read>
std::optional<ImportPlan> planOfFile(ImportPlan::Source source, const uint8_t* data, size_t size, Read read)
{
    const QString path = written(data, size);
    const ImportOptions given = options();
    ImportPlan plan(source, path, given.today);
    try {
        SourceFile file(path, given);
        read(file, plan, given);
    } catch (const ImportError&) {
        return std::nullopt;
    }
    plan.finish();
    return plan;
}

// An empty log, read once.
inline const LogHistory& emptyLog()
{
    static std::unique_ptr<LogHistory> log = [] {
        const QString path = folder().filePath(WeightLogFile::fileName());
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the log can be written");
        file.close();
        auto history = std::make_unique<LogHistory>(path, 2000);
        history->read();
        return history;
    }();
    return *log;
}

// Checks a plan as ImportSource::read gives it (finished).
inline void checkPlan(ImportPlan& read)
{
    if (read.dateOrder() == ImportPlan::DateOrder::Ambiguous)
        read.setDateOrder(ImportPlan::DateOrder::DayFirst);
    const ImportComparison plan = std::move(read).compare(emptyLog(), 170);
    const ImportPlan::Counts counts = plan.counts();
    check(counts.added + counts.inLog + counts.differs + counts.second + counts.refused == plan.rowCount(),
          "the counts add up to the rows");
    check(counts.inLog == 0 && counts.differs == 0, "an empty log has no day of the file");
    quint32 line = 0;
    QSet<QDate> days; // of the rows added
    for (qsizetype i = 0; i < plan.rowCount(); ++i) {
        const ImportPlan::Entry e = plan.entry(i);
        check(e.line >= line, "rows come in the order of their lines");
        line = e.line;
        if (e.status == ImportPlan::Status::Refused) {
            check(e.reason != ImportPlan::Reason::None && !e.reasonText().isEmpty(), "a refused row says why");
            continue;
        }
        check(e.reason == ImportPlan::Reason::None, "a row that is taken has no reason");
        check(e.date.isValid() && e.date <= kToday && e.date.year() >= 1900, "a row is of a day up to today");
        check(e.time.isValid(), "a row has a time");
        check(e.weight > 0 && e.weight <= ImportPlan::kMostWeight, "a row's weight is one a record holds");
        check(e.height >= 0 && e.height <= ImportRow::kMostHeight, "a row's height is one a record holds");
        if (e.status == ImportPlan::Status::Added) {
            check(!days.contains(e.date), "one row a day is added");
            days.insert(e.date);
        }
        check(plan.firstDate() <= e.date && e.date <= plan.lastDate(), "the span holds every day read");
    }
    check(plan.records().size() == plan.tickedCount(), "what is written is the rows ticked");
    check(plan.tickedCount() <= counts.added, "only rows added are ticked against an empty log");
}

} // namespace FuzzImport
