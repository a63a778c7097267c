/*
 * Surrounds a WeightChart with range buttons, a goal box, print and save, and a summary in words
 * below. New points go to the chart as a fresh WeightTrend, after which the summary is written
 * again. showHistory() loads only recent rows and remembers the log in m_notYetWhole; the chart's
 * next paint then queues the load of all rows, so the log has to stay alive until that is done.
 * Printing borrows the on-screen chart, lays it out for the page and then has it replotted.
 */
#include "HistoryChart.h"

#include "BusyCursor.h"
#include "ChartFile.h"
#include "Clock.h"
#include "EventGuard.h"
#include "MessageBox.h"
#include "GoalWeight.h"
#include "GoalWeightBox.h"
#include "HistoryPoints.h"
#include "PrintDialog.h"
#include "SaveDialog.h"
#include "TrendSummary.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shared by the page heading, the print call and the suggested file name, so a change here shows
// in all three.
const QString kTitle = QStringLiteral("体重のグラフ");

} // namespace

HistoryChart::HistoryChart(QWidget* parent)
    : QWidget(parent)
    , m_chart(new WeightChart(this))
    , m_summary(new QLabel(this))
    , m_goal(new GoalWeightBox(this))
    , m_print(new QPushButton(QStringLiteral("印刷…"), this))
    , m_save(new QPushButton(QStringLiteral("保存…"), this))
{
    auto* bar = new QHBoxLayout;
    const struct {
        WeightChart::Range range;
        QString text;
    } ranges[] = {
        {WeightChart::Range::Month, QStringLiteral("1か月")},
        {WeightChart::Range::Quarter, QStringLiteral("3か月")},
        {WeightChart::Range::Year, QStringLiteral("1年")},
        {WeightChart::Range::All, QStringLiteral("全期間")},
    };
    for (const auto& r : ranges) {
        auto* button = new QPushButton(r.text, this);
        // In a dialog an auto-default button can be pressed by Enter typed in another field, such
        // as the goal box.
        button->setAutoDefault(false);
        // The enum's value is the index, and focusOrder() reads indexes 0 to 3, so the four ranges
        // have to keep those numbers.
        m_ranges[int(r.range)] = button;
        bar->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, range = r.range] { m_chart->showRange(range); });
    }
    bar->addStretch();

    auto* goalLabel = new QLabel(QStringLiteral("目標体重"), this);
    goalLabel->setBuddy(m_goal);
    m_goal->setAccessibleName(QStringLiteral("目標体重"));
    // The minimum has to be 0: a spin box shows its special text only at its minimum.
    m_goal->setRange(0, GoalWeight::kMaxKg);
    m_goal->setDecimals(1);
    m_goal->setSingleStep(0.5);
    m_goal->setSuffix(QStringLiteral(" kg"));
    m_goal->setSpecialValueText(QStringLiteral("なし")); // 0: no goal
    // Without tracking, typing 65 does not report 6 on the way, which would be stored as a goal.
    m_goal->setKeyboardTracking(false);
    const std::optional<double> goal = GoalWeight::load(this);
    // Set before valueChanged is connected, so that loading a goal does not store it again; the
    // chart is given it separately below.
    m_goal->setValue(goal.value_or(0));
    bar->addWidget(goalLabel);
    bar->addWidget(m_goal);
    for (QPushButton* b : {m_print, m_save}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }

    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_summary);

    // setTabOrder() links two widgets at a time, so the chain is built from the first pair to the
    // last.
    const QList<QWidget*> order = focusOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    m_chart->setGoal(goal);
    connect(m_goal, &QDoubleSpinBox::valueChanged, this, &HistoryChart::onGoalChanged);
    connect(m_print, &QPushButton::clicked, this, &HistoryChart::onPrint);
    connect(m_save, &QPushButton::clicked, this, &HistoryChart::onSave);
    connect(m_chart, &WeightChart::pointClicked, this, &HistoryChart::pointClicked);
    // Lets eventFilter() see the chart's paints, which start the load of the whole log.
    m_chart->installEventFilter(this);
    updateSummary();
}

void HistoryChart::setPoints(QList<WeightPoint> points)
{
    m_chart->setTrend(WeightTrend(std::move(points)));
    updateSummary();
}

// Exchanges the points under an unchanged view: range and mark are read before setPoints() and put
// back after it. The row number is reused as it is, so it has to mean the same row in the new
// points.
void HistoryChart::updatePoints(QList<WeightPoint> points)
{
    const QCPRange shown = m_chart->xAxis->range();
    const qsizetype marked = m_chart->markedRow();
    // Cleared so that further timers already queued by other paints find nothing left to load.
    m_notYetWhole = nullptr;
    setPoints(std::move(points));
    m_chart->xAxis->setRange(shown);
    if (marked >= 0)
        m_chart->markRow(marked);
}

void HistoryChart::showHistory(const LogHistory& history)
{
    // Three months shown and a year before them: 0.9^365 of what came earlier
    // is left in the trend, far below the 0.1 kg shown.
    constexpr int kSettledDays = 92 + 365;
    const qsizetype recent = RecentRowsStart(history, kSettledDays);
    setPoints(HistoryPoints(history, recent));
    // Points from row 0 on are already the whole log, and no second load is needed. Otherwise the
    // address is kept, not a copy.
    m_notYetWhole = recent > 0 ? &history : nullptr;
}

bool HistoryChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chart && event->type() == QEvent::Paint && m_notYetWhole) {
        // Queued: this paint goes to the screen first.
        QTimer::singleShot(0, this, [this] {
            // Read when the timer fires, not when it was queued: an earlier timer or a call of
            // updatePoints() may have cleared it by then.
            if (const LogHistory* history = m_notYetWhole)
                updatePoints(HistoryPoints(*history));
        });
    }
    return QWidget::eventFilter(watched, event);
}

QList<QWidget*> HistoryChart::focusOrder() const
{
    return {m_ranges[0], m_ranges[1], m_ranges[2], m_ranges[3], m_goal, m_print, m_save, m_chart};
}

QPushButton* HistoryChart::rangeButton(WeightChart::Range range) const
{
    return m_ranges[int(range)];
}

void HistoryChart::markRow(qsizetype row)
{
    m_chart->markRow(row);
}

void HistoryChart::onGoalChanged(double kg)
{
    // The box has no empty state, so its 0 is turned into a missing value here.
    const std::optional<double> goal = kg > 0 ? std::optional<double>(kg) : std::nullopt;
    // A goal that cannot be kept is told, and still drawn for now.
    GoalWeight::store(goal, this);
    m_chart->setGoal(goal);
    updateSummary();
}

// Has to run after the chart has its new trend, which it reads. The goal comes from the box rather
// than from the settings, so one that could not be stored still counts in the text.
void HistoryChart::updateSummary()
{
    const std::optional<double> goal = m_goal->value() > 0 ? std::optional<double>(m_goal->value()) : std::nullopt;
    const QString text = TrendSummary::of(m_chart->trend(), goal, Clock::now().date()).text();
    m_summary->setText(text);
    // The drawing says nothing to a screen reader; this gives it the same words as the label.
    m_chart->setAccessibleDescription(text);
}

QString HistoryChart::pageHeading() const
{
    return QStringLiteral("%1　%2〜%3")
        .arg(kTitle, m_chart->firstShownDate().toString(u"yyyy/MM/dd"),
             m_chart->lastShownDate().toString(u"yyyy/MM/dd"));
}

void HistoryChart::paintPage(QPagedPaintDevice& page)
{
    // Laid out in the page's own pixels. The print dialog asks for screen
    // resolution, so the chart's fonts keep the proportions they have on screen;
    // lines and text stay vectors.
    QCPPainter painter(&page);
    // Only the size is passed on, since a page's painter normally has its origin inside the
    // margins already.
    drawPage(painter, page.pageLayout().paintRectPixels(page.logicalDpiY()).size());
    painter.end();
    // Drawing at the page's size moved the chart's layout: put it back on screen.
    m_chart->replot(QCustomPlot::rpQueuedReplot);
}

// Stacks heading, chart and summary. The texts are measured first and the chart takes what is
// left: of a height of 1000, with 60 for the heading and 90 for the summary, it gets 850.
void HistoryChart::drawPage(QCPPainter& painter, const QSize& area)
{
    QFont headingFont = font();
    // QFontInfo gives a size in points even for a font set in pixels, where the font's own
    // pointSizeF() is -1.
    headingFont.setPointSizeF(QFontInfo(font()).pointSizeF() * 1.4);
    // Measured for the painter's device, so that the heights match the text as it will be drawn
    // there.
    const QFontMetrics headingMetrics(headingFont, painter.device());
    const QFontMetrics metrics(font(), painter.device());
    const int headingHeight = headingMetrics.height() * 2;
    const QRect summaryRect =
        metrics.boundingRect(QRect(0, 0, area.width(), area.height()), Qt::TextWordWrap, summaryText());
    // The extra line of height makes room for the half line left between chart and summary.
    const int summaryHeight = summaryRect.height() + metrics.height();
    const int chartHeight = qMax(100, area.height() - headingHeight - summaryHeight);

    painter.setFont(headingFont);
    painter.drawText(QRect(0, 0, area.width(), headingHeight), Qt::AlignLeft | Qt::AlignVCenter, pageHeading());
    // Brackets the shift below the heading, so that the summary is again placed from the top of
    // the page.
    painter.save();
    painter.translate(0, headingHeight);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    m_chart->drawOn(&painter, area.width(), chartHeight);
    painter.restore();
    painter.setFont(font());
    painter.drawText(QRect(0, headingHeight + chartHeight + metrics.height() / 2, area.width(), summaryHeight),
                     Qt::TextWordWrap | Qt::AlignTop, summaryText());
}

void HistoryChart::onPrint()
{
    EventGuard::run(this, [this] {
        PrintDialog::print(this, kTitle, [this](QPagedPaintDevice& page) {
            // Made inside the callback, so the busy cursor lasts just as long as the drawing.
            const BusyCursor busy;
            paintPage(page);
        });
    });
}

void HistoryChart::onSave()
{
    EventGuard::run(this, [this] {
        const QString path = SaveDialog::getSaveFileName(this, kTitle + QStringLiteral(".pdf"),
                                                   QStringLiteral("PDF (*.pdf);;PNG (*.png)"), QStringLiteral("pdf"));
        if (path.isEmpty())
            return;
        // Only a picture is written: a name of another kind (the log's own, say)
        // is refused rather than overwritten with one.
        if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) &&
            !path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)) {
            MessageBox::showApp(this, kNotAPictureName, MessageBox::Icon::Warning);
            return;
        }
        // Made only after the checks, so that the warning above is shown with the normal cursor.
        const BusyCursor busy;
        // ChartFile writes a PDF for any name that does not end in .png, so the suffix has to be
        // settled before this call.
        ChartFile::write(*m_chart, path);
    });
}
