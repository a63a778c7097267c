// The reader of another log of this program (a backup, a conflict copy) on a
// file of arbitrary bytes: every line that is not blank is a row, read or
// refused, and the rows hold (see FuzzImport.h).
#include "FuzzImport.h"
#include "LogImport.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<ImportPlan> plan = FuzzImport::planOfFile(ImportPlan::Source::BrelvikLog, data, size, LogImport::read);
    FuzzImport::check(plan.has_value(), "a log's reader refuses no file");
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype lines = 0;
    for (QByteArrayView line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines += std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; }) ? 0 : 1;
    }
    FuzzImport::check(plan->rowCount() == lines, "every line that is not blank is a row");
    FuzzImport::checkPlan(*plan);
    return 0;
}
