// Apple Health's export.xml reader on arbitrary bytes, with pieces of the
// XML cut at 64 bytes instead of a megabyte, so that cut pieces are common:
// a plan whose rows hold (see FuzzImport.h), or ImportError.
#include "FuzzImport.h"
#include "HealthImport.h"
#include "ImportError.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer xml(&bytes);
    FuzzImport::check(xml.open(QIODevice::ReadOnly), "the buffer opens");
    const ImportOptions options = FuzzImport::options();
    const QString path = QStringLiteral("export.xml");
    ImportPlan plan(ImportPlan::Source::HealthExport, path, options.today);
    try {
        HealthImport::read(xml, [] {}, path, plan, options, 64);
    } catch (const ImportError&) {
        return 0;
    }
    plan.finish();
    FuzzImport::checkPlan(plan);
    return 0;
}
