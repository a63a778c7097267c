#pragma once

#include "ImportOptions.h"
#include "ReadFile.h"
#include "TextLines.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <thread>

#include <string.h>
#include <sys/stat.h>

// A file chosen for import, read once from start to end without holding it
// whole: the reader's progress is told and its cancel flag heeded as it goes.
// It is noticed when the file is removed, replaced or written to meanwhile,
// so that half of one version and half of another is never taken.
class SourceFile
{
public:
    // Thrown from progress() once the cancel flag is set; caught by
    // ImportSource, which then returns no plan.
    struct Cancelled {};

    // A line longer than this is given cut to it: no table row or record is.
    static constexpr qsizetype kLongestLine = 1 << 20;
    // A block is read at once, and may be read by several threads.
    static constexpr qsizetype kBlock = 2 << 20;

    SourceFile(const QString& path, const ImportOptions& options);

    const QString& path() const { return m_file.path(); }
    qint64 size() const { return m_size; }
    int handle() const { return m_file.handle(); }

    // The first length bytes, or all of a shorter file.
    QByteArray head(qint64 length);

    // The byte lines end with: LF (with or without a CR before it), or CR
    // alone in a file an old Mac program wrote, as lineEndOf() tells from the
    // file's head. LF unless set.
    char lineEnd() const { return m_lineEnd; }
    void setLineEnd(char lineEnd) { m_lineEnd = lineEnd; }
    // CR when head holds a CR and no LF, else LF.
    static char lineEndOf(QByteArrayView head);

    // Calls visit(bytes, number, cut) for the file in blocks of whole lines
    // (the last may lack its line end), number being that of the block's first
    // line, until it returns -1; otherwise it gives the number of lines it
    // saw. A line that does not fit a block comes alone, cut to kLongestLine,
    // with cut set; a shorter one that is still longer than that is the
    // visitor's to refuse. The bytes are valid during the call only.
    template<class Visit>
    void forEachBlock(Visit&& visit);

    // Calls line(bytes, number, cut) for every line from the first (number 1)
    // on, without its line end, until it returns false. The bytes are valid
    // during the call only.
    template<class Line>
    void forEachLine(Line&& line);

    // Tells how far reading has come: done of total bytes, of size() when
    // total is not given. Throws Cancelled when the cancel flag is set.
    void progress(qint64 done, qint64 total = -1);

    // Throws ImportError::vanished() or changed() when the file is no longer
    // the one that was opened, as it was then.
    void checkUnchanged() const;

private:
    // Reads up to length bytes at offset into to; 0 at the end of the file.
    qint64 readSome(qint64 offset, char* to, qint64 length);

    ReadFile m_file;
    const ImportOptions& m_options;
    char m_lineEnd = '\n';
    struct stat m_opened;
    qint64 m_size = 0;
};

template<class Visit>
void SourceFile::forEachBlock(Visit&& visit)
{
    // Two buffers: the next block is read into one while the other's is read by visit.
    // Each read asks for one block, so that the room behind it, kept for a
    // line that goes on past its block, is memory only such a line touches.
    const qsizetype size = qsizetype(std::min<qint64>(kBlock, m_size + 1)) + kLongestLine;
    QByteArray buffers[2] = {QByteArray(size, Qt::Uninitialized), QByteArray(size, Qt::Uninitialized)};
    int current = 0;
    qint64 offset = 0;
    quint32 number = 1;
    bool skipping = false; // the rest of a line already given cut
    progress(0);
    qsizetype end = qsizetype(readSome(0, buffers[0].data(), std::min(size, kBlock)));
    offset = end;
    bool atEnd = end == 0;
    for (;;) {
        char* const data = buffers[current].data();
        qsizetype start = 0;
        if (skipping) {
            const auto* lineFeed = static_cast<const char*>(std::memchr(data, m_lineEnd, size_t(end)));
            start = lineFeed ? lineFeed - data + 1 : end;
            number += lineFeed ? 1 : 0;
            skipping = !lineFeed;
        }
        if (atEnd) {
            if (end > start && !skipping)
                visit(QByteArrayView(data + start, end - start), number, false);
            return;
        }
        const auto* last = static_cast<const char*>(::memrchr(data + start, m_lineEnd, size_t(end - start)));
        qsizetype blockEnd = last ? last - data + 1 : start;
        bool cut = false;
        if (!last && end - start >= kLongestLine) {
            blockEnd = start + kLongestLine;
            cut = true;
        }
        // What is left of a line goes to the front of the other buffer, and
        // the file is read on behind it meanwhile.
        const qsizetype left = cut ? 0 : end - blockEnd;
        char* const next = buffers[1 - current].data();
        std::memcpy(next, data + blockEnd, size_t(left));
        std::exception_ptr failed;
        qint64 read = 0;
        std::thread reader([&] {
            try {
                read = readSome(offset, next + left, std::min(size - left, kBlock));
            } catch (...) {
                failed = std::current_exception();
            }
        });
        qint64 lines = 0;
        try {
            if (blockEnd > start)
                lines = visit(QByteArrayView(data + start, blockEnd - start), number, cut);
        } catch (...) {
            reader.join();
            throw;
        }
        reader.join();
        if (failed)
            std::rethrow_exception(failed);
        if (lines < 0)
            return;
        number += quint32(lines);
        skipping = skipping || cut;
        offset += read;
        atEnd = read == 0;
        end = left + qsizetype(read);
        current = 1 - current;
        progress(offset);
    }
}

template<class Line>
void SourceFile::forEachLine(Line&& line)
{
    forEachBlock([&](QByteArrayView block, quint32 number, bool cut) -> qint64 {
        if (cut)
            return line(block, number, true) ? 0 : -1;
        quint32 at = number;
        bool stopped = false;
        const qint64 lines = ForEachTextLine(block, [&](const TextLine& each) {
            const bool cut = each.text.size() > kLongestLine;
            stopped = !line(cut ? each.text.first(kLongestLine) : each.text, at++, cut);
            return !stopped;
        }, m_lineEnd);
        return stopped ? -1 : lines;
    });
}
