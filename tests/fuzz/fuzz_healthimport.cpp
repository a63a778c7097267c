// Apple Health's export.xml reader on arbitrary bytes, with pieces of the
// XML cut at 64 bytes instead of a megabyte, so that cut pieces are common:
// a plan whose rows hold (see FuzzImport.h), or ImportError. And the cuts
// keep XML whole: what reads as XML uncut still reads so cut, unless a
// piece was too large to cut.
#include "FuzzImport.h"
#include "HealthImport.h"
#include "XmlTokenBound.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace {

constexpr qsizetype kMostPiece = 64;

bool wellFormed(QIODevice& device)
{
    QXmlStreamReader reader(&device);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QBuffer whole(&bytes);
        QBuffer again(&bytes);
        FuzzImport::check(whole.open(QIODevice::ReadOnly) && again.open(QIODevice::ReadOnly), "the buffers open");
        XmlTokenBound cut(again, kMostPiece);
        if (wellFormed(whole))
            FuzzImport::check(wellFormed(cut) || cut.tooLarge(), "XML cut is still XML");
    }
    QBuffer xml(&bytes);
    FuzzImport::check(xml.open(QIODevice::ReadOnly), "the buffer opens");
    const ImportOptions options = FuzzImport::options();
    const QString path = QStringLiteral("export.xml");
    ImportPlan plan(ImportPlan::Source::HealthExport, path, options.today);
    try {
        HealthImport::read(xml, [] {}, path, plan, options, kMostPiece);
    } catch (const ImportError&) {
        return 0;
    }
    plan.finish();
    FuzzImport::checkPlan(plan);
    return 0;
}
