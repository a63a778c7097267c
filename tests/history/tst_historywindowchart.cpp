#include "Clock.h"
#include "GoalWeight.h"
#include "HistoryChart.h"
#include "HistoryModel.h"
#include "HistoryWindow.h"
#include "LogFolderFixture.h"
#include "LogRecord.h"
#include "UserSettings.h"

#include <QDoubleSpinBox>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <memory>

// The chart in the history window: it and the table show the same rows and
// follow each other, and a change of the log is drawn at once.

namespace {

const QDate kFirst(2026, 9, 1);

// 100 daily records from kFirst, weights 60.0, 60.1, ... 69.9, with a stray
// line after the 50th record (log row 50).
QByteArray hundredDays()
{
    QByteArray log;
    for (int i = 0; i < 100; ++i) {
        if (i == 50)
            log += "stray line\r\n";
        const QByteArray weight = QByteArray::number(60 + i * 0.1, 'f', 1);
        log += RecordText(i + 1, QDateTime(kFirst.addDays(i), QTime(7, 0)), "170", weight, "21.000");
    }
    return log;
}

} // namespace

Q_DECLARE_METATYPE(WeightChart::Range)

class TestHistoryWindowChart : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void chartAboveTableOnLatestRecord();
    void clickOnDotSelectsItsRow();
    void currentRowMarksItsDot();
    void changesAreDrawnAtOnce();
    void correctedWeightStaysInView_data();
    void correctedWeightStaysInView();
    void goalKeptAcrossReopening();
    void olderRecordsFollowTheFirstPaint_data();
    void olderRecordsFollowTheFirstPaint();
    void sizeSplitterAndRangeKept();

private:
    HistoryWindow& open();
    WeightChart* chart() const { return m_window->chart()->chart(); }
    qsizetype currentLogRow() const { return m_window->model()->logRow(m_window->table()->currentIndex().row()); }

    QTemporaryDir m_config;
    std::unique_ptr<LogFolderFixture> m_folder;
    std::unique_ptr<HistoryWindow> m_window;
};

void TestHistoryWindowChart::initTestCase()
{
    // Before the first QSettings: the goal goes into this folder, not the user's.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestHistoryWindowChart::init()
{
    // The day of the latest record of hundredDays(): the summary's figures are today's.
    Clock::setFixed(QDateTime(kFirst.addDays(99), QTime(21, 0)));
    // Each test opens the window as it first opens.
    if (const std::unique_ptr<QSettings> settings = UserSettings::open(nullptr, QString())) {
        settings->clear();
        settings->sync();
    }
}

void TestHistoryWindowChart::cleanup()
{
    m_window.reset();
    m_folder.reset();
    Clock::reset();
}

HistoryWindow& TestHistoryWindowChart::open()
{
    if (!m_folder)
        m_folder = std::make_unique<LogFolderFixture>(hundredDays());
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("the history window was never shown");
    chart()->replot();
    return *m_window;
}

void TestHistoryWindowChart::chartAboveTableOnLatestRecord()
{
    HistoryWindow& window = open();
    QCOMPARE(window.splitter()->indexOf(window.chart()), 0);
    QCOMPARE(window.splitter()->indexOf(window.table()), 1);
    QVERIFY(window.chart()->height() > 150);
    QCOMPARE(chart()->trend().points().size(), 100);
    // The table opens on the newest row, and the chart on three months with its dot marked.
    QCOMPARE(currentLogRow(), 100);
    QCOMPARE(chart()->markedRow(), 100);
    QCOMPARE(chart()->lastShownDate(), kFirst.addDays(99));
    QCOMPARE(chart()->firstShownDate(), kFirst.addDays(100).addMonths(-3));
}

void TestHistoryWindowChart::clickOnDotSelectsItsRow()
{
    HistoryWindow& window = open();
    // The 81st record is log row 81, behind the stray line.
    const qsizetype index = 80;
    QCOMPARE(chart()->trend().points()[index].row, 81);
    QTest::mouseClick(chart(), Qt::LeftButton, {}, chart()->pixelOf(index).toPoint());
    QCOMPARE(currentLogRow(), 81);
    QCOMPARE(window.model()->index(window.table()->currentIndex().row(), HistoryModel::DateColumn).data().toString(),
             kFirst.addDays(80).toString(u"yyyy/MM/dd"));
    QCOMPARE(chart()->markedRow(), 81);
}

void TestHistoryWindowChart::currentRowMarksItsDot()
{
    HistoryWindow& window = open();
    QTableView* table = window.table();
    // Down from the newest row: the dot of the row before.
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(chart()->markedRow(), 99);
    // An old row out of view: its dot is brought into view, the span kept.
    const double span = chart()->xAxis->range().size();
    window.selectLogRow(3);
    QCOMPARE(chart()->markedRow(), 3);
    QVERIFY(chart()->xAxis->range().contains(WeightChart::keyOf(kFirst.addDays(3), QTime(7, 0))));
    QCOMPARE(chart()->xAxis->range().size(), span);
    // The stray line has no dot.
    window.selectLogRow(50);
    QCOMPARE(chart()->markedRow(), -1);
}

void TestHistoryWindowChart::changesAreDrawnAtOnce()
{
    HistoryWindow& window = open();
    QTest::mouseClick(window.chart()->rangeButton(WeightChart::Range::Month), Qt::LeftButton);
    const QCPRange shown = chart()->xAxis->range();
    const QString before = window.chart()->summaryText();

    // A correction of the newest weight: its dot, the trend and the summary follow; the range stays.
    QCOMPARE(window.model()->correct(0, LogHistory::Field::Weight, QStringLiteral("50")), DataErrorKind::None);
    QCOMPARE(chart()->trend().points().constLast().weightKg, 50.0);
    QVERIFY(window.chart()->summaryText() != before);
    QCOMPARE(chart()->xAxis->range(), shown);
    QCOMPARE(chart()->markedRow(), 100);

    // A deletion of the stray line: the rows behind it move up by one, dots included.
    window.selectLogRow(50);
    window.model()->remove(window.model()->viewRow(50));
    QCOMPARE(chart()->trend().points().size(), 100);
    QCOMPARE(chart()->trend().points()[50].row, 50);
    QCOMPARE(chart()->trend().points().constLast().row, 99);
    // Taken back: the dots' rows are as before.
    window.model()->undo();
    QCOMPARE(chart()->trend().points()[50].row, 51);
}

void TestHistoryWindowChart::correctedWeightStaysInView_data()
{
    QTest::addColumn<WeightChart::Range>("range");
    QTest::addColumn<QString>("weight");
    QTest::newRow("the range it opens on, higher") << WeightChart::Range::Quarter << QStringLiteral("80");
    QTest::newRow("the range it opens on, lower") << WeightChart::Range::Quarter << QStringLiteral("45");
    QTest::newRow("another range") << WeightChart::Range::Month << QStringLiteral("80");
}

void TestHistoryWindowChart::correctedWeightStaysInView()
{
    QFETCH(WeightChart::Range, range);
    QFETCH(QString, weight);
    HistoryWindow& window = open();
    QTest::mouseClick(window.chart()->rangeButton(range), Qt::LeftButton);
    const QCPRange shown = chart()->xAxis->range();
    QCOMPARE(window.model()->correct(0, LogHistory::Field::Weight, weight), DataErrorKind::None);
    QCOMPARE(chart()->xAxis->range(), shown);
    // The weight axis takes in the corrected dot, and lets go of the old one's room.
    QVERIFY2(chart()->yAxis->range().contains(weight.toDouble()),
             qPrintable(QStringLiteral("%1 .. %2").arg(chart()->yAxis->range().lower).arg(chart()->yAxis->range().upper)));
    window.model()->undo();
    QVERIFY(chart()->yAxis->range().upper < 75 && chart()->yAxis->range().lower > 50);
}

void TestHistoryWindowChart::goalKeptAcrossReopening()
{
    // From 60 kg up to 69, a goal of 62 kg: set from above it, it lies ahead
    // (the log's first record, below it, does not tell which way it lies).
    open().chart()->goalBox()->setValue(62);
    const double setFrom = chart()->trend().days().constLast().trendKg;
    QVERIFY2(m_window->chart()->summaryText().contains(QStringLiteral("目標まであと ")),
             qPrintable(m_window->chart()->summaryText()));
    QCOMPARE(GoalWeight::loadFrom(), std::optional<double>(setFrom));
    m_window.reset();
    HistoryWindow& window = open();
    QCOMPARE(window.chart()->goalBox()->value(), 62.0);
    QVERIFY(window.chart()->summaryText().contains(QStringLiteral("目標まであと ")));
    QCOMPARE(chart()->accessibleDescription(), window.chart()->summaryText());
    m_window.reset();

    // Set from below, at 55 kg: the trend has gone past it since.
    QVERIFY(GoalWeight::store(62.0, m_folder->logPath(), nullptr, 55.0));
    QVERIFY2(open().chart()->summaryText().contains(QStringLiteral("目標体重を ")),
             qPrintable(m_window->chart()->summaryText()));
    // No goal, no side: a goal typed later is not taken as set from 55 kg.
    m_window->chart()->goalBox()->setValue(0);
    QVERIFY(!GoalWeight::loadFrom());
}

void TestHistoryWindowChart::olderRecordsFollowTheFirstPaint_data()
{
    QTest::addColumn<QList<int>>("order"); // the days of the records, as the file holds them
    QTest::addColumn<qsizetype>("opening");

    QList<int> inOrder;
    for (int day = 0; day < 730; ++day)
        inOrder << day;
    QTest::newRow("in date order") << inOrder << qsizetype(458);
    // A record of the three months shown, written first: the whole log, so
    // that its dot is there from the first paint.
    QList<int> misplaced = inOrder;
    misplaced.move(700, 0);
    QTest::newRow("one record out of order") << misplaced << qsizetype(730);
}

void TestHistoryWindowChart::olderRecordsFollowTheFirstPaint()
{
    QFETCH(QList<int>, order);
    QFETCH(qsizetype, opening);

    // Two years of records, from 70 kg down to 60.
    const QDate first(2025, 1, 1);
    QByteArray log;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const int day = order[i];
        const QByteArray kg = QByteArray::number(70 - day / 73.0, 'f', 1);
        log += RecordText(i + 1, QDateTime(first.addDays(day), QTime(7, 0)), "170", kg, "22.000");
    }
    m_folder = std::make_unique<LogFolderFixture>(log);
    m_window = std::make_unique<HistoryWindow>(m_folder->logPath(), nullptr, 100);
    // Before the first paint: the 3 months shown and the year before them,
    // read back from the end of the log; ending at the latest record, wherever
    // it lies in the file.
    QCOMPARE(chart()->trend().points().size(), opening);
    QCOMPARE(chart()->lastShownDate(), first.addDays(729));
    QCOMPARE(chart()->firstShownDate(), first.addDays(730).addMonths(-3));
    const double latest = chart()->trend().days().constLast().trendKg;
    const QString summary = m_window->chart()->summaryText();
    const QCPRange shown = chart()->window();

    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QTRY_COMPARE(chart()->trend().points().size(), 730);
    QCOMPARE(chart()->window(), shown);
    QCOMPARE(chart()->lastShownDate(), first.addDays(729));
    QCOMPARE(chart()->trend().days().constFirst().date, first);
    // In date order, whatever the file's.
    QCOMPARE(chart()->trend().points()[729].row, order.indexOf(729));
    // The year before the view has settled the trend: nothing shown changes.
    QVERIFY(std::fabs(chart()->trend().days().constLast().trendKg - latest) < 1e-9);
    QCOMPARE(m_window->chart()->summaryText(), summary);
}

void TestHistoryWindowChart::sizeSplitterAndRangeKept()
{
    {
        HistoryWindow& window = open();
        // Other than it first opens, within the offscreen screen's 800 x 800.
        window.resize(780, 700);
        QTest::mouseClick(window.chart()->rangeButton(WeightChart::Range::Month), Qt::LeftButton);
        window.splitter()->setSizes({500, 120});
        QTest::qWait(1);
        const QList<int> sizes = window.splitter()->sizes();
        QTest::mouseClick(window.closeButton(), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        m_window.reset();

        HistoryWindow& again = open();
        QCOMPARE(again.size(), QSize(780, 700));
        QCOMPARE(again.splitter()->sizes(), sizes);
        QCOMPARE(chart()->firstShownDate(), kFirst.addDays(100).addMonths(-1));
        QVERIFY(again.chart()->rangeButton(WeightChart::Range::Month)->isChecked());
    }
    // Never larger than the screen it opens on.
    m_window->resize(20000, 20000);
    m_window->reject();
    m_window.reset();
    HistoryWindow& small = open();
    const QSize screen = small.screen()->availableSize();
    QVERIFY(small.width() <= screen.width() && small.height() <= screen.height());
}

QTEST_MAIN(TestHistoryWindowChart)
#include "tst_historywindowchart.moc"
