#pragma once

#include "ImportOptions.h"
#include "ReadFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <memory>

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

    SourceFile(const QString& path, const ImportOptions& options);

    const QString& path() const { return m_file.path(); }
    qint64 size() const { return m_size; }
    int handle() const { return m_file.handle(); }

    // The first length bytes, or all of a shorter file.
    QByteArray head(qint64 length);

    // Calls line(bytes, number, cut) for every line from the first (number 1)
    // on, without its LF or CR LF, until it returns false. The bytes are valid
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
    static constexpr qsizetype kChunk = 1 << 20;

    // Reads up to length bytes at offset into to; 0 at the end of the file.
    qint64 readSome(qint64 offset, char* to, qint64 length);

    ReadFile m_file;
    const ImportOptions& m_options;
    struct stat m_opened;
    qint64 m_size = 0;
};

template<class Line>
void SourceFile::forEachLine(Line&& line)
{
    QByteArray buffer(kChunk + kLongestLine, Qt::Uninitialized);
    char* const data = buffer.data();
    qint64 offset = 0;
    qsizetype filled = 0;
    quint32 number = 1;
    bool skipping = false; // the rest of a line already given cut
    const auto give = [&](qsizetype start, qsizetype end, bool cut) {
        if (end > start && data[end - 1] == '\r' && !cut)
            --end;
        return line(QByteArrayView(data + start, end - start), number, cut);
    };
    for (;;) {
        progress(offset);
        const qint64 n = readSome(offset, data + filled, qint64(buffer.size()) - filled);
        offset += n;
        const qsizetype end = filled + qsizetype(n);
        qsizetype start = 0;
        for (;;) {
            const auto* lineFeed = static_cast<const char*>(std::memchr(data + start, '\n', size_t(end - start)));
            if (!lineFeed)
                break;
            const qsizetype at = lineFeed - data;
            if (!skipping && !give(start, at, false))
                return;
            skipping = false;
            ++number;
            start = at + 1;
        }
        if (n == 0) {
            if (end > start && !skipping)
                give(start, end, false);
            return;
        }
        if (end - start >= kLongestLine) {
            if (!skipping && !give(start, start + kLongestLine, true))
                return;
            skipping = true;
            start = end;
        }
        std::memmove(data, data + start, size_t(end - start));
        filled = end - start;
    }
}
