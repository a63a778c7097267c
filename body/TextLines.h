#pragma once

#include <QByteArrayView>

#include <cstring>

// One line of a text, its line end aside.
struct TextLine {
    QByteArrayView text;          // without the line end, nor the CR of a CR LF
    bool ended = false;           // ended by its line end; false for a last line without one
    bool carriageReturn = false;  // a CR before the line feed (or before the text's end) was dropped
    qsizetype next = 0;           // where the next line begins in the text
};

// Calls each(line) for every line of text in order, the last one only when
// it is not empty, until each returns false. Gives how many lines each was
// called for, the one it stopped at included. The one loop that splits text
// into lines, for the log and for the files read for import alike. A file's
// lines end in a line feed, a CR before it dropped (CR LF, as Windows writes
// them), or in a CR alone (lineEnd '\r', as the old Mac OS wrote them).
template<class Each>
qint64 ForEachTextLine(QByteArrayView text, Each&& each, char lineEnd = '\n')
{
    qint64 lines = 0;
    const char* const begin = text.data();
    for (const char *at = begin, *const end = at + text.size(); at < end;) {
        const auto* found = static_cast<const char*>(std::memchr(at, lineEnd, size_t(end - at)));
        const char* stop = found ? found : end;
        const bool cr = lineEnd == '\n' && stop > at && stop[-1] == '\r';
        const TextLine line{QByteArrayView(at, stop - (cr ? 1 : 0) - at), found != nullptr, cr,
                            (found ? stop + 1 : end) - begin};
        at = found ? stop + 1 : end;
        ++lines;
        if (!each(line))
            break;
    }
    return lines;
}
