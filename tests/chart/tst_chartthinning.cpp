#include "WeightChart.h"
#include "DotGraph.h"

#include <QTest>

#include <cmath>
#include <limits>

// Where a long log has far more records in view than the plot has pixel
// columns, the chart's graphs hold only what is drawn of them. The picture,
// the weights the axis fits, the look of the dots and the record a click
// finds are those of the graphs holding every record. Run with
// QT_SCALE_FACTOR=2 and with 1.

namespace {

constexpr double kEvery = std::numeric_limits<double>::infinity();

// Years of one to three records a day up to 2026-12-20, a weight wandering
// between 50 and 95 kg with now and then one far off, and gaps of one to
// five weeks.
QList<WeightPoint> longLog(int years)
{
    QList<WeightPoint> points;
    quint32 seed = 20240611;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    double kg = 72;
    qint64 row = 0;
    for (QDate day(2027 - years, 1, 1); day < QDate(2026, 12, 21);) {
        const int records = 1 + int(next() % 3);
        for (int r = 0; r < records; ++r) {
            kg = std::clamp(kg + (double(next() % 1000) - 500) / 500, 50.0, 95.0);
            const double off = next() % 97 == 0 ? (next() % 2 ? 9.0 : -9.0) : 0.0;
            points.append({day, QTime(6 + 6 * r, int(next() % 60)), std::round((kg + off) * 10) / 10, 170, row++});
        }
        day = day.addDays(next() % 60 == 0 ? 8 + int(next() % 28) : 1);
    }
    return points;
}

struct Drawn {
    QImage picture;
    QCPRange weights;
    DotGraph::Look look;
    bool thinned = false;
};

} // namespace

class TestChartThinning : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void thinnedPictureIsTheWholePicture_data();
    void thinnedPictureIsTheWholePicture();
    void clickFindsTheSameRecordThinned_data();
    void clickFindsTheSameRecordThinned();
    void savedPictureIsTheWholePicture_data();
    void savedPictureIsTheWholePicture();
    void zoomingInHoldsEveryRecordAgain();
    void thinnedOnlyOverManyRecords();

private:
    void start(const QSize& size, bool twoHundredYears = false);
    // The chart at the row's size over its log in its view.
    void startAsTheRowSays();
    // Shows the window at most a little above the thinning: some five records a pixel column.
    void showJustAboveThinning();
    Drawn drawn(double thinnedAbove);
    // Repaints until the plot's layout has taken in the weights' labels.
    void settle();
    static QString differences(const QImage& a, const QImage& b);

    // Thirty years: some ten days a pixel column in 全期間. Two hundred: more
    // than the trend's line is summed up in, a stretch of days within a column.
    QList<WeightPoint> m_points;
    const QList<WeightPoint> m_thirtyYears = longLog(30);
    const QList<WeightPoint> m_twoHundredYears = longLog(200);
    std::unique_ptr<WeightChart> m_chart;
};

void TestChartThinning::initTestCase()
{
    QVERIFY2(!qgetenv("QT_SCALE_FACTOR").isEmpty(), "run with QT_SCALE_FACTOR set");
    QVERIFY(m_thirtyYears.size() > 15000);
}

void TestChartThinning::init()
{
    m_chart = std::make_unique<WeightChart>();
}

void TestChartThinning::cleanup()
{
    m_chart.reset();
}

void TestChartThinning::start(const QSize& size, bool twoHundredYears)
{
    m_points = twoHundredYears ? m_twoHundredYears : m_thirtyYears;
    m_chart->resize(size);
    m_chart->setTrend(WeightTrend(m_points));
    m_chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_chart.get()));
    QCOMPARE(m_chart->devicePixelRatioF(), qgetenv("QT_SCALE_FACTOR").toDouble());
    settle();
}

void TestChartThinning::startAsTheRowSays()
{
    QFETCH(QSize, size);
    QFETCH(bool, all);
    QFETCH(bool, twoHundredYears);
    start(size, twoHundredYears);
    if (all)
        m_chart->showRange(WeightChart::Range::All);
    else
        showJustAboveThinning();
}

void TestChartThinning::showJustAboveThinning()
{
    // Around the middle of the log, so that there are records beyond both ends.
    const double middle = WeightChart::keyOf(m_points[m_points.size() / 2].date);
    const double wanted = (WeightChart::kThinnedAbove + 0.5) * m_chart->axisRect()->width();
    double half = 86400 * 100;
    for (;; half *= 1.05) {
        m_chart->setWindow(QCPRange(middle - half, middle + half));
        const QCPRange keys = m_chart->xAxis->range();
        const auto inView = std::count_if(m_points.cbegin(), m_points.cend(), [&](const WeightPoint& p) {
            return keys.contains(WeightChart::keyOf(p.date, p.time));
        });
        if (double(inView) >= wanted)
            break;
    }
    settle();
}

void TestChartThinning::settle()
{
    // A repaint lays the plot out for the labels of a new range of weights,
    // and the next puts the room beyond the window's ends back for that.
    m_chart->replot(QCustomPlot::rpImmediateRefresh);
    m_chart->replot(QCustomPlot::rpImmediateRefresh);
}

Drawn TestChartThinning::drawn(double thinnedAbove)
{
    m_chart->setThinnedAbove(thinnedAbove, 0);
    settle();
    return {m_chart->grab().toImage(), m_chart->yAxis->range(), static_cast<DotGraph*>(m_chart->graph(0))->look(),
            m_chart->isThinned()};
}

QString TestChartThinning::differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    int pixels = 0;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            const int d = std::max({std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                                    std::abs(p.blue() - q.blue()), std::abs(p.alpha() - q.alpha())});
            if (d > 0) {
                ++pixels;
                most = std::max(most, d);
            }
        }
    }
    return QStringLiteral("%1 pixels differ, by at most %2").arg(pixels).arg(most);
}

void TestChartThinning::thinnedPictureIsTheWholePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("all");
    QTest::addColumn<bool>("twoHundredYears");
    for (const QSize& size : {QSize(900, 520), QSize(1370, 760)}) {
        QTest::addRow("全期間 %dx%d", size.width(), size.height()) << size << true << false;
        QTest::addRow("just above %dx%d", size.width(), size.height()) << size << false << false;
        QTest::addRow("200 years 全期間 %dx%d", size.width(), size.height()) << size << true << true;
    }
}

void TestChartThinning::thinnedPictureIsTheWholePicture()
{
    startAsTheRowSays();
    const Drawn thinned = drawn(WeightChart::kThinnedAbove);
    const Drawn every = drawn(kEvery);
    QVERIFY(thinned.thinned);
    QVERIFY(!every.thinned);
    QVERIFY2(thinned.picture == every.picture, qPrintable(differences(thinned.picture, every.picture)));
    QCOMPARE(thinned.weights, every.weights);
    QCOMPARE(thinned.look.diameter, every.look.diameter);
    QCOMPARE(thinned.look.opacity, every.look.opacity);
    // And back: the graphs worked out again for the same view draw the same.
    const Drawn again = drawn(WeightChart::kThinnedAbove);
    QVERIFY2(again.picture == every.picture, qPrintable(differences(again.picture, every.picture)));
}

void TestChartThinning::clickFindsTheSameRecordThinned_data()
{
    thinnedPictureIsTheWholePicture_data();
}

void TestChartThinning::clickFindsTheSameRecordThinned()
{
    startAsTheRowSays();
    // On dots, beside them and between them, across the plot.
    const QRect plot = m_chart->axisRect()->rect();
    QList<QPointF> places;
    for (int i = 1; i < 12; ++i) {
        const double x = plot.left() + plot.width() * i / 12.0;
        for (int j = 1; j < 6; ++j)
            places << QPointF(x, plot.top() + plot.height() * j / 6.0);
    }
    m_chart->setThinnedAbove(WeightChart::kThinnedAbove, 0);
    settle();
    QVERIFY(m_chart->isThinned());
    const qsizetype count = m_chart->trend().pointCount();
    for (qsizetype index = count / 7; index < count; index += count / 7) {
        if (plot.contains(m_chart->pixelOf(index).toPoint()))
            places << m_chart->pixelOf(index) << m_chart->pixelOf(index) + QPointF(3, -2);
    }
    QList<qsizetype> thinned;
    QStringList thinnedTexts;
    for (const QPointF& at : std::as_const(places)) {
        thinned << m_chart->pointAt(at);
        thinnedTexts << m_chart->hoverTextAt(at);
    }
    m_chart->setThinnedAbove(kEvery);
    settle();
    QVERIFY(!m_chart->isThinned());
    qsizetype found = 0;
    for (qsizetype i = 0; i < places.size(); ++i) {
        QCOMPARE(m_chart->pointAt(places[i]), thinned[i]);
        QCOMPARE(m_chart->hoverTextAt(places[i]), thinnedTexts[i]);
        found += thinned[i] >= 0;
    }
    // Not a test of nothing: the places on a dot find a record.
    QVERIFY(found >= 6);
}

void TestChartThinning::savedPictureIsTheWholePicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("twoHundredYears");
    QTest::addRow("page 1600x1000") << QSize(1600, 1000) << 1.0 << false;
    QTest::addRow("file 700x400 at twice") << QSize(700, 400) << 2.0 << false;
    QTest::addRow("200 years, page 1600x1000") << QSize(1600, 1000) << 1.0 << true;
}

void TestChartThinning::savedPictureIsTheWholePicture()
{
    QFETCH(QSize, size);
    QFETCH(double, scale);
    QFETCH(bool, twoHundredYears);
    start(QSize(900, 520), twoHundredYears);
    m_chart->showRange(WeightChart::Range::All);
    const auto saved = [&](double thinnedAbove) {
        m_chart->setThinnedAbove(thinnedAbove, 0);
        settle();
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QCPPainter painter(&image);
        painter.scale(scale, scale);
        m_chart->drawOn(&painter, size.width(), size.height());
        painter.end();
        return image;
    };
    const QImage thinned = saved(WeightChart::kThinnedAbove);
    QVERIFY(m_chart->isThinned());
    const QImage every = saved(kEvery);
    QVERIFY2(thinned == every, qPrintable(differences(thinned, every)));
    // The screen's picture is worked out again for the screen.
    const Drawn screen = drawn(WeightChart::kThinnedAbove);
    const Drawn screenEvery = drawn(kEvery);
    QVERIFY2(screen.picture == screenEvery.picture, qPrintable(differences(screen.picture, screenEvery.picture)));
}

void TestChartThinning::zoomingInHoldsEveryRecordAgain()
{
    start(QSize(900, 520));
    m_chart->setThinnedAbove(WeightChart::kThinnedAbove, 0);
    m_chart->showRange(WeightChart::Range::All);
    QVERIFY(m_chart->isThinned());
    m_chart->replot(QCustomPlot::rpImmediateRefresh);
    // What is held is what is drawn: far fewer dots than records.
    QVERIFY(m_chart->graph(0)->data()->size() < m_points.size() / 2);
    m_chart->showRange(WeightChart::Range::Year);
    QVERIFY(!m_chart->isThinned());
    const QCPRange keys = m_chart->xAxis->range();
    const auto data = m_chart->graph(0)->data();
    const auto inView = std::count_if(m_points.cbegin(), m_points.cend(), [&](const WeightPoint& p) {
        return keys.contains(WeightChart::keyOf(p.date, p.time));
    });
    QCOMPARE(data->findEnd(keys.upper, false) - data->findBegin(keys.lower, false), inView);
    // Wheel back out to the whole log: thinned again.
    m_chart->showRange(WeightChart::Range::All);
    QVERIFY(m_chart->isThinned());
}

void TestChartThinning::thinnedOnlyOverManyRecords()
{
    // Thirty years are few enough for the graphs to hold them all; two
    // hundred in view are not, nor a quarter of them.
    start(QSize(900, 520));
    m_chart->showRange(WeightChart::Range::All);
    QVERIFY(!m_chart->isThinned());
    start(QSize(900, 520), true);
    m_chart->showRange(WeightChart::Range::All);
    QVERIFY(m_chart->isThinned());
    m_chart->showRange(WeightChart::Range::Year);
    QVERIFY(!m_chart->isThinned());
}

QTEST_MAIN(TestChartThinning)
#include "tst_chartthinning.moc"
