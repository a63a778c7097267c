#pragma once

#include <QByteArray>
#include <QIODevice>

#include <utility>
#include <vector>

// XML passed on with no piece larger than a bound, so that a reader that
// holds whole tokens (QXmlStreamReader holds a start tag with all its
// attributes, or a run of text, whole) holds little however large a file's
// piece is: an export may carry a note of hundreds of megabytes that nobody
// reads. Every attribute value, run of text, comment, CDATA section and
// processing instruction is cut at the bound: an attribute value then ends in
// "…" (so that nothing cut reads as a date or a number), the others lose their
// rest. A name, a declaration (DOCTYPE) or a whole tag that is still too
// large stops the stream, and tooLarge() tells the reader's early end apart
// (QXmlStreamReader itself refuses a name above 4096 characters).
// The lines a cut drops are counted, so that the reader's line numbers can be
// told as the file's.
class XmlTokenBound : public QIODevice
{
public:
    // The largest piece passed on whole; a tag may hold several.
    static constexpr qsizetype kMostPiece = 1 << 20;
    static constexpr int kPiecesInTag = 4;

    // source stays the caller's and is read from where it is.
    explicit XmlTokenBound(QIODevice& source, qsizetype mostPiece = kMostPiece);

    bool isSequential() const override { return true; }
    // Whether the stream stopped at a piece it could not cut, and on which line of the source.
    bool tooLarge() const { return m_tooLarge; }
    qint64 tooLargeLine() const { return m_line; }
    // The source's line of a line of what was passed on.
    qint64 sourceLine(qint64 passedLine) const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State : quint8 {
        Text,
        Open,        // after '<'
        Bang,        // after "<!", until it tells a comment, CDATA or a declaration
        Name,        // an element's name
        Tag,         // between a tag's attributes
        AttributeName,
        Value,       // an attribute's value, in m_quote
        Comment,
        CData,
        Instruction, // <? ... ?>
        Declaration, // <!DOCTYPE ...>, with its internal subset
    };

    // Passes bytes of the source on into m_out.
    void filter(const char* from, qsizetype size);
    // Looks at the byte at m_at of the chunk: passes it (it stays in the
    // span that is copied at once), drops it, or inserts before it.
    void take(char c);
    void pass(char c)
    {
        ++m_passedInTag;
        m_passedLine += c == '\n' ? 1 : 0;
    }
    // Where the bytes from m_at on that take() would only pass (or drop) end.
    qsizetype skipPlain(const char* from, qsizetype size);
    void flush(qsizetype to);
    void drop();
    void insert(QByteArrayView bytes);
    void stop();
    void dropLine();

    QIODevice& m_source;
    const qsizetype m_most;
    QByteArray m_in;
    QByteArray m_out;
    const char* m_chunk = nullptr; // being filtered
    qsizetype m_at = 0;            // its byte looked at
    qsizetype m_spanStart = 0;     // where its bytes passed and not yet copied begin
    // What is passed on of the chunk: m_out, or the chunk itself where nothing was cut.
    const char* m_outData = nullptr;
    qsizetype m_outSize = 0;
    qsizetype m_outAt = 0;
    bool m_edited = false;         // the chunk lost or gained bytes: m_out holds it
    State m_state = State::Text;
    char m_quote = 0;
    QByteArray m_bang;        // what follows "<!" while it is not told
    char m_last[2] = {0, 0};  // the two bytes before, for the ends "-->", "]]>" and "?>"
    qsizetype m_run = 0;      // bytes of the present piece
    qsizetype m_passedInTag = 0;
    int m_subset = 0;         // '[' open in a declaration
    bool m_inEntity = false;  // after '&', before ';'
    bool m_dropping = false;  // the present piece is cut
    bool m_tooLarge = false;
    bool m_sourceDone = false;
    qint64 m_line = 1;        // of the source
    qint64 m_passedLine = 1;  // of what was passed on
    // Where lines were dropped: the passed line after which, and how many dropped up to there.
    std::vector<std::pair<qint64, qint64>> m_dropped;
    qint64 m_droppedLines = 0;
};
