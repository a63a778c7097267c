#pragma once

#include <QLabel>

// The summary under the chart, broken into lines only between its parts
// (which are parted by ideographic spaces), or before the bracket of a part
// too long for a line. A label's own word wrap breaks Japanese between any
// two characters, 「2028年8|月ごろ」 too; the lines are worked out here from
// the width instead, which also keeps the text as short to lay out as it is.
// A screen reader reads the summary as one line.
class SummaryLabel : public QLabel
{
public:
    explicit SummaryLabel(QWidget* parent = nullptr);

    void setSummary(const QString& summary);
    const QString& summary() const { return m_summary; }

    // summary in lines of at most width pixels of metrics, where its parts allow.
    static QString linesOf(const QString& summary, const QFontMetricsF& metrics, int width);

    // A part of the summary, or its bracket, and its width.
    struct Piece {
        QString text;
        bool startsPart = true; // else it continues the part before: its bracket
        double width = 0;
    };

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QList<Piece> piecesOf(const QString& summary, const QFontMetricsF& metrics);
    static QString linesOf(const QList<Piece>& pieces, double breakWidth, int width);
    // The pieces of the summary in the label's font, measured once for both.
    const QList<Piece>& pieces() const;
    QString linesFor(int width) const;

    QString m_summary;
    mutable QList<Piece> m_pieces;
    mutable QFont m_piecesFont;
    mutable double m_breakWidth = 0;
    mutable bool m_piecesValid = false;
};
