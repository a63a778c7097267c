#pragma once

#include <QByteArrayView>

#include <cstring>

// One line of a text, its line end aside.
struct TextLine {
    QByteArrayView text;          // without the line end, nor a CR that ends it
    bool lineFeed = false;        // ended by a line feed; false for a last line without one
    bool carriageReturn = false;  // a CR ended it (before its line feed, or the text)
};

// Calls each(line) for every line of text in order, the last one only when
// it is not empty, until each returns false. Gives how many lines each was
// called for, the one it stopped at included. The one loop that splits text
// into lines, for the log and for the files read for import alike.
template<class Each>
qint64 ForEachTextLine(QByteArrayView text, Each&& each)
{
    qint64 lines = 0;
    for (const char *at = text.data(), *const end = at + text.size(); at < end;) {
        const auto* lineFeed = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        const char* lineEnd = lineFeed ? lineFeed : end;
        const bool cr = lineEnd > at && lineEnd[-1] == '\r';
        const TextLine line{QByteArrayView(at, lineEnd - (cr ? 1 : 0) - at), lineFeed != nullptr, cr};
        at = lineEnd + 1;
        ++lines;
        if (!each(line))
            break;
    }
    return lines;
}
