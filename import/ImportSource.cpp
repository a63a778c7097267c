#include "ImportSource.h"

#include "HealthImport.h"
#include "ImportError.h"
#include "JsonImport.h"
#include "LogHistory.h"
#include "LogImport.h"
#include "SourceFile.h"
#include "TableImport.h"
#include "TextLines.h"
#include "ZipEntryDevice.h"

#include <QFile>

#include <new>

namespace {

using Source = ImportPlan::Source;

// Enough to tell a file's kind: its start, and the first lines of a table or log.
constexpr qint64 kHead = 64 << 10;
constexpr int kLinesLooked = 100;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether lines of head are records of this program: the first line that is
// not blank is one, or no table header and a record among the first lines.
bool holdsRecords(QByteArrayView head)
{
    const char lineEnd = SourceFile::lineEndOf(head);
    bool first = true;
    int looked = 0;
    bool holds = false;
    ForEachTextLine(head, [&](const TextLine& each) {
        const QByteArrayView line = each.text;
        if (std::all_of(line.begin(), line.end(), isSpace))
            return true;
        ++looked;
        const bool record = LogHistory::parseRecord(line).has_value();
        if (first && !record && (TableImport::isHeader(line) || !each.ended))
            return false;
        holds = record;
        first = false;
        return !record && looked < kLinesLooked;
    }, lineEnd);
    return holds;
}

} // namespace

ImportPlan::Source ImportSource::sourceOf(QByteArrayView head, bool whole, const QString& path)
{
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return Source::HealthZip;
    // UTF-32's little-endian mark begins as UTF-16's does.
    if (head.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) || head.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        throw ImportError::utf32(path);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        throw ImportError::utf16(path);
    if (head.contains('\0'))
        throw ImportError::binary(path);
    QByteArrayView text = head.startsWith("\xEF\xBB\xBF") ? head.sliced(3) : head;
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    if (text.isEmpty() && whole)
        throw ImportError::empty(path);
    if (text.startsWith('<'))
        return Source::HealthExport;
    if (text.startsWith('[') || text.startsWith('{'))
        return Source::Json;
    return holdsRecords(text) ? Source::BrelvikLog : Source::Table;
}

std::optional<ImportPlan> ImportSource::read(const QString& path, const ImportOptions& options)
{
    SourceFile file(path, options);
    try {
        file.progress(0);
        const QByteArray head = file.head(kHead);
        const Source source = sourceOf(head, head.size() == file.size(), path);
        file.setLineEnd(SourceFile::lineEndOf(head));
        ImportPlan plan(source, path, options.today);
        switch (source) {
        case Source::Table:
            TableImport::read(file, plan, options);
            break;
        case Source::BrelvikLog:
            LogImport::read(file, plan, options);
            break;
        case Source::Json:
            JsonImport::read(file, plan, options);
            break;
        case Source::HealthExport: {
            QFile xml;
            if (!xml.open(file.handle(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
                throw ImportError::xmlBroken(path, 1);
            HealthImport::read(xml, [&] { file.progress(xml.pos()); }, path, plan, options);
            break;
        }
        case Source::HealthZip: {
            ZipEntryDevice xml(file.handle(), path);
            try {
                HealthImport::read(xml, [&] { file.progress(xml.inflated(), xml.declared()); }, path, plan, options);
            } catch (const ImportError&) {
                // The XML reader sees a zip that failed only as an early end.
                if (xml.failure())
                    throw *xml.failure();
                throw;
            }
            if (xml.failure())
                throw *xml.failure();
            file.progress(xml.inflated(), xml.declared());
            break;
        }
        }
        file.checkUnchanged();
        plan.finish();
        if (source != Source::HealthZip)
            file.progress(file.size());
        return plan;
    } catch (const SourceFile::Cancelled&) {
        return std::nullopt;
    } catch (const std::bad_alloc&) {
        // A file of rows beyond what memory holds: told, not a crash of the
        // reading thread.
        throw ImportError::outOfMemory(path);
    } catch (const FileError&) {
        // A file changed under the reader reads as broken: say what happened.
        file.checkUnchanged();
        throw;
    }
}
