#include "HistoryChart.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>

// The chart on a screen of more than one device pixel to a pixel: run with
// QT_SCALE_FACTOR=2 (and once with 1, as a check of the check). Each dot is
// drawn where pixelOf says it is, as the ring around it is.

class TestChartScale : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dotsWhereTheirRecordsAre_data();
    void dotsWhereTheirRecordsAre();

private:
    // The middle of what graph draws within reach pixels of near.
    static QPointF drawnCentre(WeightChart* chart, QCPGraph* graph, const QPointF& near, int reach);

    QTemporaryDir m_config;
};

void TestChartScale::initTestCase()
{
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    const QByteArray scale = qgetenv("QT_SCALE_FACTOR");
    QVERIFY2(!scale.isEmpty(), "run with QT_SCALE_FACTOR set");
}

void TestChartScale::dotsWhereTheirRecordsAre_data()
{
    QTest::addColumn<int>("index");
    for (const int index : {3, 10, 17, 24})
        QTest::addRow("record %d", index) << index;
}

void TestChartScale::dotsWhereTheirRecordsAre()
{
    QFETCH(int, index);
    // A month of records far from their trend, so that no line crosses a dot.
    const QDate last(2026, 12, 21);
    QList<WeightPoint> points;
    for (int i = 0; i < 28; ++i)
        points.append({last.addDays(i - 27), QTime(12, 0), i % 2 ? 64.0 : 60.0, 170, i});
    HistoryChart window;
    window.resize(900, 520);
    window.setPoints(points);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WeightChart* chart = window.chart();
    chart->replot();
    const double ratio = chart->devicePixelRatioF();
    QCOMPARE(ratio, qgetenv("QT_SCALE_FACTOR").toDouble());


    const QPointF expected = chart->pixelOf(index);
    const QPointF dot = drawnCentre(chart, chart->graph(0), expected, 4);
    chart->markRow(index);
    const QPointF ring = drawnCentre(chart, chart->graph(2), expected, 8);
    // Placed on whole device pixels, a dot is at most half of one off; the
    // ring, an antialiased circle, is where the plot says.
    const double near = 0.5 / ratio + 0.05;
    QVERIFY2(std::abs(dot.x() - expected.x()) <= near && std::abs(dot.y() - expected.y()) <= near,
             qPrintable(QStringLiteral("dot at %1, %2; its record at %3, %4")
                            .arg(dot.x()).arg(dot.y()).arg(expected.x()).arg(expected.y())));
    QVERIFY2(std::abs(ring.x() - expected.x()) <= 0.1 && std::abs(ring.y() - expected.y()) <= 0.1,
             qPrintable(QStringLiteral("ring at %1, %2").arg(ring.x()).arg(ring.y())));
}

QPointF TestChartScale::drawnCentre(WeightChart* chart, QCPGraph* graph, const QPointF& near, int reach)
{
    // What the graph adds to the picture, around near.
    chart->replot();
    const QImage with = chart->grab().toImage();
    graph->setVisible(false);
    chart->replot();
    const QImage without = chart->grab().toImage();
    graph->setVisible(true);
    chart->replot();
    const double ratio = chart->devicePixelRatioF();
    const QPoint centre = (near * ratio).toPoint();
    const int deviceReach = int(std::ceil(reach * ratio));
    double weight = 0;
    QPointF sum;
    for (int y = centre.y() - deviceReach; y <= centre.y() + deviceReach; ++y) {
        for (int x = centre.x() - deviceReach; x <= centre.x() + deviceReach; ++x) {
            const QColor a = with.pixelColor(x, y);
            const QColor b = without.pixelColor(x, y);
            const double d = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            weight += d;
            sum += QPointF(x, y) * d;
        }
    }
    if (weight == 0)
        return {-1, -1};
    // The plot's pixel x is the middle of the device's pixels under it, as
    // its antialiased lines are drawn: device pixel j is at (j + 0.5) / ratio - 0.5.
    return (sum / weight + QPointF(0.5, 0.5)) / ratio - QPointF(0.5, 0.5);
}

QTEST_MAIN(TestChartScale)
#include "tst_chartscale.moc"
