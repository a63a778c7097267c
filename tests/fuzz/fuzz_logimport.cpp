// The reader of another log of this program (a backup, a conflict copy) on a
// file of arbitrary bytes: every line that is not blank is a row, read or
// refused, and the rows hold (see FuzzImport.h).
#include "FuzzImport.h"
#include "ImportError.h"
#include "LogImport.h"
#include "SourceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzImport::written(data, size);
    const ImportOptions options = FuzzImport::options();
    ImportPlan plan(ImportPlan::Source::BrelvikLog, path, options.today);
    try {
        SourceFile file(path, options);
        LogImport::read(file, plan, options);
    } catch (const ImportError&) {
        FuzzImport::broken("a log's reader refuses no file");
    }
    plan.finish();
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype lines = 0;
    for (QByteArrayView line : bytes.toByteArray().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines += std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; }) ? 0 : 1;
    }
    FuzzImport::check(plan.rowCount() == lines, "every line that is not blank is a row");
    FuzzImport::checkPlan(plan);
    return 0;
}
