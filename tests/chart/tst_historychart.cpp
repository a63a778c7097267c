/*
 * Each test drives a real HistoryChart window over a made-up log and compares what it shows,
 * stores or writes with figures worked out by hand. init() fixes the clock and empties the
 * settings, start() or openOnLog() builds the window, and cleanup() takes it down, so a test can
 * change the goal, the range or the time zone without the next one seeing it. Message boxes and
 * file or print dialogs are met by Recorder and Answerer objects, which have to be in scope before
 * the click that opens the dialog.
 */
#include "ChartFile.h"
#include "ChartLegendItem.h"
#include "Clock.h"
#include "GoalWeight.h"
#include "HistoryChart.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "SaveDialog.h"
#include "SummaryLabel.h"
#include "TrendSummary.h"
#include "UserSettings.h"

#include <QAccessible>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QStandardPaths>
#include <QTextLayout>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <ctime>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// The chart part of the history window on the offscreen platform: ranges,
// clicks and marks, the goal kept in the user's settings, printing and saving.

namespace {

// The day of the newest record in the logs made by yearsOf(), losingYear() and daysBack(), and the
// day init() sets the clock to. Dates written out in the tests, such as 2026-09-22 for the start
// of three months, follow from it and have to be changed with it.
const QDate kLast(2026, 12, 21);

// Years of daily records up to kLast, row i being day i, the weight
// wandering around 62 kg; height 170 cm.
QList<WeightPoint> yearsOf(int years)
{
    // Two years give 731 records, from 2024-12-21 to 2026-12-21, both ends included. The two
    // remainders keep the weight between 60.55 kg (0 of 7, 29 of 30) and 63.2 kg (6 of 7, 0 of
    // 30), which is what the checks on the weight axis rest on.
    QList<WeightPoint> points;
    const QDate first = kLast.addYears(-years);
    for (QDate d = first; d <= kLast; d = d.addDays(1)) {
        const qsizetype i = points.size();
        points.append({d, QTime(7, 0), 62 + (i % 7) * 0.2 - (i % 30) * 0.05, 170, i});
    }
    return points;
}

// The log start() and openOnLog() use when given none. It is built anew on each call with the same
// values, so a test can read an expected date or row from a fresh copy instead of from the window
// it is testing.
QList<WeightPoint> twoYears()
{
    return yearsOf(2);
}

// A year of daily records losing from 80 to 70 kg, at 170 cm.
QList<WeightPoint> losingYear()
{
    // 366 records. The first weighs 80 kg and the last 80 - 10 + 0.6 = 70.6 kg, so the log crosses
    // 72.25 kg, a BMI of 25 at 170 cm, and has two weight classes in view over the year.
    QList<WeightPoint> points;
    for (int i = 0; i <= 365; ++i)
        points.append({kLast.addDays(i - 365), QTime(7, 0), 80 - i / 36.5 + (i % 3) * 0.3, 170, i});
    return points;
}

// Records on the days given, counted back from kLast.
QList<WeightPoint> daysBack(std::initializer_list<int> days)
{
    // The days are to be given oldest first, as the rows are numbered in the order given: {20, 10,
    // 0} makes rows 0 to 2 with 64, 63 and 62 kg.
    QList<WeightPoint> points;
    for (const int day : days)
        points.append({kLast.addDays(-day), QTime(7, 0), 62.0 + day * 0.1, 170, qsizetype(points.size())});
    return points;
}

// Up to count bytes from the start of a file, fewer if it is shorter. A file that cannot be opened
// gives an empty array, so a comparison with the expected bytes fails with both values printed. A
// large count serves to read a whole file.
QByteArray head(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(count);
}

// Daily records ending on last, count of them, around 70 kg.
QList<WeightPoint> dailyUpTo(const QDate& last, int count)
{
    // The first record is count - 1 days before last and the final one on last itself: with 500
    // records, i = 499 gives last.addDays(0).
    QList<WeightPoint> points;
    for (int i = 0; i < count; ++i)
        points.append({last.addDays(i - count + 1), QTime(7, 0), 70 - i * 0.01 + (i % 5) * 0.2, 170, i});
    return points;
}

// How many pixels of column x, within rows top to bottom, are near color.
int pixelsNear(const QImage& image, int x, int top, int bottom, const QColor& color)
{
    // Near means that the differences of red, green and blue add up to less than 60, which takes
    // in the slightly mixed pixels of an antialiased line. The column and rows are the image's own
    // pixels; they agree with the chart's coordinates as long as one pixel is one device pixel.
    int count = 0;
    for (int y = top; y <= bottom; ++y) {
        const QColor c = image.pixelColor(x, y);
        if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) + std::abs(c.blue() - color.blue()) < 60)
            ++count;
    }
    return count;
}

} // namespace

Q_DECLARE_METATYPE(WeightChart::Range)

class TestHistoryChart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensOnThreeMonths();
    void rangeButtonsSetTheAxis_data();
    void rangeButtonsSetTheAxis();
    void wheelZoomsTimeOnly();
    void keysZoomAndPan();
    void keyboardFocusIsShown();
    void clickOnDotReportsItsRow();
    void markRowBringsItsDotIntoView();
    void graphsHoldWhatIsAroundTheView();
    void hoverTextOfADot();
    void goalKeptAcrossRestart();
    void goalTypedInEitherWidth_data();
    void goalTypedInEitherWidth();
    void goalThatCannotBeKept_data();
    void goalThatCannotBeKept();
    void summaryIsTheAccessibleDescription();
    void summaryTellsHowOldItIs();
    void saveWritesPdfOrPng_data();
    void saveWritesPdfOrPng();
    void saveRefusesOtherNames();
    void savedChartLeavesOutTheMark();
    void printsOnePage();

    void legendNamesWhatIsDrawn_data();
    void legendNamesWhatIsDrawn();
    void activeRangeIsShown();
    void rangeKeptAcrossRestart();
    void zoomStaysBetweenAWeekAndTheLog();
    void panStaysOnTheRecords_data();
    void panStaysOnTheRecords();
    void markRowStaysOnTheRecords();
    void shortLogFillsTheView_data();
    void shortLogFillsTheView();
    void roomForTheNewestDotsRing_data();
    void roomForTheNewestDotsRing();
    void dateTicksInEveryTimeZone_data();
    void dateTicksInEveryTimeZone();
    void labelsKeepApart_data();
    void labelsKeepApart();
    void summaryWrapsBetweenItsParts();
    void followsThePalette_data();
    void followsThePalette();
    void saveOpensInPicturesOrDocuments();
    void refusedNameComesBack();
    void nothingIsWrittenOntoTheLog_data();
    void nothingIsWrittenOntoTheLog();
    void savedPageIsThePrintedPage();
    void opensOnTheLatestRecord_data();
    void opensOnTheLatestRecord();
    void trendBreaksAcrossAGap_data();
    void trendBreaksAcrossAGap();
    void legendTellsWhatTheTrendIs();
    void summaryFollowsTheView();
    void followsTheWindowsFont_data();
    void followsTheWindowsFont();
    void newestYearIsWritten_data();
    void newestYearIsWritten();

private:
    void start(const QList<WeightPoint>& points = twoYears(), const QSize& size = QSize(900, 520));
    // A chart over a log of points in the order given, as the history window
    // opens it, not yet shown; the log's path.
    QString openOnLog(const QList<WeightPoint>& points = twoYears());
    WeightChart* chart() const { return m_window->chart(); }

    // The settings and the home folder of the whole run. It outlives every test, as the
    // environment variables that point into it are set once.
    QTemporaryDir m_config;
    // TZ as it was before any test changed it; empty when it was not set.
    QByteArray m_zone;
    // The folder, the history read from it and the window showing that history are declared in
    // this order so that they are destroyed in the reverse one, the same as cleanup() follows.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<LogHistory> m_history;
    std::unique_ptr<HistoryChart> m_window;
};

void TestHistoryChart::initTestCase()
{
    // Before the first QSettings: the goal goes into this folder, not the user's.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    // A home of its own, with the folders a desktop has: the save dialog opens in them.
    const QDir home(m_config.filePath(QStringLiteral("home")));
    // mkpath() makes the home folder on the way. Both folders have to exist, as
    // saveOpensInPicturesOrDocuments() tells them apart and looks for each to be offered.
    QVERIFY(home.mkpath(QStringLiteral("Documents")) && home.mkpath(QStringLiteral("Pictures")));
    qputenv("HOME", QFile::encodeName(home.path()));
    m_zone = qgetenv("TZ");
}

// QtTest calls this before every test function and again before each data row, so rows do not see
// each other's goal, range or files.
void TestHistoryChart::init()
{
    // The evening of the latest record's day: the summary's figures are today's.
    Clock::setFixed(QDateTime(kLast, QTime(21, 0)));
    GoalWeight::store(std::nullopt, QString());
    // Each test opens on the chart's own defaults.
    if (const std::unique_ptr<QSettings> settings = UserSettings::open(nullptr, QString())) {
        // The range last chosen is among what goes. Otherwise the year kept by
        // rangeKeptAcrossRestart() would open the next test's chart in place of the three months
        // many of the dates here are counted for.
        settings->clear();
        settings->sync();
    }
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestHistoryChart::cleanup()
{
    // The window goes first, while the history it shows and the files behind that are still there.
    m_window.reset();
    m_history.reset();
    m_dir.reset();
    // An empty TZ is not the same as none: the C library reads it as UTC. A variable that was not
    // set is therefore removed again rather than set to nothing.
    if (m_zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_zone);
    // Makes the C library read TZ again after dateTicksInEveryTimeZone() has changed it.
    tzset();
    GoalWeight::store(std::nullopt, QString());
    GoalWeight::store(std::nullopt, QString());
    Clock::reset();
}

// On return the window has been exposed and painted, so pixel positions, ticks and legend entries
// can be asked for. A test that plays a restart resets m_window before calling this again: the new
// window is built before the assignment lets go of an old one, and the two would overlap.
void TestHistoryChart::start(const QList<WeightPoint>& points, const QSize& size)
{
    m_window = std::make_unique<HistoryChart>();
    m_window->resize(size);
    m_window->setPoints(points);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    chart()->replot();
}

// Three months back from 21 December is 21 September, and the view starts the day after. Its end
// is the midnight that closes the last day, so the window is 91 whole days, 22 September to 22
// December, though the last date shown is the 21st.
void TestHistoryChart::opensOnThreeMonths()
{
    start();
    QCOMPARE(chart()->window().lower, WeightChart::keyOf(QDate(2026, 9, 22)));
    QCOMPARE(chart()->window().upper, WeightChart::keyOf(QDate(2026, 12, 22)));
    QCOMPARE(chart()->firstShownDate(), QDate(2026, 9, 22));
    QCOMPARE(chart()->lastShownDate(), kLast);
    // The weights in view are all on the chart.
    QVERIFY(chart()->yAxis->range().lower < 60.5);
    QVERIFY(chart()->yAxis->range().upper > 63.2);
}

// The spans of a month, a quarter and a year begin the day after the same date that far back, so a
// month ending on 21 December begins on 22 November. The whole log begins on its first record's
// own day, 2024-12-21, with no day added.
void TestHistoryChart::rangeButtonsSetTheAxis_data()
{
    QTest::addColumn<WeightChart::Range>("range");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("first");

    QTest::newRow("month") << WeightChart::Range::Month << u"1か月(&1)"_qs << QDate(2026, 11, 22);
    QTest::newRow("quarter") << WeightChart::Range::Quarter << u"3か月(&3)"_qs << QDate(2026, 9, 22);
    QTest::newRow("year") << WeightChart::Range::Year << u"1年(&Y)"_qs << QDate(2025, 12, 22);
    QTest::newRow("all") << WeightChart::Range::All << u"全期間(&W)"_qs << QDate(2024, 12, 21);
}

void TestHistoryChart::rangeButtonsSetTheAxis()
{
    QFETCH(WeightChart::Range, range);
    QFETCH(QString, text);
    QFETCH(QDate, first);

    start();
    QPushButton* button = m_window->rangeButton(range);
    QCOMPARE(button->text(), text);
    // From another range, so the click has something to change.
    QTest::mouseClick(m_window->rangeButton(range == WeightChart::Range::All ? WeightChart::Range::Month
                                                                               : WeightChart::Range::All),
                      Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    // Keys are seconds, and a date's key is its first moment. The upper end is thus the key of the
    // day after kLast, so that a record late on kLast is still within the window.
    QCOMPARE(chart()->window().lower, WeightChart::keyOf(first));
    QCOMPARE(chart()->window().upper, WeightChart::keyOf(kLast.addDays(1)));
}

void TestHistoryChart::wheelZoomsTimeOnly()
{
    start();
    const QCPRange before = chart()->xAxis->range();
    const QPointF at = chart()->axisRect()->center();
    // An angle of 120 is one notch of an ordinary wheel, turned away from the user. With the
    // pointer over the middle of the plot both ends have to move inwards; zooming about one end
    // would leave that end where it was.
    QWheelEvent wheel(at, chart()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart(), &wheel);
    QVERIFY(chart()->xAxis->range().size() < before.size() * 0.95);
    QVERIFY(chart()->xAxis->range().lower > before.lower);
    QVERIFY(chart()->xAxis->range().upper < before.upper);
}

// Plus shrinks the window to 0.8 of its size about its centre and Minus undoes it, a factor of
// 1.25: 91 days become 72.8 and 91 again. An arrow moves it by a quarter, here 22.75 days. Left
// has to come before Right: the chart opens at the end of the log, where there is nothing further
// right to move to.
void TestHistoryChart::keysZoomAndPan()
{
    start();
    chart()->setFocus();
    const QCPRange before = chart()->window();
    QTest::keyClick(chart(), Qt::Key_Plus);
    QCOMPARE(chart()->window().size(), before.size() * 0.8);
    QCOMPARE(chart()->window().center(), before.center());
    QTest::keyClick(chart(), Qt::Key_Minus);
    QCOMPARE(chart()->window().size(), before.size());
    QTest::keyClick(chart(), Qt::Key_Left);
    QCOMPARE(chart()->window().upper, before.upper - before.size() / 4);
    QTest::keyClick(chart(), Qt::Key_Right);
    QCOMPARE(chart()->window().upper, before.upper);
}

void TestHistoryChart::keyboardFocusIsShown()
{
    start();
    // A widget has the keyboard focus only while its window is the active one, so without this
    // hasFocus() would be false whatever Tab did.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->saveButton()->setFocus();
    // Real Tab presses rather than setFocus() on the chart, so the order of the window's controls
    // is tested too: the chart comes right after the save button.
    QTest::keyClick(m_window->saveButton(), Qt::Key_Tab);
    QVERIFY(chart()->hasFocus());
    // Tabbed to, as the keys that zoom and pan it need: the chart looks focused.
    const QImage with = chart()->grab().toImage();
    const QString focused = m_dir->filePath(QStringLiteral("focused.png"));
    // Written while the chart still has the focus, to be compared with the one written below after
    // the focus has gone back to the button. Between the two nothing but the focus changes.
    ChartFile::write(*m_window, focused);
    QTest::keyClick(chart(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(m_window->saveButton()->hasFocus());
    QVERIFY(chart()->grab().toImage() != with);
    // Only on screen: a saved picture is the same either way.
    const QString unfocused = m_dir->filePath(QStringLiteral("unfocused.png"));
    ChartFile::write(*m_window, unfocused);
    QCOMPARE(QImage(focused), QImage(unfocused));
}

// Follows a click all the way: pixelOf() gives the dot's place, pointAt() finds the index there,
// the click reports the record's row and marks it. The index is 721 of 731, 12 December, well
// inside the three months shown.
void TestHistoryChart::clickOnDotReportsItsRow()
{
    start();
    QSignalSpy clicked(m_window.get(), &HistoryChart::pointClicked);
    const qsizetype index = chart()->trend().points().size() - 10;
    const QPoint at = chart()->pixelOf(index).toPoint();
    QCOMPARE(chart()->pointAt(at), index);
    // A little beside the dot's middle, as a hand would hit it. The daily dots are less than ten
    // pixels apart at this width (900 pixels for 91 days), so two pixels off is still nearest to
    // this one.
    QTest::mouseClick(chart(), Qt::LeftButton, {}, at + QPoint(2, 1));
    QCOMPARE(clicked.size(), 1);
    const qsizetype row = chart()->trend().points()[index].row;
    QCOMPARE(clicked.constFirst().constFirst().value<qsizetype>(), row);
    QCOMPARE(chart()->markedRow(), row);

    // Far from every dot: nothing is reported.
    QTest::mouseClick(chart(), Qt::LeftButton, {}, QPoint(at.x(), chart()->axisRect()->bottom() - 2));
    QCOMPARE(clicked.size(), 1);
}

// Row 100 is 2025-03-31, long before the three months the chart opens on, so the mark has to move
// the view.
void TestHistoryChart::markRowBringsItsDotIntoView()
{
    start();
    const double span = chart()->xAxis->range().size();
    m_window->markRow(100);
    QCOMPARE(chart()->markedRow(), 100);
    const double key = WeightChart::keyOf(twoYears()[100].date, QTime(7, 0));
    QVERIFY(chart()->xAxis->range().contains(key));
    // The view is moved, not widened to reach the dot.
    QCOMPARE(chart()->xAxis->range().size(), span);
    // A row that is not drawn clears the mark.
    m_window->markRow(100000);
    QCOMPARE(chart()->markedRow(), -1);
}

// The graphs are given only a part of a long log, so a place in graph data is not the record's
// index. This looks at both sides of that: how little is held, and that the dot under the pointer
// is still told by its index in the whole log.
void TestHistoryChart::graphsHoldWhatIsAroundTheView()
{
    start();
    const qsizetype records = chart()->trend().points().size();
    // A year back: the dots and the line are held for that time, not for the log.
    const QCPRange window = chart()->window();
    chart()->setWindow(QCPRange(window.lower - 365 * 86400.0, window.upper - 365 * 86400.0));
    // Graph 0 holds the dots and graph 1 the trend's line.
    for (int graph : {0, 1}) {
        const auto data = chart()->graph(graph)->data();
        // Half of the 731 records is 365, while the view is 91 days: there is room for a good
        // margin on each side, but not for the log.
        QVERIFY2(data->size() < records / 2, qPrintable(QString::number(graph)));
        // Beyond both ends of the axis, so that the line runs on to its edges.
        QVERIFY(data->constBegin()->key < chart()->xAxis->range().lower);
        QVERIFY((data->constEnd() - 1)->key > chart()->xAxis->range().upper);
    }
    // A dot found there is told by its index among all the records.
    const double middle = chart()->window().center();
    // The first record at or after the middle of the view. The records are in order of time and
    // reach past the middle, so the search ends within them.
    qsizetype index = 0;
    while (WeightChart::keyOf(chart()->trend().points()[index].date, chart()->trend().points()[index].time) < middle)
        ++index;
    QCOMPARE(chart()->pointAt(chart()->pixelOf(index)), index);
    QSignalSpy clicked(m_window.get(), &HistoryChart::pointClicked);
    QTest::mouseClick(chart(), Qt::LeftButton, {}, chart()->pixelOf(index).toPoint());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.constFirst().constFirst().value<qsizetype>(), chart()->trend().points()[index].row);
    // The whole log in view holds every record again.
    chart()->showRange(WeightChart::Range::All);
    QCOMPARE(chart()->graph(0)->data()->size(), records);
}

void TestHistoryChart::hoverTextOfADot()
{
    start();
    const qsizetype index = chart()->trend().points().size() - 1;
    const QString text = chart()->describePoint(index);
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], u"2026/12/21 07:00"_qs);
    QCOMPARE(lines[1], u"体重 "_qs + TrendSummary::kg(chart()->trend().points()[index].weightKg));
    QVERIFY(lines[2].startsWith(u"BMI 2"_qs));
    QCOMPARE(lines[3], u"移動平均 "_qs + TrendSummary::kg(chart()->trend().days().constLast().trendKg));
}

void TestHistoryChart::goalKeptAcrossRestart()
{
    start();
    // Zero is how the box says there is no goal, shown as なし; it is not a weight of 0 kg.
    QCOMPARE(m_window->goalBox()->value(), 0.0);
    QCOMPARE(m_window->goalBox()->text(), u"なし"_qs);
    m_window->goalBox()->setValue(58.5);
    QVERIFY(m_window->summaryText().contains(u"目標まであと "_qs));
    // Destroying the window is the restart: the next one has to find the goal in the settings, not
    // in anything the old one held.
    m_window.reset();
    QVERIFY(QFile::exists(m_config.filePath(QStringLiteral("brelvik/brelvik.conf"))));

    start();
    QCOMPARE(m_window->goalBox()->value(), 58.5);
    QVERIFY(m_window->summaryText().contains(u"目標まであと "_qs));
    // Back to なし: no goal after the next start either.
    m_window->goalBox()->setValue(0);
    QVERIFY(!m_window->summaryText().contains(u"目標"_qs));
    m_window.reset();
    start();
    QCOMPARE(m_window->goalBox()->value(), 0.0);
}

void TestHistoryChart::goalTypedInEitherWidth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("goal");
    QTest::newRow("ASCII") << u"58.5"_qs << 58.5;
    // A Japanese input method in full-width mode, as in the main dialog's fields.
    QTest::newRow("full-width") << u"５８．５"_qs << 58.5;
    QTest::newRow("full-width, whole") << u"５０"_qs << 50.0;
}

// Types the goal as a user does, over the selected なし, and checks it in three places: the box, the
// stored goal and the summary.
void TestHistoryChart::goalTypedInEitherWidth()
{
    QFETCH(QString, typed);
    QFETCH(double, goal);
    start();
    QDoubleSpinBox* box = m_window->goalBox();
    box->setFocus();
    box->selectAll();
    // Sent as text without a key, since a full-width digit has no key code. QTest::keyClicks()
    // takes its characters down to Latin-1, where ５ does not exist.
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Return ends the typing, after which the value counts as entered.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->value(), goal);
    QCOMPARE(GoalWeight::load(), std::optional<double>(goal));
    QVERIFY(m_window->summaryText().contains(u"目標まであと "_qs));
}

void TestHistoryChart::goalThatCannotBeKept_data()
{
    QTest::addColumn<bool>("fifo"); // brelvik.conf a FIFO, else the brelvik folder a file
    QTest::newRow("settings file is a FIFO") << true;
    QTest::newRow("settings folder is a file") << false;
}

// Told once, and the window goes on with the goal as typed; a FIFO would
// have blocked the window's opening for good.
void TestHistoryChart::goalThatCannotBeKept()
{
    QFETCH(bool, fifo);
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // Put back on every way out, a failed check included. It runs before cleanup(), so the goal
    // cleared there and the tests after this one are back in the folder of the whole run.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
    const QString broken = m_dir->filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(broken));
    // Asked for only after the variable has changed, as this is the path the message has to name.
    const QString path = UserSettings::filePath();
    if (fifo) {
        QVERIFY(QDir().mkpath(broken + QStringLiteral("/brelvik")));
        // Opening a FIFO for reading waits until somebody opens it for writing, and nobody does
        // here.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkpath(broken));
        // A plain file where the folder should be: brelvik.conf can be neither found nor made
        // below it.
        QVERIFY(QFile(broken + QStringLiteral("/brelvik")).open(QIODevice::WriteOnly));
    }

    MessageBox::Recorder boxes;
    start();
    QCOMPARE(m_window->goalBox()->value(), 0.0);
    // The FIFO is noticed while the settings are read, so the window opens with the message. A
    // folder that is a file reads like settings not written yet, and is noticed only when the
    // first goal is stored.
    QCOMPARE(boxes.shown.size(), fifo ? 1 : 0);
    m_window->goalBox()->setValue(58.5);
    m_window->goalBox()->setValue(59);
    // One box in both cases after two changes of the goal: the FIFO's from the opening, or the one
    // from the first change. The second change adds none.
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, fifo ? UserSettings::notAFileText(path) : UserSettings::notKeptText(path));
    QCOMPARE(boxes.shown[0].icon, MessageBox::Icon::Warning);
    // The distance is to the second goal, 59 kg, from a trend of about 62 kg: the window works
    // with what was typed even though nothing was stored.
    QVERIFY2(m_window->summaryText().contains(u"目標まであと 3.0 kg"_qs), qPrintable(m_window->summaryText()));
    QVERIFY(m_window->isVisible());
}

// The chart is a picture, so a screen reader gets the summary as its description. The two have to
// stay the same through each thing that changes the summary: here a new goal and an emptied log,
// which has a sentence of its own.
void TestHistoryChart::summaryIsTheAccessibleDescription()
{
    start();
    QCOMPARE(chart()->accessibleName(), u"体重のグラフ"_qs);
    QVERIFY(m_window->summaryText().startsWith(u"2026/12/21 現在　移動平均 "_qs));
    QCOMPARE(chart()->accessibleDescription(), m_window->summaryText());
    m_window->goalBox()->setValue(55);
    QCOMPARE(chart()->accessibleDescription(), m_window->summaryText());
    m_window->setPoints({});
    QCOMPARE(chart()->accessibleDescription(), u"記録がありません"_qs);
}

void TestHistoryChart::summaryTellsHowOldItIs()
{
    // Opened again on 1 March: the figures are those of 21 December, and say so.
    Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(8, 0)));
    // The clock is set before the window is built, as the age is worked out with the summary. From
    // 21 December to 1 March is two whole months and some days, told as two months.
    start();
    QVERIFY2(m_window->summaryText().startsWith(u"2026/12/21 現在（2か月前）　移動平均 "_qs),
             qPrintable(m_window->summaryText()));
    QCOMPARE(chart()->accessibleDescription(), m_window->summaryText());
}

// The second name ends in capitals, so the type has to be chosen without regard to case. The magic
// bytes show what was really written: the PDF header, or the eight-byte PNG signature.
void TestHistoryChart::saveWritesPdfOrPng_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");

    QTest::newRow("pdf") << u"グラフ.pdf"_qs << "%PDF-"_qba;
    QTest::newRow("png") << u"グラフ.PNG"_qs << "\x89PNG\r\n\x1a\n"_qba;
}

void TestHistoryChart::saveWritesPdfOrPng()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);

    start();
    const QString path = m_dir->filePath(name);
    SaveDialog::Answerer answer({path});
    QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
    QCOMPARE(answer.requests.size(), 1);
    // The first suggestion has no ending; the type is left to the dialog.
    QCOMPARE(answer.requests[0].suggestedName,
             QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(u"体重のグラフ"_qs));
    QCOMPARE(head(path, magic.size()), magic);
    QVERIFY(QFileInfo(path).size() > 1000);
    // The wait cursor put up for the writing has been taken down again. The same is checked after
    // printing.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// A name ending in neither .pdf nor .png is refused before anything is opened for writing, which
// matters as the name is that of an existing file: its one line has to be there unchanged
// afterwards.
void TestHistoryChart::saveRefusesOtherNames()
{
    start();
    const QString log = m_dir->filePath(QStringLiteral("brelvik.csv"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(",1,2026_12_21,07:00,170,60,20.761\r\n");
    file.close();
    MessageBox::Recorder boxes;
    SaveDialog::Answerer answer({log});
    QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, u"グラフは PDF（.pdf）か PNG（.png）の名前で保存してください。"_qs);
    QCOMPARE(head(log, 100), ",1,2026_12_21,07:00,170,60,20.761\r\n"_qba);
}

void TestHistoryChart::savedChartLeavesOutTheMark()
{
    start();
    const QString marked = m_dir->filePath(QStringLiteral("marked.png"));
    const QString plain = m_dir->filePath(QStringLiteral("plain.png"));
    // A row already in view, the fifth from the end. Marking one outside would move the window,
    // and the two pictures would differ by more than the ring.
    m_window->markRow(twoYears().size() - 5);
    QVERIFY(chart()->markedRow() >= 0);
    ChartFile::write(*m_window, marked);
    m_window->markRow(-1);
    QCOMPARE(chart()->markedRow(), -1);
    ChartFile::write(*m_window, plain);
    QCOMPARE(QImage(marked), QImage(plain));
    QVERIFY(!QImage(plain).isNull());
}

// The heading names the first and last day in view, so it changes with the range, while the print
// job keeps one name. A cancelled dialog has been asked under that name too.
void TestHistoryChart::printsOnePage()
{
    start();
    QCOMPARE(m_window->pageHeading(), u"体重のグラフ　2026/09/22〜2026/12/21"_qs);
    {
        // In a block of its own, so that this Answerer is gone before the next one takes over the
        // dialog.
        PrintDialog::Answerer cancel;
        QTest::mouseClick(m_window->printButton(), Qt::LeftButton);
        QCOMPARE(cancel.documentNames, QStringList{u"体重のグラフ"_qs});
    }
    const QString pdf = m_dir->filePath(QStringLiteral("page.pdf"));
    PrintDialog::Answerer print(pdf);
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Year), Qt::LeftButton);
    QCOMPARE(m_window->pageHeading(), u"体重のグラフ　2025/12/22〜2026/12/21"_qs);
    QTest::mouseClick(m_window->printButton(), Qt::LeftButton);
    QCOMPARE(print.documentNames.size(), 1);
    QCOMPARE(head(pdf, 5), "%PDF-"_qba);
    // Up to 16 MiB, which is the whole file.
    const QByteArray all = head(pdf, 1 << 24);
    // The character after Page tells a page from the page tree, whose type is /Pages and would be
    // counted too if only the beginning were looked for.
    QCOMPARE(all.count("/Type /Page\n") + all.count("/Type /Page\r") + all.count("/Type /Page "), 1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestHistoryChart::legendNamesWhatIsDrawn_data()
{
    QTest::addColumn<QList<WeightPoint>>("points");
    QTest::addColumn<double>("goal");
    QTest::addColumn<QStringList>("legend");

    // 170 cm: 普通体重 from 53.5 kg, 肥満（1度） from 72.3 kg, 標準体重 63.6 kg.
    QTest::newRow("in one band, no goal") << twoYears() << 0.0
                                          << QStringList{u"体重"_qs, u"移動平均"_qs, u"標準体重 63.6 kg"_qs, u"普通体重"_qs};
    // The limits come from the BMI at 1.7 m, 2.89 times 18.5, 25 and 22: 53.465, 72.25 and 63.58
    // kg. This log falls from 80 to about 70 kg and so has weights on both sides of 72.25.
    QTest::newRow("across two bands, with a goal")
        << losingYear() << 70.0
        << QStringList{u"体重"_qs, u"移動平均"_qs, u"標準体重 63.6 kg"_qs, u"目標体重 70.0 kg"_qs, u"普通体重"_qs,
                       u"肥満（1度）"_qs};
    // Without a height there is no BMI, so neither classes nor a 標準体重 can be worked out; the goal
    // needs no height and stays.
    QList<WeightPoint> noHeight = twoYears();
    for (WeightPoint& p : noHeight)
        p.heightCm = 0;
    QTest::newRow("no height: no bands") << noHeight << 60.0
                                         << QStringList{u"体重"_qs, u"移動平均"_qs, u"目標体重 60.0 kg"_qs};
}

void TestHistoryChart::legendNamesWhatIsDrawn()
{
    QFETCH(QList<WeightPoint>, points);
    QFETCH(double, goal);
    QFETCH(QStringList, legend);
    start(points);
    m_window->goalBox()->setValue(goal);
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Year), Qt::LeftButton);
    chart()->replot();
    QCOMPARE(chart()->legendTexts(), legend);
    // Above the plot, where it covers no dot.
    QVERIFY(chart()->legend->outerRect().bottom() <= chart()->axisRect()->outerRect().top());
    // The classes follow the weights in view.
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Month), Qt::LeftButton);
    chart()->replot();
    // The goal of 70 kg belongs to the row with losingYear(). Its last month stays below 71.4 kg,
    // under the 72.25 kg where the higher class starts, so that class leaves the legend when the
    // month is shown.
    if (goal == 70.0)
        QVERIFY(!chart()->legendTexts().contains(u"肥満（1度）"_qs));
}

void TestHistoryChart::activeRangeIsShown()
{
    start();
    // Asks both the button and what the screen reader is told about it, and is true only if both
    // say checked. Where they disagree the result alone would not say which was wrong, so a
    // warning goes into the test's output.
    auto checked = [this](WeightChart::Range range) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(m_window->rangeButton(range));
        const bool told = button && button->state().checkable && button->state().checked;
        if (told != m_window->rangeButton(range)->isChecked())
            qWarning("the screen reader is told otherwise than shown");
        return told && m_window->rangeButton(range)->isChecked();
    };
    QVERIFY(checked(WeightChart::Range::Quarter));
    QVERIFY(!checked(WeightChart::Range::Month) && !checked(WeightChart::Range::Year));
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Year), Qt::LeftButton);
    QVERIFY(checked(WeightChart::Range::Year));
    QVERIFY(!checked(WeightChart::Range::Quarter));
    // Clicked again it stays the one shown.
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Year), Qt::LeftButton);
    QVERIFY(checked(WeightChart::Range::Year));
    // Panning keeps the span, zooming leaves it.
    chart()->setFocus();
    QTest::keyClick(chart(), Qt::Key_Left);
    QVERIFY(checked(WeightChart::Range::Year));
    QTest::keyClick(chart(), Qt::Key_Plus);
    // After zooming, the window is none of the four spans, and no button may claim that it is.
    for (const WeightChart::Range range : {WeightChart::Range::Month, WeightChart::Range::Quarter,
                                           WeightChart::Range::Year, WeightChart::Range::All})
        QVERIFY(!checked(range));
}

// The range is stored as the button's choice: both the window's start and the checked button have
// to come back in a new window.
void TestHistoryChart::rangeKeptAcrossRestart()
{
    start();
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Year), Qt::LeftButton);
    m_window.reset();
    start();
    QCOMPARE(chart()->window().lower, WeightChart::keyOf(QDate(2025, 12, 22)));
    QVERIFY(m_window->rangeButton(WeightChart::Range::Year)->isChecked());
}

// The limits of zooming at both ends: out to the log and a little more, in to kShortestDays, with
// the keys and with the wheel.
void TestHistoryChart::zoomStaysBetweenAWeekAndTheLog()
{
    start();
    const QCPRange records(WeightChart::keyOf(twoYears().constFirst().date), WeightChart::keyOf(kLast.addDays(1)));
    chart()->setFocus();
    // Ten presses would do: 91 days times 1.25 to the tenth is 847, more than the log's 731. The
    // rest push against the limit, where the window must neither grow nor drift off the records.
    for (int i = 0; i < 60; ++i)
        QTest::keyClick(chart(), Qt::Key_Minus);
    // The whole log with a margin, and no further.
    QVERIFY(chart()->window().size() >= records.size());
    QVERIFY(chart()->window().size() <= records.size() * 1.2);
    QVERIFY(chart()->window().contains(records.lower) && chart()->window().contains(records.upper));
    QVERIFY(chart()->firstShownDate().year() >= 2024);
    for (int i = 0; i < 120; ++i)
        QTest::keyClick(chart(), Qt::Key_Plus);
    QCOMPARE(chart()->window().size(), WeightChart::kShortestDays * 86400.0);
    // The wheel too.
    const QPointF at = chart()->axisRect()->center();
    for (int i = 0; i < 5; ++i) {
        QWheelEvent wheel(at, chart()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart(), &wheel);
    }
    QCOMPARE(chart()->window().size(), WeightChart::kShortestDays * 86400.0);
}

// A month shows 30 days and a press moves it by 7.5, so the 200 presses are about twice what it
// takes to cross 731 days. The row that pans on starts at the end already and must not move at
// all.
void TestHistoryChart::panStaysOnTheRecords_data()
{
    QTest::addColumn<WeightChart::Range>("range");
    QTest::addColumn<int>("key");
    QTest::newRow("month, back") << WeightChart::Range::Month << int(Qt::Key_Left);
    QTest::newRow("month, on") << WeightChart::Range::Month << int(Qt::Key_Right);
    QTest::newRow("year, back") << WeightChart::Range::Year << int(Qt::Key_Left);
}

void TestHistoryChart::panStaysOnTheRecords()
{
    QFETCH(WeightChart::Range, range);
    QFETCH(int, key);
    start();
    QTest::mouseClick(m_window->rangeButton(range), Qt::LeftButton);
    const double span = chart()->window().size();
    chart()->setFocus();
    for (int i = 0; i < 200; ++i)
        QTest::keyClick(chart(), Qt::Key(key));
    // At the end of the log the window stops with its full span; it is not squeezed against the
    // edge.
    QCOMPARE(chart()->window().size(), span);
    QVERIFY(chart()->firstShownDate() >= twoYears().constFirst().date);
    QVERIFY(chart()->lastShownDate() <= kLast);
    // A drag moves the axis itself: the window stays on the records all the same.
    chart()->xAxis->setRange(WeightChart::keyOf(QDate(1990, 1, 1)), WeightChart::keyOf(QDate(1990, 2, 1)));
    QCOMPARE(chart()->firstShownDate(), twoYears().constFirst().date);
}

// Goes to both ends in turn. Centring a month on the first record would show half a month before
// the log began, and on the last one half a month still to come.
void TestHistoryChart::markRowStaysOnTheRecords()
{
    start();
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Month), Qt::LeftButton);
    const double span = chart()->window().size();
    // The oldest row: into view at the start of the records, not centred on them.
    m_window->markRow(0);
    QCOMPARE(chart()->firstShownDate(), twoYears().constFirst().date);
    QCOMPARE(chart()->window().size(), span);
    // The newest from there: at the end, with no empty future.
    m_window->markRow(twoYears().constLast().row);
    QCOMPARE(chart()->lastShownDate(), kLast);
    QCOMPARE(chart()->window().size(), span);
}

void TestHistoryChart::shortLogFillsTheView_data()
{
    QTest::addColumn<QList<WeightPoint>>("points");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    // A new user's three days: a week around them.
    QTest::newRow("three days") << daysBack({2, 1, 0}) << kLast.addDays(-4) << kLast.addDays(2);
    // Three weeks: just those.
    QTest::newRow("three weeks") << daysBack({20, 10, 0}) << kLast.addDays(-20) << kLast;
}

// Every button gives the same view here, as the shortest range, a month, is already longer than
// either log. For three days, 19 to 21 December, it is the week from the 17th to the 23rd, two
// days more on each side.
void TestHistoryChart::shortLogFillsTheView()
{
    QFETCH(QList<WeightPoint>, points);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    start(points);
    for (const WeightChart::Range range : {WeightChart::Range::Quarter, WeightChart::Range::Year,
                                           WeightChart::Range::All, WeightChart::Range::Month}) {
        QTest::mouseClick(m_window->rangeButton(range), Qt::LeftButton);
        QCOMPARE(chart()->firstShownDate(), first);
        QCOMPARE(chart()->lastShownDate(), last);
    }
}

void TestHistoryChart::roomForTheNewestDotsRing_data()
{
    QTest::addColumn<WeightChart::Range>("range");
    QTest::newRow("month") << WeightChart::Range::Month;
    QTest::newRow("quarter") << WeightChart::Range::Quarter;
    QTest::newRow("year") << WeightChart::Range::Year;
    QTest::newRow("all") << WeightChart::Range::All;
}

void TestHistoryChart::roomForTheNewestDotsRing()
{
    QFETCH(WeightChart::Range, range);
    QList<WeightPoint> points = twoYears();
    points.last().time = QTime(23, 59); // as far right as a record goes
    start(points);
    QTest::mouseClick(m_window->rangeButton(range), Qt::LeftButton);
    // The window ends at midnight, one minute after this record, which is no pixel at all over a
    // month or more. The ring's outer half, 6 pixels and half the pen, has to fit into room the
    // axis keeps beyond the window.
    m_window->markRow(points.constLast().row);
    chart()->replot();
    const QPointF at = chart()->pixelOf(points.size() - 1);
    // The ring is 12 pixels across, drawn with a 2 pixel pen.
    QVERIFY2(at.x() + 7 <= chart()->axisRect()->rect().right(),
             qPrintable(QStringLiteral("%1 / %2").arg(at.x()).arg(chart()->axisRect()->rect().right())));
    QVERIFY(at.x() - 7 >= chart()->axisRect()->rect().left());
}

void TestHistoryChart::dateTicksInEveryTimeZone_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("offset"); // seconds east of UTC on 1 January 2026
    QTest::addColumn<WeightChart::Range>("range");

    // UTC, and zones east and west of it. The keys count a record's own date as if it were in UTC;
    // turned back into a date by local time, a midnight in New York would become the evening of
    // the day before.
    const struct {
        const char* zone;
        int offset;
    } zones[] = {{"UTC", 0}, {"Europe/Berlin", 3600}, {"America/New_York", -5 * 3600}, {"Asia/Tokyo", 9 * 3600}};
    const struct {
        const char* name;
        WeightChart::Range range;
    } ranges[] = {{"month", WeightChart::Range::Month},
                  {"quarter", WeightChart::Range::Quarter},
                  {"year", WeightChart::Range::Year},
                  {"all", WeightChart::Range::All}};
    for (const auto& z : zones) {
        for (const auto& r : ranges)
            QTest::addRow("%s, %s", z.zone, r.name) << QByteArray(z.zone) << z.offset << r.range;
    }
}

void TestHistoryChart::dateTicksInEveryTimeZone()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, offset);
    QFETCH(WeightChart::Range, range);

    // Before the window is built, so that all of it runs in the zone. cleanup() puts the old one
    // back, after a failure too.
    qputenv("TZ", zone);
    tzset();
    // 1767225600 is midnight UTC at the start of 2026, in winter, so no summer time enters the
    // offsets. A system that does not know the zone would fall back to UTC and let the row pass
    // without testing anything.
    if (QDateTime::fromSecsSinceEpoch(1767225600).offsetFromUtc() != offset)
        QFAIL("the time zone did not take");
    start();
    QTest::mouseClick(m_window->rangeButton(range), Qt::LeftButton);
    chart()->replot();
    const QVector<double> ticks = chart()->xAxis->tickVector();
    const QVector<QString> labels = chart()->xAxis->tickVectorLabels();
    QVERIFY(ticks.size() >= 3);
    QCOMPARE(labels.size(), ticks.size());
    // The month of the last tick labelled by month, as a running number, and the step between two
    // such ticks; -1 and 0 while not known yet.
    int lastMonth = -1;
    int step = 0;
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        // On a midnight of the records' own dates, named by its day.
        QCOMPARE(std::fmod(ticks[i], 86400.0), 0.0);
        // A key divided by the seconds of a day is the number of days since 1970-01-01: 1767225600
        // / 86400 = 20454, which is 2026-01-01.
        const QDate date = QDate(1970, 1, 1).addDays(qint64(ticks[i] / 86400));
        const QStringList lines = labels[i].split(u'\n');
        const QString day = QStringLiteral("%1月%2日").arg(date.month()).arg(date.day());
        const QString month = QStringLiteral("%1月").arg(date.month());
        const QString year = QStringLiteral("%1年").arg(date.year());
        QVERIFY2(lines[0] == day || (lines[0] == month && date.day() == 1) ||
                     (lines[0] == year && date.dayOfYear() == 1),
                 qPrintable(labels[i] + u" @ "_qs + date.toString(Qt::ISODate)));
        // The year where the view begins and wherever a new one starts.
        if (lines[0] != year) {
            const bool newYear = i == 0 || QDate(1970, 1, 1).addDays(qint64(ticks[i - 1] / 86400)).year() != date.year();
            QCOMPARE(lines.size() == 2 && lines[1] == year, newYear);
        }
        // Month ticks one step apart, none left out.
        if (lines[0] == month) {
            // Counts months through the turn of the year: December 2025 is 24312 and January 2026
            // is 24313. The first pair sets the step, and each later pair has to keep it.
            const int index = date.year() * 12 + date.month();
            if (lastMonth >= 0) {
                if (step == 0)
                    step = index - lastMonth;
                QCOMPARE(index - lastMonth, step);
            }
            lastMonth = index;
        }
    }
}

// Widths from narrow to the usual 900, each with the four ranges, a month zoomed in as far as it
// goes and a log of one weight. Thirty presses of Plus are far more than a month needs to reach
// the shortest window.
void TestHistoryChart::labelsKeepApart_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<WeightChart::Range>("range");
    QTest::addColumn<int>("zoomIn"); // presses of +
    QTest::addColumn<bool>("level"); // every weight the same: ticks at both ends of the weight axis

    for (const int width : {320, 560, 900}) {
        QTest::addRow("%d, month", width) << width << WeightChart::Range::Month << 0 << false;
        QTest::addRow("%d, quarter", width) << width << WeightChart::Range::Quarter << 0 << false;
        QTest::addRow("%d, year", width) << width << WeightChart::Range::Year << 0 << false;
        QTest::addRow("%d, all", width) << width << WeightChart::Range::All << 0 << false;
        QTest::addRow("%d, zoomed in", width) << width << WeightChart::Range::Month << 30 << false;
        QTest::addRow("%d, level weight", width) << width << WeightChart::Range::Month << 0 << true;
    }
}

// Measures every kind of text on the chart with the fonts it is drawn in: the dates, the weights,
// texts on the plot and the legend. The goal lies next to another line on purpose, where two
// labels would most easily collide.
void TestHistoryChart::labelsKeepApart()
{
    QFETCH(int, width);
    QFETCH(WeightChart::Range, range);
    QFETCH(int, zoomIn);
    QFETCH(bool, level);
    QList<WeightPoint> points = losingYear();
    for (WeightPoint& p : points)
        p.weightKg = level ? 60.0 : p.weightKg;
    start(points, QSize(width, 420));
    // A goal a tenth off 標準体重 (63.6 kg at 170 cm).
    m_window->goalBox()->setValue(level ? 60.1 : 63.5);
    QTest::mouseClick(m_window->rangeButton(range), Qt::LeftButton);
    chart()->setFocus();
    for (int i = 0; i < zoomIn; ++i)
        QTest::keyClick(chart(), Qt::Key_Plus);
    // Twice: the first repaint can change the room the labels of the weights take, and with it the
    // plot's width; the second draws the dates for the plot as it now is.
    chart()->replot();
    chart()->replot();
    const QRect plot = chart()->axisRect()->rect();

    // Dates: apart from each other and inside the chart.
    const QFontMetricsF dates(chart()->xAxis->tickLabelFont());
    // Where the label before ends. Starting at -1 lets the first one begin at pixel 0.
    double right = -1;
    const QVector<double> ticks = chart()->xAxis->tickVector();
    const QVector<QString> labels = chart()->xAxis->tickVectorLabels();
    QVERIFY(ticks.size() >= 2);
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        // A label may have the year on a second line; the wider of its lines counts, centred on
        // the tick.
        double w = 0;
        for (const QString& line : labels[i].split(u'\n'))
            w = std::max(w, dates.horizontalAdvance(line));
        const double x = chart()->xAxis->coordToPixel(ticks[i]);
        QVERIFY2(x - w / 2 > right, qPrintable(labels[i]));
        QVERIFY2(x - w / 2 >= 0 && x + w / 2 <= chart()->width(), qPrintable(labels[i]));
        right = x + w / 2;
    }
    // Weights: beside the plot, never below it where the dates are.
    const double half = QFontMetricsF(chart()->yAxis->tickLabelFont()).height() / 2;
    for (const double tick : chart()->yAxis->tickVector()) {
        const double y = chart()->yAxis->coordToPixel(tick);
        // QRect's bottom() is the last row inside the rectangle, so the edge itself is one more.
        QVERIFY2(y + half <= plot.bottom() + 1 && y - half >= plot.top(), qPrintable(QString::number(tick)));
    }
    QVERIFY(chart()->yAxis->tickVector().size() >= 2);
    // Texts on the plot, if any, apart.
    QList<QRectF> texts;
    for (int i = 0; i < chart()->itemCount(); ++i) {
        if (auto* text = qobject_cast<QCPItemText*>(chart()->item(i))) {
            const QRectF r(text->topLeft->pixelPosition(), text->bottomRight->pixelPosition());
            for (const QRectF& other : std::as_const(texts))
                QVERIFY2(!r.intersects(other), qPrintable(text->text()));
            texts << r;
        }
    }
    // The legend's entries apart, within the chart.
    QList<QRect> entries;
    for (int i = 0; i < chart()->legend->itemCount(); ++i) {
        // The legend is a grid, and a cell without an entry gives null.
        if (const QCPAbstractLegendItem* item = chart()->legend->item(i)) {
            const QRect r = item->rect();
            QVERIFY(r.left() >= 0 && r.right() < chart()->width());
            for (const QRect& other : std::as_const(entries))
                QVERIFY(!r.intersects(other));
            entries << r;
        }
    }
}

void TestHistoryChart::summaryWrapsBetweenItsParts()
{
    // The longest summary: every figure and a goal month, on the narrowest chart.
    start(losingYear(), QSize(320, 420));
    m_window->goalBox()->setValue(60);
    const QString plain = m_window->summaryText();
    QVERIFY2(plain.contains(u"ごろ"_qs), qPrintable(plain));
    SummaryLabel* label = m_window->summaryLabel();
    // The label's text has line ends in it for the eye. A screen reader gets the summary without
    // them, the same as the chart's description.
    QCOMPARE(label->accessibleName(), plain);
    QCOMPARE(m_window->chart()->accessibleDescription(), plain);

    // Takes the text as shown, the font it is measured with and the width it has to fit. Used both
    // for the label itself and for linesOf() called directly.
    auto check = [&plain](const QString& shown, const QFontMetrics& metrics, int width) {
        const QStringList lines = shown.split(u'\n');
        QVERIFY(lines.size() >= 2);
        // The same text, line ends in place of the spaces between parts.
        QString joined = lines.constFirst();
        // Undoes the breaks. One before a bracket replaced nothing, as the bracket follows its
        // part without a space; any other replaced the wide space between two parts.
        for (qsizetype i = 1; i < lines.size(); ++i)
            joined += (lines[i].startsWith(u'（') ? QString() : QStringLiteral("\u3000")) + lines[i];
        QCOMPARE(joined, plain);
        for (const QString& line : lines) {
            // A line begins a part, or its bracket, and fits.
            QVERIFY2(plain.startsWith(line) || plain.contains(u'\u3000' + line) || line.startsWith(u'（'),
                     qPrintable(line));
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        }
    };
    // As shown, and laid out anew when the width changes.
    check(label->text(), label->fontMetrics(), label->contentsRect().width());
    // The layout settles from the event loop, so this waits for the height that belongs to the new
    // text.
    QTRY_COMPARE(label->height(), label->heightForWidth(label->width()));
    m_window->resize(700, 420);
    QTRY_VERIFY(label->width() > 600);
    // Fewer line ends than wide spaces: at this width some neighbouring parts share a line, rather
    // than each starting its own.
    QVERIFY(label->text().count(u'\n') < plain.count(u'\u3000'));
    for (const int width : {240, 320, 420})
        check(SummaryLabel::linesOf(plain, label->fontMetrics(), width), label->fontMetrics(), width);
}

void TestHistoryChart::followsThePalette_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestHistoryChart::followsThePalette()
{
    QFETCH(bool, dark);
    start();
    QPalette palette = m_window->palette();
    // The light ground is a shade off white, since pure white is also QCustomPlot's own background
    // and would pass without the palette being looked at.
    palette.setColor(QPalette::Base, dark ? QColor(30, 30, 34) : QColor(255, 255, 250));
    palette.setColor(QPalette::Text, dark ? QColor(230, 230, 230) : QColor(20, 20, 20));
    palette.setColor(QPalette::Window, dark ? QColor(40, 40, 44) : QColor(240, 240, 240));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Text));
    m_window->setPalette(palette);
    chart()->replot();
    const QImage shown = chart()->grab().toImage();
    // A pixel in the corner, outside the plot, where there is nothing but the ground.
    QCOMPARE(shown.pixelColor(3, 3), palette.color(QPalette::Base));
    QCOMPARE(chart()->xAxis->tickLabelColor(), palette.color(QPalette::Text));
    QCOMPARE(chart()->yAxis->labelColor(), palette.color(QPalette::Text));
    // A band still shows on the ground, more strongly on a dark one.
    const QColor band = chart()->colors().bands[1];
    // The band's colour is see-through, and its strength lies in alpha: above 55 on the dark
    // ground, 55 or less on the light one.
    QCOMPARE(band.alpha() > 55, dark);
    // A page is on paper whatever the screen shows.
    const QString png = m_dir->filePath(QStringLiteral("page.png"));
    ChartFile::write(*m_window, png);
    QCOMPARE(QImage(png).pixelColor(2, 2), QColor(Qt::white));
    // Writing the page has left the screen's colours as they were.
    QCOMPARE(chart()->xAxis->tickLabelColor(), palette.color(QPalette::Text));
}

void TestHistoryChart::saveOpensInPicturesOrDocuments()
{
    start();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Were the two the same folder, the checks below could not tell which of them was chosen.
    QVERIFY(QFileInfo(documents).isDir() && QFileInfo(pictures).isDir() && documents != pictures);
    {
        SaveDialog::Answerer answer({m_dir->filePath(QStringLiteral("first.png"))});
        QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
        QCOMPARE(answer.requests.size(), 1);
        QCOMPARE(QFileInfo(answer.requests[0].suggestedName).absolutePath(), documents);
        QCOMPARE(answer.requests[0].defaultSuffix, u"pdf"_qs);
    }
    // Then where the last one went, as its type.
    {
        // With no answer to give, it records what the dialog was opened with, and nothing is
        // saved.
        SaveDialog::Answerer answer;
        QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
        QCOMPARE(QFileInfo(answer.requests[0].suggestedName).absolutePath(), m_dir->path());
        QCOMPARE(answer.requests[0].defaultSuffix, u"png"_qs);
    }
    // A folder that has gone: the pictures, for a picture.
    m_dir.reset();
    {
        SaveDialog::Answerer answer;
        QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
        // The last save was a PNG, so the fallback is the folder for pictures; the first one, with
        // PDF as its type, was the documents.
        QCOMPARE(QFileInfo(answer.requests[0].suggestedName).absolutePath(), pictures);
    }
}

// A refused name is not lost: the dialog opens again with it, so only the ending needs correcting.
// The second answer is accepted, and nothing is left under the first.
void TestHistoryChart::refusedNameComesBack()
{
    start();
    const QString typed = m_dir->filePath(QStringLiteral("グラフ.jpg"));
    const QString fixed = m_dir->filePath(QStringLiteral("グラフ.png"));
    MessageBox::Recorder boxes;
    SaveDialog::Answerer answer({typed, fixed});
    QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, HistoryChart::kNotAPictureName);
    QCOMPARE(answer.requests.size(), 2);
    QCOMPARE(answer.requests[1].suggestedName, typed);
    QCOMPARE(head(fixed, 4), "\x89PNG"_qba);
    QVERIFY(!QFile::exists(typed));
}

QString TestHistoryChart::openOnLog(const QList<WeightPoint>& points)
{
    const QString log = m_dir->filePath(QStringLiteral("brelvik.csv"));
    QFile file(log);
    // An empty path tells the caller that there is no log; the window has not been built then.
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (const WeightPoint& p : points) {
        // Row, date and weight come from the points, the weight to one decimal. Time, height and
        // BMI are fixed at 07:00, 170 and 21.000, so a point with another time or height would not
        // come back as it was given.
        file.write(QStringLiteral(",%1,%2,07:00,170,%3,21.000\r\n")
                       .arg(p.row + 1)
                       .arg(p.date.toString(u"yyyy_MM_dd"))
                       .arg(p.weightKg, 0, 'f', 1)
                       .toLatin1());
    }
    // Closed before the log is read, so that every line is in the file and not in the buffer.
    file.close();
    m_history = std::make_unique<LogHistory>(log, 100);
    m_history->read();
    m_window = std::make_unique<HistoryChart>();
    m_window->resize(900, 520);
    m_window->showHistory(*m_history);
    return log;
}

void TestHistoryChart::nothingIsWrittenOntoTheLog_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("made"); // how name is made: symlink, hardlink, or none
    QTest::addColumn<bool>("temporary");

    // The ending .csv would be refused in any case. Here the window knows its log, unlike in
    // saveRefusesOtherNames(), and the warning about the log has to come before the one about the
    // ending.
    QTest::newRow("the log itself") << u"brelvik.csv"_qs << u"none"_qs << false;
    QTest::newRow("symbolic link") << u"chart.png"_qs << u"symlink"_qs << false;
    QTest::newRow("symbolic link, PDF") << u"chart.pdf"_qs << u"symlink"_qs << false;
    QTest::newRow("hard link") << u"chart.png"_qs << u"hardlink"_qs << false;
    QTest::newRow("link to a temporary file") << u"chart.png"_qs << u"temporary"_qs << true;
}

// Each row reaches the log, or a temporary file beside it, by another way, and saving and printing
// both have to notice. Afterwards the log must have the same bytes as before.
void TestHistoryChart::nothingIsWrittenOntoTheLog()
{
    QFETCH(QString, name);
    QFETCH(QString, made);
    QFETCH(bool, temporary);
    // Through a log on disk rather than start(), as the window has to know the file it must not
    // overwrite.
    const QString log = openOnLog();
    QVERIFY(!log.isEmpty());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    const QByteArray before = head(log, 1 << 20);
    const QString target = m_dir->filePath(name);
    // QFile::link() makes a symbolic link, ::link() a second name for the same file, which
    // following links cannot reveal. The temporary file is not there, so that link points to
    // nothing, and writing through it would create the file. For "none" the name is the log's own.
    if (made == u"symlink")
        QVERIFY(QFile::link(log, target));
    else if (made == u"hardlink")
        QCOMPARE(::link(QFile::encodeName(log).constData(), QFile::encodeName(target).constData()), 0);
    else if (made == u"temporary")
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral(".brelvik.csv.brelvik-new-Ab12Cd")), target));
    const QString expected = temporary ? HistoryChart::kOntoItsTemporary.arg(name)
                                       : HistoryChart::kOntoTheLog.arg(name, QDir::toNativeSeparators(log));

    MessageBox::Recorder boxes;
    {
        SaveDialog::Answerer answer({target});
        QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].text, expected);
        QCOMPARE(boxes.shown[0].icon, MessageBox::Icon::Warning);
        // Back to the dialog with the name, to choose another.
        QCOMPARE(answer.requests.size(), 2);
        // The refused name comes back in the dialog. There is no second answer, so the attempt
        // ends there.
        QCOMPARE(answer.requests[1].suggestedName, target);
    }
    // Printed into that file: the same.
    {
        PrintDialog::Answerer print(target);
        QTest::mouseClick(m_window->printButton(), Qt::LeftButton);
        // The second box is the one from printing; the recorder has been in place since before the
        // save.
        QCOMPARE(boxes.shown.size(), 2);
        QCOMPARE(boxes.shown[1].text, expected);
    }
    QCOMPARE(head(log, 1 << 20), before);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral(".brelvik.csv.brelvik-new-Ab12Cd"))));
}

// Saving lays out the same page as printing: heading, chart, summary. The PNG is checked by its
// size and by where it has ink, the PDF by its title and the size of its page.
void TestHistoryChart::savedPageIsThePrintedPage()
{
    start();
    m_window->goalBox()->setValue(60);
    const QSize page = m_window->pageSize();
    // The chart with a heading above and the summary below.
    QVERIFY(page.width() == chart()->width());
    QVERIFY(page.height() > chart()->height() + 2 * QFontMetrics(m_window->font()).height());

    const QString png = m_dir->filePath(QStringLiteral("page.png"));
    ChartFile::write(*m_window, png);
    const QImage picture(png);
    // The picture has two pixels to each of the page's, in both directions.
    QCOMPARE(picture.size(), page * 2);
    // Ink in the heading, above the chart, and in the summary, below it.
    auto inked = [&picture](int top, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < picture.width(); x += 2) {
                if (qGray(picture.pixel(x, y)) < 128)
                    return true;
            }
        }
        return false;
    };
    // The height of a line of text in the picture, which is at twice the page's size. The heading
    // is looked for in the top two lines and the summary in the bottom three.
    const int line = QFontMetrics(m_window->font()).height() * 2;
    QVERIFY(inked(0, line * 2));
    QVERIFY(inked(picture.height() - line * 3, picture.height()));

    const QString pdf = m_dir->filePath(QStringLiteral("page.pdf"));
    ChartFile::write(*m_window, pdf);
    const QByteArray bytes = head(pdf, 1 << 24);
    // Titled by the heading (in UTF-16, as PDF writes text outside ASCII), one page of the same size.
    QByteArray title = "/Title (\xFE\xFF";
    // High byte first, after the mark FE FF: 体, U+4F53, becomes 4F 53. A PDF string escapes the
    // bytes of brackets and backslashes, but no character of this heading has one, so the plain
    // bytes can be looked for.
    for (const QChar c : m_window->pageHeading())
        title += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
    QVERIFY2(bytes.contains(title), "no title");
    // One unit of the PDF page is one pixel of the page laid out on screen.
    const QByteArray mediaBox = QStringLiteral("/MediaBox [0 0 %1.000000 %2.000000]").arg(page.width()).arg(page.height()).toLatin1();
    QVERIFY2(bytes.contains(mediaBox), bytes.mid(bytes.indexOf("/MediaBox"), 40).constData());
}

void TestHistoryChart::opensOnTheLatestRecord_data()
{
    QTest::addColumn<QList<WeightPoint>>("points"); // in the order of the file
    QTest::addColumn<qsizetype>("opening");

    // In date order, the latest records at the end of the file: its tail.
    const QList<WeightPoint> days = yearsOf(5);
    // The log has 1827 records, of which 458 are there before the first paint.
    QTest::newRow("late records at the end") << days << qsizetype(458);
    // The last two years first, then the three before them, as when an old
    // copy is pasted under a new log: the whole log at once.
    const qsizetype split = days.size() - 731;
    QTest::newRow("late records at the start") << days.mid(split) + days.mid(0, split) << days.size();
    // A hundred old ones after the latest: those come too, the rest after the first paint.
    QTest::newRow("old records after the late ones") << days.mid(100) + days.mid(0, 100) << qsizetype(458 + 100);
    // One recent record early in the file, an old one last.
    QTest::newRow("a recent record early in the file")
        << days.mid(days.size() - 10, 1) + days.mid(0, days.size() - 10) + days.mid(days.size() - 9) + days.mid(0, 1)
        << days.size() + 1;
}

// The window may open on a part of the log, but that part has to give the same view and the same
// summary as the whole. So both are checked before it is shown and again when the rest has
// arrived.
void TestHistoryChart::opensOnTheLatestRecord()
{
    QFETCH(QList<WeightPoint>, points);
    QFETCH(qsizetype, opening);
    QVERIFY(!openOnLog(points).isEmpty());
    // Before the first paint, and after the whole log has come.
    QCOMPARE(chart()->trend().points().size(), opening);
    QCOMPARE(chart()->lastShownDate(), kLast);
    QCOMPARE(chart()->firstShownDate(), QDate(2026, 9, 22));
    const QString summary = m_window->summaryText();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The rest is read from the event loop after the first paint, hence the waiting.
    QTRY_COMPARE(chart()->trend().points().size(), points.size());
    QCOMPARE(chart()->lastShownDate(), kLast);
    QCOMPARE(chart()->firstShownDate(), QDate(2026, 9, 22));
    QCOMPARE(m_window->summaryText(), summary);
}

void TestHistoryChart::trendBreaksAcrossAGap_data()
{
    QTest::addColumn<int>("pause"); // days between the two runs of daily records
    QTest::addColumn<QString>("hover"); // over the middle of the pause

    // A pause of n days from one record to the next leaves n - 1 days without any: 8 gives the 7日間
    // of the hover text and 51 gives 50. Seven days apart is the longest pause that is not a gap.
    QTest::newRow("a week apart: one line") << 7 << QString();
    QTest::newRow("eight days apart: broken") << 8 << u"記録なし　7日間"_qs;
    QTest::newRow("a 50-day pause: broken") << 51 << u"記録なし　50日間"_qs;
}

void TestHistoryChart::trendBreaksAcrossAGap()
{
    QFETCH(int, pause);
    QFETCH(QString, hover);
    // Sixty days at 80 kg, the pause, then thirty at 70: a jump nobody saw happen.
    QList<WeightPoint> points;
    // The first run spans 59 days, the second 29, with the pause between: 88 and the pause back
    // from kLast puts the newest record on kLast itself, which is checked below.
    const QDate first = kLast.addDays(-88 - pause);
    for (int i = 0; i < 60; ++i)
        points.append({first.addDays(i), QTime(7, 0), 80, 170, qsizetype(points.size())});
    const QDate back = first.addDays(59 + pause);
    for (int i = 0; i < 30; ++i)
        points.append({back.addDays(i), QTime(7, 0), 70, 170, qsizetype(points.size())});
    QCOMPARE(points.constLast().date, kLast);
    start(points);
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::All), Qt::LeftButton);
    chart()->replot();

    const QCPAxis* x = chart()->xAxis;
    const double from = x->coordToPixel(WeightChart::keyOf(first.addDays(59), QTime(7, 0)));
    const double to = x->coordToPixel(WeightChart::keyOf(back, QTime(7, 0)));
    // Halfway between the last dot before the pause and the first after it, where only a line that
    // joins the two could be found.
    const QPointF middle((from + to) / 2, chart()->axisRect()->center().y());
    QCOMPARE(chart()->hoverTextAt(middle), hover);
    // Nothing drawn in the trend's colour between the two runs when it breaks,
    // a line across when it does not.
    const QImage shown = chart()->grab().toImage();
    const QRect plot = chart()->axisRect()->rect();
    const int trendPixels = pixelsNear(shown, int(std::lround(middle.x())), plot.top(), plot.bottom(), chart()->colors().trend);
    // Both ways in one: an empty hover text stands for a pause that is no gap, and only then may
    // the trend's colour appear in this column.
    QCOMPARE(trendPixels > 0, hover.isEmpty());
    // The dots never join.
    QVERIFY(pixelsNear(shown, int(std::lround(middle.x())), plot.top(), plot.bottom(), chart()->colors().dots) == 0);
    // The trend restarts from the first new record by the rule of every day.
    const WeightTrend::Day& after = chart()->trend().days()[60];
    QCOMPARE(after.afterGap, !hover.isEmpty());
    // The trend moves by 1 - 0.9 to the power of the days passed. From 80 kg towards 70 that gives
    // about 74.8 after 7 days, 74.3 after 8 and 70.05 after 51, whether or not the line is broken
    // there.
    QCOMPARE(after.trendKg, chart()->trend().days()[59].trendKg + (1 - std::pow(0.9, pause)) * (70 - chart()->trend().days()[59].trendKg));
}

// Hovers over the middle of each legend entry. The trend's entry explains itself in one unbroken
// sentence group; the texts of all the others are gathered into one string, which has to stay
// empty.
void TestHistoryChart::legendTellsWhatTheTrendIs()
{
    start();
    chart()->replot();
    QString tip;
    QString other;
    for (int i = 0; i < chart()->legend->itemCount(); ++i) {
        const auto* item = dynamic_cast<const ChartLegendItem*>(chart()->legend->item(i));
        if (!item)
            continue;
        const QString text = chart()->hoverTextAt(item->outerRect().center());
        if (item->text() == u"移動平均"_qs)
            tip = text;
        else
            other += text;
    }
    QCOMPARE(tip, u"日々の体重をならした値です。毎日、その日の体重との差の10分の1だけ近づきます。"_qs);
    QVERIFY(!tip.contains(u'\n'));
    QCOMPARE(other, QString());
}

void TestHistoryChart::summaryFollowsTheView()
{
    start(losingYear());
    // Picks out of the summary the two parts that depend on the view, the change since its first
    // record and the figures of the period, and joins them with a bar so that their order is
    // checked as well.
    const auto sinceAndView = [this] {
        QStringList parts;
        for (const QString& part : m_window->summaryText().split(u'\u3000')) {
            if (part.startsWith(u"開始から"_qs) || part.startsWith(u"この期間"_qs))
                parts << part;
        }
        return parts.join(u'|');
    };
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::All), Qt::LeftButton);
    const QString all = sinceAndView();
    QVERIFY2(all.startsWith(u"開始から −"_qs) && all.contains(u"（2025/12/21 から）|この期間：平均 "_qs), qPrintable(all));
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Quarter), Qt::LeftButton);
    const QString quarter = sinceAndView();
    QVERIFY2(quarter.contains(u"（2026/09/22 から）"_qs), qPrintable(quarter));
    // The keys zoom and pan the view: the figures follow.
    chart()->setFocus();
    QTest::keyClick(chart(), Qt::Key_Left);
    const QString panned = sinceAndView();
    // A quarter of the window further back the newest record is out of view, so the change is now
    // told with an end date too, marked by まで.
    QVERIFY2(panned != quarter && panned.contains(u" まで）"_qs), qPrintable(panned));
    QCOMPARE(chart()->accessibleDescription(), m_window->summaryText());
}

void TestHistoryChart::followsTheWindowsFont_data()
{
    QTest::addColumn<double>("windowPoints");
    QTest::addColumn<double>("chartPoints");

    QTest::newRow("7 pt: 9, the smallest that reads") << 7.0 << 9.0;
    QTest::newRow("9 pt") << 9.0 << 9.0;
    QTest::newRow("11 pt") << 11.0 << 11.0;
    QTest::newRow("16 pt") << 16.0 << 16.0;
}

void TestHistoryChart::followsTheWindowsFont()
{
    QFETCH(double, windowPoints);
    QFETCH(double, chartPoints);
    start();
    QFont font = m_window->font();
    font.setPointSizeF(windowPoints);
    m_window->setFont(font);
    chart()->replot();
    // The chart widget takes the window's size as it is, even 7 points. The least size of 9 holds
    // for the texts drawn on it, the axes and the legend, which are checked next.
    QCOMPARE(chart()->font().pointSizeF(), windowPoints);
    for (const QCPAxis* axis : {chart()->xAxis, chart()->yAxis}) {
        QCOMPARE(axis->tickLabelFont().pointSizeF(), chartPoints);
        QCOMPARE(axis->labelFont().pointSizeF(), chartPoints);
        QCOMPARE(axis->tickLabelFont().family(), font.family());
    }
    QVERIFY(chart()->legend->itemCount() >= 3);
    for (int i = 0; i < chart()->legend->itemCount(); ++i) {
        if (const QCPAbstractLegendItem* item = chart()->legend->item(i))
            QCOMPARE(item->font().pointSizeF(), chartPoints);
    }
}

void TestHistoryChart::newestYearIsWritten_data()
{
    QTest::addColumn<QDate>("latest");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("width");

    // Days on both sides of a new year. On 1 January the new year's only tick is at the right edge
    // of the plot, where its centred label has least room; on 31 December the year in view is 2026
    // from its first day to its last.
    for (const QDate& latest : {QDate(2026, 12, 31), QDate(2027, 1, 1), QDate(2027, 1, 3), QDate(2027, 1, 8), QDate(2027, 1, 20)}) {
        for (const double points : {9.0, 12.0, 16.0}) {
            for (const int width : {560, 900})
                QTest::addRow("%s, %g pt, %d px", qPrintable(latest.toString(u"yyyy-MM-dd")), points, width) << latest << points << width;
        }
    }
}

// Five hundred days are more than the year shown, so the view is full whatever the latest day. The
// newest year has to be written somewhere, and no label may be cut off to get it there.
void TestHistoryChart::newestYearIsWritten()
{
    QFETCH(QDate, latest);
    QFETCH(double, points);
    QFETCH(int, width);
    start(dailyUpTo(latest, 500), QSize(width, 460));
    QFont font = m_window->font();
    font.setPointSizeF(points);
    m_window->setFont(font);
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Year), Qt::LeftButton);
    // Twice, as in labelsKeepApart(): the larger font changes the room around the plot first, and
    // then the dates are placed for it.
    chart()->replot();
    chart()->replot();
    const QVector<QString> labels = chart()->xAxis->tickVectorLabels();
    const QString newest = QStringLiteral("%1年").arg(latest.year());
    QVERIFY2(std::any_of(labels.cbegin(), labels.cend(), [&](const QString& l) { return l.contains(newest); }),
             qPrintable(QStringList(labels.cbegin(), labels.cend()).join(u" | ")));
    // Every label within the chart: none cut by its edge.
    const QFontMetricsF metrics(chart()->xAxis->tickLabelFont());
    const QVector<double> ticks = chart()->xAxis->tickVector();
    for (qsizetype i = 0; i < ticks.size(); ++i) {
        double w = 0;
        for (const QString& line : labels[i].split(u'\n'))
            w = std::max(w, metrics.horizontalAdvance(line));
        const double at = chart()->xAxis->coordToPixel(ticks[i]);
        QVERIFY2(at - w / 2 >= 0 && at + w / 2 <= chart()->width(), qPrintable(labels[i]));
    }
}

// The tests show widgets, which need a QApplication.
QTEST_MAIN(TestHistoryChart)

#include "tst_historychart.moc"
