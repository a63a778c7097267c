/*
 * Joins a weight chart to its range buttons, goal box, summary line and print and save commands,
 * and draws the same content as a page. Records come in as a trend: setTrend takes a fresh one,
 * updateTrend a changed one, and both then rewrite the summary and tell listeners. A long log is
 * shown in two steps, its recent end first and the whole after a paint, with m_notYetWhole marking
 * the wait. The buttons and the summary follow the chart's signals, so the chart alone holds the
 * range in view. Printing and saving share the page layout and the check that keeps pictures off
 * the log.
 */
#include "HistoryChart.h"

#include "BusyCursor.h"
#include "ChartFile.h"
#include "Clock.h"
#include "EventGuard.h"
#include "GoalWeight.h"
#include "GoalWeightBox.h"
#include "HistoryPoints.h"
#include "LogOwnFiles.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "PushButton.h"
#include "SaveDialog.h"
#include "SummaryLabel.h"
#include "TrendSummary.h"
#include "UserSettings.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("体重のグラフ");
const QString kPrint = QStringLiteral("印刷(&P)…");
// 「グラフを」: the records are kept without it; this saves a picture.
const QString kSave = QStringLiteral("グラフを保存(&S)…");
const QString kGoal = QStringLiteral("目標体重");
const QString kNoGoal = QStringLiteral("なし");
const QString kRangeKey = QStringLiteral("history/range");
const QString kSaveFolderKey = QStringLiteral("history/saveFolder");
const QString kSaveTypeKey = QStringLiteral("history/saveType");
const QString kPictureFilter = QStringLiteral("PDF (*.pdf);;PNG (*.png)");

// The rows must stand in the order of the enum's values: onRangeChosen picks its row by
// int(range), while other places search for the range. A key that is changed here no longer
// matches what users have stored, and their chart opens on the default.
const struct {
    WeightChart::Range range;
    QString text;
    QString key; // as kept in the settings
    // The longest each span can be, as July to September has 92 days. 0 has showHistory take the
    // whole log.
    int days; // at most, for the records the first paint needs
} kRanges[] = {
    {WeightChart::Range::Month, QStringLiteral("1か月(&1)"), QStringLiteral("month"), 31},
    {WeightChart::Range::Quarter, QStringLiteral("3か月(&3)"), QStringLiteral("quarter"), 92},
    {WeightChart::Range::Year, QStringLiteral("1年(&Y)"), QStringLiteral("year"), 366},
    {WeightChart::Range::All, QStringLiteral("全期間(&W)"), QStringLiteral("all"), 0},
};

// A stored key that matches no row, like settings that cannot be opened, gives three months.
WeightChart::Range storedRange(QWidget* owner)
{
    if (const std::unique_ptr<QSettings> settings = UserSettings::open(owner, QString())) {
        const QString key = settings->value(kRangeKey).toString();
        for (const auto& r : kRanges) {
            if (r.key == key)
                return r.range;
        }
    }
    return WeightChart::Range::Quarter;
}

bool isPng(const QString& path)
{
    return path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
}

} // namespace

HistoryChart::HistoryChart(QWidget* parent)
    : QWidget(parent)
    , m_chart(new WeightChart(this))
    , m_summary(new SummaryLabel(this))
    , m_goal(new GoalWeightBox(this))
    , m_print(new PushButton(kPrint, this))
    , m_save(new PushButton(kSave, this))
{
    auto* bar = new QHBoxLayout;
    for (const auto& r : kRanges) {
        auto* button = new PushButton(r.text, this);
        // Checked while its range is shown: seen, and told by a screen reader.
        button->setCheckable(true);
        m_ranges[int(r.range)] = button;
        bar->addWidget(button);
        // Connected to clicked, not toggled: updateRangeButtons sets the check marks from code,
        // which emits toggled but not clicked, so following the chart never chooses and stores a
        // range.
        connect(button, &QPushButton::clicked, this, [this, range = r.range] { onRangeChosen(range); });
    }
    bar->addStretch();

    auto* goalLabel = new QLabel(kGoal, this);
    goalLabel->setBuddy(m_goal);
    m_goal->setAccessibleName(kGoal);
    m_goal->setRange(0, GoalWeight::kMaxKg);
    m_goal->setDecimals(1);
    m_goal->setSingleStep(0.5);
    m_goal->setSuffix(QStringLiteral(" kg"));
    m_goal->setSpecialValueText(kNoGoal); // 0: no goal
    // The value is reported when the entry is finished, not at each key: typing 65 would otherwise
    // store and draw a goal of 6 kg on the way.
    m_goal->setKeyboardTracking(false);
    const std::optional<double> goal = GoalWeight::load(this);
    m_goalFromKg = GoalWeight::loadFrom(this);
    // Set before valueChanged is connected below. Otherwise loading a goal would run
    // onGoalChanged, which stores it again and, with no records here yet, drops the side it is
    // approached from.
    m_goal->setValue(goal.value_or(0));
    bar->addWidget(goalLabel);
    bar->addWidget(m_goal);
    for (QPushButton* b : {m_print, m_save}) {
        // In a dialog, an auto-default button can be pressed by Enter typed in another field, such
        // as the goal box.
        b->setAutoDefault(false);
        bar->addWidget(b);
    }

    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(m_chart, 1);
    layout->addWidget(m_summary);

    // Needs the buttons created above, as focusOrder reads them from m_ranges. The pairs overlap
    // by one widget, which links them into a single chain.
    const QList<QWidget*> order = focusOrder();
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_chart, &WeightChart::activeRangeChanged, this, &HistoryChart::updateRangeButtons);
    // The change since the first record in view and the figures of the view
    // follow the range buttons, the wheel and the keys.
    connect(m_chart, &WeightChart::windowChanged, this, &HistoryChart::updateSummary);
    // Comes after the two connections above, so that what the chart reports while taking the range
    // already reaches the buttons and the summary.
    m_chart->showRange(storedRange(this));
    m_chart->setGoal(goal);
    connect(m_goal, &QDoubleSpinBox::valueChanged, this, &HistoryChart::onGoalChanged);
    connect(m_print, &QPushButton::clicked, this, &HistoryChart::onPrint);
    connect(m_save, &QPushButton::clicked, this, &HistoryChart::onSave);
    connect(m_chart, &WeightChart::pointClicked, this, &HistoryChart::pointClicked);
    // Lets eventFilter see the chart's paints, which start the reading of the older rows.
    m_chart->installEventFilter(this);
    updateSummary();
    updateRangeButtons();
}

void HistoryChart::setPoints(const QList<WeightPoint>& points)
{
    setTrend(WeightTrend(points));
}

void HistoryChart::updatePoints(const QList<WeightPoint>& points)
{
    updateTrend(WeightTrend(points));
}

void HistoryChart::setTrend(WeightTrend trend)
{
    // m_notYetWhole is left alone here: showHistory sets it just before calling this, and clearing
    // it would leave the older rows unread.
    m_chart->setTrend(std::move(trend));
    updateSummary();
    emit trendChanged();
}

void HistoryChart::updateTrend(WeightTrend trend)
{
    // Cleared before the signal below, so that listeners asking holdsWholeLog get true. Reads
    // still queued by earlier paints then find nothing to do.
    m_notYetWhole = nullptr;
    m_chart->updateTrend(std::move(trend));
    updateSummary();
    emit trendChanged();
}

void HistoryChart::showHistory(const LogHistory& history, bool inDateOrder)
{
    m_logPath = history.path();
    // The range shown and a year before it: 0.9^365 of what came earlier is
    // left in the trend, far below the 0.1 kg shown. The whole log for all of it.
    int days = 0;
    for (const auto& r : kRanges) {
        if (r.range == m_chart->chosenRange())
            days = r.days;
    }
    // The index of the first row to take. For three months it is sought 92 + 365 = 457 days back;
    // 0 means that every row is taken at once.
    const qsizetype recent = days > 0 ? RecentRowsStart(history, days + 365, inDateOrder) : 0;
    // The pointer is kept, not a copy, so history must stay alive until the second read. It is set
    // before setTrend, whose signal may lead listeners to ask whether the whole log is held.
    m_notYetWhole = recent > 0 ? &history : nullptr;
    setTrend(HistoryTrend(history, recent));
}

bool HistoryChart::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chart && event->type() == QEvent::Paint && m_notYetWhole) {
        // Queued: this paint goes to the screen first.
        QTimer::singleShot(0, this, [this] {
            // Looked at again when the timer fires: several paints may each have queued a read,
            // and the first to run clears the pointer for the rest.
            if (const LogHistory* history = m_notYetWhole)
                updateTrend(HistoryTrend(*history));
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

void HistoryChart::onRangeChosen(WeightChart::Range range)
{
    m_chart->showRange(range);
    if (const std::unique_ptr<QSettings> settings = UserSettings::open(this, m_logPath)) {
        // Only a choice made by button is stored. Moving the view by wheel or keys does not pass
        // through here.
        settings->setValue(kRangeKey, kRanges[int(range)].key);
        UserSettings::sync(*settings, this);
    }
}

void HistoryChart::updateRangeButtons()
{
    // Empty when the view matches none of the ranges. An empty optional equals no range, so all
    // four buttons are then unchecked.
    const std::optional<WeightChart::Range> active = m_chart->activeRange();
    for (const auto& r : kRanges)
        m_ranges[int(r.range)]->setChecked(active == r.range);
}

void HistoryChart::onGoalChanged(double kg)
{
    const std::optional<double> goal = kg > 0 ? std::optional<double>(kg) : std::nullopt;
    // The side the goal is approached from is where the trend stands now.
    const WeightTrend& trend = m_chart->trend();
    // With the trend's last day at 70.2 kg and a new goal of 65, 70.2 is kept: the goal is
    // approached from above. Changing the goal again takes the side anew.
    m_goalFromKg = goal && !trend.isEmpty() ? std::optional<double>(trend.days().constLast().trendKg) : std::nullopt;
    // A goal that cannot be kept is told, and still drawn for now.
    GoalWeight::store(goal, m_logPath, this, m_goalFromKg);
    m_chart->setGoal(goal);
    updateSummary();
}

QString HistoryChart::summaryText() const
{
    return m_summary->summary();
}

void HistoryChart::updateSummary()
{
    std::optional<TrendSummary::Goal> goal;
    if (m_goal->value() > 0)
        goal = TrendSummary::Goal{m_goal->value(), m_goalFromKg};
    const TrendSummary::View view{m_chart->firstShownDate(), m_chart->lastShownDate()};
    const QString summary = TrendSummary::of(m_chart->trend(), goal, Clock::now().date(), view).text();
    // The window signal can come many times during one movement. An equal text is not set again,
    // which spares the label and screen readers needless updates.
    if (summary == m_summary->summary())
        return;
    m_summary->setSummary(summary);
    m_chart->setAccessibleDescription(summary);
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
    drawPage(painter, page.pageLayout().paintRectPixels(page.logicalDpiY()).size());
    painter.end();
}

namespace {

// Measured in one place for pageSize and drawPage, so that the height asked for and the height
// used follow the same rules.
struct PageParts {
    QFont headingFont;
    int headingHeight = 0;
    QString summary; // in lines that fit the page
    int summaryHeight = 0;
};

PageParts pagePartsOf(const QFont& font, const QString& summary, int width, QPaintDevice* device)
{
    PageParts parts;
    parts.headingFont = font;
    // QFontInfo gives a size in points even for a font set in pixels, for which QFont itself
    // returns -1.
    parts.headingFont.setPointSizeF(QFontInfo(font).pointSizeF() * 1.4);
    const QFontMetrics headingMetrics(parts.headingFont, device);
    const QFontMetrics metrics(font, device);
    parts.headingHeight = headingMetrics.height() * 2;
    parts.summary = SummaryLabel::linesOf(summary, metrics, width);
    // Two lines hold one line break, so this gives three line heights: the text and one spare, out
    // of which drawPage takes the gap under the chart.
    parts.summaryHeight = int(parts.summary.count(u'\n') + 2) * metrics.lineSpacing();
    return parts;
}

} // namespace

QSize HistoryChart::pageSize() const
{
    const int width = m_chart->width();
    const PageParts parts = pagePartsOf(font(), summaryText(), width, nullptr);
    // drawPage subtracts the same two heights again, so the chart keeps its height on screen where
    // the device measures fonts as the screen does.
    return {width, parts.headingHeight + m_chart->height() + parts.summaryHeight};
}

void HistoryChart::drawPage(QCPPainter& painter, const QSize& area)
{
    const PageParts parts = pagePartsOf(font(), summaryText(), area.width(), painter.device());
    // The chart takes what the texts leave: 700 pixels less 40 for the heading and 60 for the
    // summary give it 600. It never gets less than 100.
    const int chartHeight = qMax(100, area.height() - parts.headingHeight - parts.summaryHeight);
    const QFontMetrics metrics(font(), painter.device());

    // Dark on white, as on paper, whatever the screen's colours.
    painter.setPen(Qt::black);
    painter.setFont(parts.headingFont);
    painter.drawText(QRect(0, 0, area.width(), parts.headingHeight), Qt::AlignLeft | Qt::AlignVCenter, pageHeading());
    painter.save();
    painter.translate(0, parts.headingHeight);
    // This mode makes DotGraph draw circles instead of copying its pixmaps, which would look
    // coarse when a page is enlarged.
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    m_chart->drawOn(&painter, area.width(), chartHeight);
    // Takes back the shift, since the summary below is placed from the top of the page.
    painter.restore();
    painter.setPen(Qt::black);
    painter.setFont(font());
    painter.drawText(QRect(0, parts.headingHeight + chartHeight + metrics.height() / 2, area.width(), parts.summaryHeight),
                     Qt::AlignTop | Qt::AlignLeft, parts.summary);
}

QString HistoryChart::refusalOf(const QString& target) const
{
    const QString name = QFileInfo(target).fileName();
    // The log and its temporary file each have their own message. An empty result means the target
    // may be written, and both callers test for that.
    switch (LogOwnFiles::of(m_logPath, target)) {
    case LogOwnFiles::Kind::Log: return kOntoTheLog.arg(name, QDir::toNativeSeparators(m_logPath));
    case LogOwnFiles::Kind::Temporary: return kOntoItsTemporary.arg(name);
    case LogOwnFiles::Kind::None: break;
    }
    return QString();
}

void HistoryChart::onPrint()
{
    EventGuard::run(this, [this] {
        PrintDialog::print(
            this, kTitle,
            [this](QPagedPaintDevice& page) {
                const BusyCursor busy;
                paintPage(page);
            },
            [this](const QString& file) {
                // PrintDialog asks this before it renders, when the output goes to a file.
                // Returning false ends the print with nothing drawn, unlike saving, which asks for
                // another name.
                const QString refusal = refusalOf(file);
                if (!refusal.isEmpty())
                    MessageBox::showApp(this, refusal, MessageBox::Icon::Warning);
                return refusal.isEmpty();
            });
    });
}

void HistoryChart::onSave()
{
    EventGuard::run(this, [this] {
        // Where the last picture went, as the type it was; the first one in
        // the user's pictures or documents.
        const std::unique_ptr<QSettings> settings = UserSettings::open(this, m_logPath);
        // Anything but a stored "png" gives PDF, also on first use or without settings.
        const QString suffix =
            settings && settings->value(kSaveTypeKey).toString() == QStringLiteral("png") ? QStringLiteral("png")
                                                                                         : QStringLiteral("pdf");
        QString folder = settings ? settings->value(kSaveFolderKey).toString() : QString();
        // A remembered folder may since have been removed or unplugged. The standard folder is
        // tried next, and the home folder if that is not there either.
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
            folder = QStandardPaths::writableLocation(suffix == QStringLiteral("png") ? QStandardPaths::PicturesLocation
                                                                                    : QStandardPaths::DocumentsLocation);
        }
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            folder = QDir::homePath();
        QString suggested = QDir(folder).filePath(kTitle);
        // Runs until a picture has been handed to the writer or the dialog is cancelled. A refused
        // name brings the dialog back.
        for (;;) {
            const QString path = SaveDialog::getSaveFileName(this, suggested, kPictureFilter, suffix);
            if (path.isEmpty())
                return;
            // Only a picture is written, and never onto the log: a name of
            // another kind is refused rather than overwritten with one.
            QString refusal = refusalOf(path);
            if (refusal.isEmpty() && !path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) && !isPng(path))
                refusal = kNotAPictureName;
            if (refusal.isEmpty()) {
                {
                    const BusyCursor busy;
                    ChartFile::write(*this, path);
                }
                if (settings) {
                    // Reached only with an accepted name, so a refused or cancelled choice does
                    // not change where the next dialog opens.
                    settings->setValue(kSaveFolderKey, QFileInfo(path).absolutePath());
                    settings->setValue(kSaveTypeKey, isPng(path) ? QStringLiteral("png") : QStringLiteral("pdf"));
                    UserSettings::sync(*settings, this);
                }
                return;
            }
            MessageBox::showApp(this, refusal, MessageBox::Icon::Warning);
            // Back to the dialog with what was typed, to be put right.
            suggested = path;
        }
    });
}
