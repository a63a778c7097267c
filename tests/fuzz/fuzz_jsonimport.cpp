// The JSON reader (a fitness band's export) on arbitrary bytes: a plan whose
// rows hold (see FuzzImport.h), or ImportError.
#include "FuzzImport.h"
#include "ImportError.h"
#include "JsonImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ImportOptions options = FuzzImport::options();
    const QString path = QStringLiteral("weight.json");
    ImportPlan plan(ImportPlan::Source::Json, path, options.today);
    try {
        JsonImport::read(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), path, plan, options);
    } catch (const ImportError&) {
        return 0;
    }
    plan.finish();
    FuzzImport::checkPlan(plan);
    return 0;
}
