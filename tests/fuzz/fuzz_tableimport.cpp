// The table reader on a file of arbitrary bytes: a plan whose rows hold
// (see FuzzImport.h), or ImportError.
#include "FuzzImport.h"
#include "TableImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::optional<ImportPlan> plan = FuzzImport::planOfFile(ImportPlan::Source::Table, data, size, TableImport::read);
    if (plan)
        FuzzImport::checkPlan(*plan);
    return 0;
}
