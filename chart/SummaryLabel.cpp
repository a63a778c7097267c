#include "SummaryLabel.h"

#include <QResizeEvent>

namespace {

constexpr QChar kPartBreak(0x3000);

struct Piece {
    QString text;
    bool startsPart = true; // else it continues the part before: its bracket
};

// The summary's parts, each split again before its bracket.
QList<Piece> piecesOf(const QString& summary)
{
    QList<Piece> pieces;
    for (const QString& part : summary.split(kPartBreak)) {
        const qsizetype bracket = part.indexOf(u'（');
        if (bracket > 0) {
            pieces.append({part.left(bracket), true});
            pieces.append({part.mid(bracket), false});
        } else {
            pieces.append({part, true});
        }
    }
    return pieces;
}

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

QString SummaryLabel::linesOf(const QString& summary, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const Piece& piece : piecesOf(summary)) {
        if (line.isEmpty() && lines.isEmpty()) {
            line = piece.text;
            continue;
        }
        const QString longer = line + (piece.startsPart ? QString(kPartBreak) : QString()) + piece.text;
        if (metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines << line;
            line = piece.text;
        }
    }
    lines << line;
    return lines.join(u'\n');
}

QString SummaryLabel::linesFor(int width) const
{
    return linesOf(m_summary, fontMetrics(), width - marginsOf(*this));
}

void SummaryLabel::setSummary(const QString& summary)
{
    m_summary = summary;
    setAccessibleName(summary);
    setText(linesFor(width()));
    updateGeometry();
}

int SummaryLabel::heightForWidth(int width) const
{
    const int lines = int(linesFor(width).count(u'\n')) + 1;
    const QMargins m = contentsMargins();
    return lines * fontMetrics().lineSpacing() + 2 * margin() + m.top() + m.bottom();
}

QSize SummaryLabel::sizeHint() const
{
    // All on one line, where the width allows.
    return {fontMetrics().horizontalAdvance(m_summary) + marginsOf(*this), heightForWidth(QWIDGETSIZE_MAX)};
}

QSize SummaryLabel::minimumSizeHint() const
{
    // As narrow as its widest piece.
    int widest = 0;
    for (const Piece& piece : piecesOf(m_summary))
        widest = std::max(widest, fontMetrics().horizontalAdvance(piece.text));
    return {widest + marginsOf(*this), fontMetrics().lineSpacing()};
}

void SummaryLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    const QString lines = linesFor(event->size().width());
    if (lines != text())
        setText(lines);
}
