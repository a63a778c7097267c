/*
 * Lays the summary out by hand: it is cut into measured pieces, the pieces are joined greedily
 * into lines, and the label is given the result with newlines in it. Setting a summary drops the
 * cached pieces; whichever size query or wrapping comes next measures them again through pieces().
 * heightForWidth() counts the lines of the same wrapping that setSummary() and resizeEvent() show,
 * so the height asked for fits the text.
 */
#include "SummaryLabel.h"

#include <QResizeEvent>

#include <cmath>

namespace {

constexpr QChar kPartBreak(0x3000);

} // namespace

// The summary's parts, each split again before its bracket, measured once.
QList<SummaryLabel::Piece> SummaryLabel::piecesOf(const QString& summary, const QFontMetricsF& metrics)
{
    QList<Piece> pieces;
    for (const QString& part : summary.split(kPartBreak)) {
        const qsizetype bracket = part.indexOf(u'（');
        // Above 0, not from 0: a part that begins with its bracket stays whole instead of leaving
        // an empty piece before it.
        if (bracket > 0) {
            pieces.append({part.left(bracket), true, metrics.horizontalAdvance(part.left(bracket))});
            pieces.append({part.mid(bracket), false, metrics.horizontalAdvance(part.mid(bracket))});
        } else {
            pieces.append({part, true, metrics.horizontalAdvance(part)});
        }
    }
    return pieces;
}

namespace {

int marginsOf(const QLabel& label)
{
    const QMargins m = label.contentsMargins();
    return 2 * label.margin() + m.left() + m.right();
}

} // namespace

SummaryLabel::SummaryLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString SummaryLabel::linesOf(const QString& summary, const QFontMetricsF& metrics, int width)
{
    return linesOf(piecesOf(summary, metrics), metrics.horizontalAdvance(kPartBreak), width);
}

QString SummaryLabel::linesOf(const QList<Piece>& pieces, double breakWidth, int width)
{
    // By the widths of the pieces, each measured once: measuring every longer
    // line anew shaped the whole summary again and again at each layout.
    // A pixel is kept for what joining them may add.
    const double room = width - 1;
    QStringList lines;
    QString line;
    double lineWidth = 0;
    for (const Piece& piece : pieces) {
        // The first piece is taken whatever its width, or an empty line would come out on top. A
        // later piece wider than the room likewise gets a line to itself and overflows it.
        if (line.isEmpty() && lines.isEmpty()) {
            line = piece.text;
            lineWidth = piece.width;
            continue;
        }
        const double longer = lineWidth + (piece.startsPart ? breakWidth : 0) + piece.width;
        // With room 100 and a break of 10, pieces of 40, 30 (a bracket) and 25 give 70, then 105:
        // the third starts a new line. The break is added only when joining, so no line begins or
        // ends with one.
        if (longer <= room) {
            line += (piece.startsPart ? QString(kPartBreak) : QString()) + piece.text;
            lineWidth = longer;
        } else {
            lines << line;
            line = piece.text;
            lineWidth = piece.width;
        }
    }
    lines << line;
    return lines.join(u'\n');
}

const QList<SummaryLabel::Piece>& SummaryLabel::pieces() const
{
    // A font change is noticed here by comparison, and the break's width is measured again along
    // with the pieces.
    if (m_piecesFont != font() || !m_piecesValid) {
        m_piecesFont = font();
        const QFontMetricsF metrics(font());
        m_pieces = piecesOf(m_summary, metrics);
        m_breakWidth = metrics.horizontalAdvance(kPartBreak);
        m_piecesValid = true;
    }
    return m_pieces;
}

QString SummaryLabel::linesFor(int width) const
{
    // Comes first because pieces() also brings m_breakWidth up to date.
    const QList<Piece>& measured = pieces();
    return linesOf(measured, m_breakWidth, width - marginsOf(*this));
}

void SummaryLabel::setSummary(const QString& summary)
{
    m_summary = summary;
    m_piecesValid = false;
    setAccessibleName(summary);
    setText(linesFor(width()));
    updateGeometry();
}

int SummaryLabel::heightForWidth(int width) const
{
    // An empty summary still splits into one empty piece, so it counts as one line.
    const int lines = int(linesFor(width).count(u'\n')) + 1;
    const QMargins m = contentsMargins();
    return lines * fontMetrics().lineSpacing() + 2 * margin() + m.top() + m.bottom();
}

QSize SummaryLabel::sizeHint() const
{
    // All on one line, where the width allows.
    double all = 0;
    for (const Piece& piece : pieces())
        all += piece.width + (piece.startsPart ? m_breakWidth : 0);
    // The extra pixel is the one linesOf() holds back: a sum of 200.3 asks for 202 plus margins,
    // which leaves a room of 201.
    return {int(std::ceil(all)) + 1 + marginsOf(*this), heightForWidth(QWIDGETSIZE_MAX)};
}

QSize SummaryLabel::minimumSizeHint() const
{
    // As narrow as its widest piece.
    double widest = 0;
    for (const Piece& piece : pieces())
        widest = std::max(widest, piece.width);
    return {int(std::ceil(widest)) + 1 + marginsOf(*this), fontMetrics().lineSpacing()};
}

void SummaryLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const QString lines = linesFor(event->size().width());
    // Setting a label's text can start another layout, so unchanged lines are left alone.
    if (lines != text())
        setText(lines);
}
