#include "XmlTokenBound.h"

#include <algorithm>
#include <array>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Read from the source at once.
constexpr qint64 kChunk = 64 << 10;
// An entity's name or a character reference is short: one that runs on this far past the bound is cut
// (and the XML then reads as broken); so is a run of bytes that are no UTF-8.
constexpr qsizetype kLongestEntity = 64;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// What a byte may end or be, for the scans over plain bytes.
enum : quint8 {
    kLt = 1 << 0,
    kAmpersand = 1 << 1,
    kNewline = 1 << 2,
    kDoubleQuote = 1 << 3,
    kSingleQuote = 1 << 4,
    kEntityEnd = 1 << 5,        // ';' or a blank
    kNameEnd = 1 << 6,          // a blank, '/', '=', '>' or a quote
    kBetweenAttributes = 1 << 7 // a blank other than '\n', '/' or '='
};

// Where the first of a, b and c from at on (or limit) is: values and text run
// long between such bytes, and are looked through sixteen bytes at a time.
qsizetype findAny(const char* bytes, qsizetype at, qsizetype limit, char a, char b, char c)
{
#ifdef __SSE2__
    const __m128i wantA = _mm_set1_epi8(a);
    const __m128i wantB = _mm_set1_epi8(b);
    const __m128i wantC = _mm_set1_epi8(c);
    for (; at + 16 <= limit; at += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, wantA), _mm_cmpeq_epi8(block, wantB)),
                                           _mm_cmpeq_epi8(block, wantC));
        if (const int mask = _mm_movemask_epi8(found); mask != 0)
            return at + __builtin_ctz(unsigned(mask));
    }
#endif
    while (at < limit && bytes[at] != a && bytes[at] != b && bytes[at] != c)
        ++at;
    return at;
}

constexpr std::array<quint8, 256> kClasses = [] {
    std::array<quint8, 256> classes{};
    classes['<'] |= kLt;
    classes['&'] |= kAmpersand;
    classes['\n'] |= kNewline;
    classes['"'] |= kDoubleQuote | kNameEnd;
    classes['\''] |= kSingleQuote | kNameEnd;
    for (const char c : {' ', '\t', '\r', '\n'})
        classes[uchar(c)] |= kEntityEnd | kNameEnd;
    classes[';'] |= kEntityEnd;
    for (const char c : {'/', '=', '>'})
        classes[uchar(c)] |= kNameEnd;
    for (const char c : {' ', '\t', '\r', '/', '='})
        classes[uchar(c)] |= kBetweenAttributes;
    return classes;
}();

} // namespace

XmlTokenBound::XmlTokenBound(QIODevice& source, qsizetype mostPiece)
    : m_source(source)
    , m_most(mostPiece)
{
    m_in.resize(kChunk);
    // Unbuffered: the reader asks for what it buffers itself, and a second buffer would copy every byte once more.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 XmlTokenBound::sourceLine(qint64 passedLine) const
{
    // The lines dropped up to the passed line's end: the reader tells the
    // line where its token ends, after what was dropped of it.
    const auto after = std::upper_bound(m_dropped.begin(), m_dropped.end(), passedLine,
                                        [](qint64 line, const std::pair<qint64, qint64>& at) { return line < at.first; });
    return passedLine + (after == m_dropped.begin() ? 0 : std::prev(after)->second);
}

qint64 XmlTokenBound::readData(char* data, qint64 maxSize)
{
    while (m_outAt == m_outSize) {
        if (m_tooLarge)
            return -1;
        if (m_sourceDone)
            return 0;
        m_out.clear();
        m_outData = nullptr;
        m_outSize = 0;
        m_outAt = 0;
        const qint64 n = m_source.read(m_in.data(), kChunk);
        if (n <= 0) {
            m_sourceDone = true;
            return n < 0 ? -1 : 0;
        }
        filter(m_in.constData(), qsizetype(n));
    }
    const qint64 n = std::min<qint64>(maxSize, m_outSize - m_outAt);
    std::memcpy(data, m_outData + m_outAt, size_t(n));
    m_outAt += n;
    return n;
}

void XmlTokenBound::filter(const char* from, qsizetype size)
{
    m_chunk = from;
    m_spanStart = 0;
    m_edited = false;
    for (m_at = 0; m_at < size && !m_tooLarge; ++m_at) {
        m_at = skipPlain(from, size);
        if (m_at == size)
            break;
        take(from[m_at]);
    }
    if (!m_edited && m_spanStart == 0) {
        // Most chunks pass unchanged: they are handed on from where they were read.
        m_outData = from;
        m_outSize = size;
        return;
    }
    if (!m_tooLarge)
        flush(size);
    m_outData = m_out.constData();
    m_outSize = m_out.size();
}

qsizetype XmlTokenBound::skipPlain(const char* from, qsizetype size)
{
    // Most of an export is names, values and blanks: their plain bytes are
    // passed, or dropped, at once, up to the next byte that needs a look
    // (take() does with each what it would do to these).
    const auto until = [&](qsizetype end, qsizetype limit, quint8 stops) {
        while (end < limit && (kClasses[uchar(from[end])] & stops) == 0)
            ++end;
        return end;
    };
    const auto room = [&](qsizetype most) { return m_at + std::min<qsizetype>(size - m_at, std::max<qsizetype>(0, most)); };
    qsizetype end = m_at;
    switch (m_state) {
    case State::Text:
    case State::Value: {
        const char close = m_state == State::Text ? '<' : m_quote;
        if (m_dropping) {
            // Only the end and the lines dropped need a look.
            end = findAny(from, m_at, size, close, '\n', '\n');
            m_spanStart = end;
            return end;
        }
        const quint8 closes = close == '<' ? kLt : close == '"' ? kDoubleQuote : kSingleQuote;
        end = m_inEntity ? until(m_at, room(m_most - m_run), closes | kAmpersand | kNewline | kEntityEnd)
                         : findAny(from, m_at, room(m_most - m_run), close, '&', '\n');
        m_run += end - m_at;
        m_passedInTag += end - m_at;
        return end;
    }
    case State::Name:
    case State::AttributeName:
        end = until(m_at, room(std::min(m_most - m_run, kPiecesInTag * m_most - m_passedInTag)), kNameEnd);
        m_run += end - m_at;
        break;
    case State::Tag:
        end = m_at;
        for (const qsizetype limit = room(kPiecesInTag * m_most - m_passedInTag);
             end < limit && (kClasses[uchar(from[end])] & kBetweenAttributes) != 0;)
            ++end;
        break;
    default:
        return m_at;
    }
    m_passedInTag += end - m_at;
    return end;
}

void XmlTokenBound::flush(qsizetype to)
{
    m_edited = true;
    m_out.append(m_chunk + m_spanStart, to - m_spanStart);
    m_spanStart = to;
}

void XmlTokenBound::drop()
{
    flush(m_at);
    m_spanStart = m_at + 1;
}

void XmlTokenBound::insert(QByteArrayView bytes)
{
    flush(m_at);
    m_out.append(bytes);
}

void XmlTokenBound::stop()
{
    // The byte looked at may have been dropped already (a value's cut): nothing from there on is passed.
    flush(std::max(m_at, m_spanStart));
    m_tooLarge = true;
}

void XmlTokenBound::dropLine()
{
    ++m_droppedLines;
    if (!m_dropped.empty() && m_dropped.back().first == m_passedLine)
        m_dropped.back().second = m_droppedLines;
    else
        m_dropped.emplace_back(m_passedLine, m_droppedLines);
}

void XmlTokenBound::take(char c)
{
    if (c == '\n')
        ++m_line;
    // A byte of a piece that may be cut: text, a value, a comment's, CDATA's
    // or an instruction's content. mark goes where the cut is.
    const auto piece = [&](QByteArrayView mark) {
        if (m_dropping) {
            drop();
            if (c == '\n')
                dropLine();
            return;
        }
        const bool continuation = (uchar(c) & 0xC0) == 0x80;
        if (m_run >= m_most + kLongestEntity || (m_run >= m_most && !m_inEntity && !continuation)) {
            m_dropping = true;
            insert(mark);
            drop();
            if (c == '\n')
                dropLine();
            return;
        }
        if (c == '&')
            m_inEntity = true;
        else if (c == ';' || isBlank(c))
            m_inEntity = false;
        ++m_run;
        pass(c);
    };
    const auto begin = [&](State state) {
        m_state = state;
        m_run = 0;
        m_dropping = false;
        m_inEntity = false;
        m_last[0] = m_last[1] = 0;
    };
    // The end of a comment, CDATA or an instruction, whose terminator the cut dropped.
    const auto end = [&](QByteArrayView terminator) {
        if (m_dropping)
            insert(terminator.chopped(1));
        pass(c);
        begin(State::Text);
    };

    switch (m_state) {
    case State::Text:
        if (c == '<') {
            begin(State::Open);
            m_passedInTag = 0;
            pass(c);
        } else {
            piece("");
        }
        return;
    case State::Open:
        pass(c);
        if (c == '!') {
            m_bang.clear();
            m_state = State::Bang;
        } else if (c == '?') {
            begin(State::Instruction);
        } else {
            begin(State::Name);
            m_run = c == '/' ? 0 : 1;
        }
        return;
    case State::Bang: {
        m_bang.append(c);
        pass(c);
        const QByteArrayView comment("--");
        const QByteArrayView cdata("[CDATA[");
        if (m_bang == comment) {
            begin(State::Comment);
        } else if (m_bang == cdata) {
            begin(State::CData);
        } else if (!comment.startsWith(m_bang) && !cdata.startsWith(m_bang)) {
            begin(State::Declaration);
            m_subset = 0;
            m_quote = 0;
            if (c == '>')
                begin(State::Text);
        }
        return;
    }
    case State::Name:
    case State::AttributeName:
        if (isBlank(c) || c == '/' || c == '=') {
            m_state = State::Tag;
        } else if (c == '>') {
            begin(State::Text);
        } else if (c == '"' || c == '\'') {
            m_quote = c;
            begin(State::Value);
        } else if (++m_run > m_most) {
            stop();
            return;
        }
        break;
    case State::Tag:
        if (c == '>') {
            begin(State::Text);
        } else if (c == '"' || c == '\'') {
            m_quote = c;
            begin(State::Value);
        } else if (!isBlank(c) && c != '/' && c != '=') {
            begin(State::AttributeName);
            m_run = 1;
        }
        break;
    case State::Value:
        if (c == m_quote) {
            begin(State::Tag);
            break;
        }
        piece("\xE2\x80\xA6"); // …
        if (m_passedInTag > kPiecesInTag * m_most)
            stop();
        return;
    case State::Comment:
    case State::CData:
    case State::Instruction: {
        const bool ends = c == '>'
            && (m_state == State::Comment       ? m_last[0] == '-' && m_last[1] == '-'
                    : m_state == State::CData ? m_last[0] == ']' && m_last[1] == ']'
                                              : m_last[1] == '?');
        if (ends) {
            end(m_state == State::Comment ? "-->" : m_state == State::CData ? "]]>" : "?>");
            return;
        }
        // A blank where the cut is keeps what is left from running into the terminator ("- -->").
        piece(" ");
        m_last[0] = m_last[1];
        m_last[1] = c;
        return;
    }
    case State::Declaration:
        if (m_quote != 0) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '[') {
            ++m_subset;
        } else if (c == ']') {
            m_subset = std::max(0, m_subset - 1);
        } else if (c == '>' && m_subset == 0) {
            pass(c);
            begin(State::Text);
            return;
        }
        if (++m_run > m_most) {
            stop();
            return;
        }
        pass(c);
        return;
    }
    // Between a tag's pieces.
    pass(c);
    if (m_passedInTag > kPiecesInTag * m_most)
        stop();
}
