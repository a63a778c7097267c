// The table reader on a file of arbitrary bytes: a plan whose rows hold
// (see FuzzImport.h), or ImportError.
#include "FuzzImport.h"
#include "ImportError.h"
#include "SourceFile.h"
#include "TableImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzImport::written(data, size);
    const ImportOptions options = FuzzImport::options();
    ImportPlan plan(ImportPlan::Source::Table, path, options.today);
    try {
        SourceFile file(path, options);
        TableImport::read(file, plan, options);
    } catch (const ImportError&) {
        return 0;
    }
    plan.finish();
    FuzzImport::checkPlan(plan);
    return 0;
}
