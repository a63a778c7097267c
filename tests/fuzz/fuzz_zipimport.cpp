// Apple Health's export.zip on a file of arbitrary bytes, read as the import
// reads it (libzip, then the export.xml reader): a plan whose rows hold (see
// FuzzImport.h), or ImportError; nothing is unpacked beside it.
#include "FuzzImport.h"
#include "ImportError.h"
#include "ImportSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = FuzzImport::written(data, size);
    std::optional<ImportPlan> plan;
    try {
        plan = ImportSource::read(path, FuzzImport::options());
    } catch (const ImportError&) {
        return 0;
    }
    FuzzImport::check(plan.has_value(), "a read that is not cancelled gives a plan");
    FuzzImport::checkPlan(*plan);
    FuzzImport::check(QDir(FuzzImport::folder().path()).entryList(QDir::Files | QDir::Hidden).size() <= 2,
                      "nothing is unpacked beside the file");
    return 0;
}
