#pragma once

#include "WeightPoint.h"

#include <QList>

#include <compare>
#include <iterator>
#include <optional>
#include <type_traits>

// The trend under the daily noise: an exponentially smoothed average that
// moves a tenth of the way toward each day's weight, T = T + 0.1 (W - T).
// Across a gap of k days it moves by 1 - 0.9^k, as if the missing days had
// weighed what the next record says.
//
// Records are taken in date and time order whatever their order in the log;
// records that do not read are left out. Several records on one day count as
// one day: their mean is that day's weight, so weighing twice does not pull
// the trend twice as hard.
//
// More than kGapDays between two records is a gap: nothing was measured
// there, so the chart draws no line across it. The trend after it still
// follows the rule above; the break shows that it restarted there.
//
// A log of a million records is held in 8 bytes a record: each record as a
// day and a weight in hundredths with its minute of the day; the heights and
// the rows as runs, which a log the program wrote has one or a few of; the
// trend of every kDaysApart-th day, from which that of the days between is
// worked out again, step by step as it was first, to the same bits. A record that does not fit that form (a weight
// finer than hundredths, a time with seconds) is kept whole beside them. The
// points and days are handed out as values, made from that when asked for.
class WeightTrend
{
public:
    static constexpr double kDailyFactor = 0.1;
    static constexpr int kGapDays = 7;
    static constexpr qsizetype kDaysApart = 32;

    struct Day {
        QDate date;
        double meanKg = 0; // the mean of the day's records
        double trendKg = 0; // the trend at the end of the day
        // The day's first record in points(); a log holds fewer than 2^31
        // rows (HistoryOrder counts them so too).
        qint32 firstPoint = 0;
        bool afterGap = false; // more than kGapDays after the day before
    };

    // The days without a record between two records more than kGapDays apart.
    struct Gap {
        QDate first; // the first day without a record
        QDate last;  // the last one
        int days() const { return int(first.daysTo(last)) + 1; }
    };

    // A random access iterator over values made on demand; it stays valid
    // as long as the trend, whatever view it came from.
    template<class View, class Value>
    class ValueIterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Value;
        using difference_type = qsizetype;
        using reference = Value;
        struct pointer {
            Value value;
            const Value* operator->() const { return &value; }
        };

        ValueIterator() = default;
        ValueIterator(const WeightTrend* trend, qsizetype index)
            : m_trend(trend)
            , m_index(index)
        {
        }
        Value operator*() const { return View(m_trend)[m_index]; }
        pointer operator->() const { return {View(m_trend)[m_index]}; }
        Value operator[](difference_type n) const { return View(m_trend)[m_index + n]; }
        ValueIterator& operator++() { ++m_index; return *this; }
        ValueIterator operator++(int) { ValueIterator was = *this; ++m_index; return was; }
        ValueIterator& operator--() { --m_index; return *this; }
        ValueIterator operator--(int) { ValueIterator was = *this; --m_index; return was; }
        ValueIterator& operator+=(difference_type n) { m_index += n; return *this; }
        ValueIterator& operator-=(difference_type n) { m_index -= n; return *this; }
        friend ValueIterator operator+(ValueIterator it, difference_type n) { return it += n; }
        friend ValueIterator operator+(difference_type n, ValueIterator it) { return it += n; }
        friend ValueIterator operator-(ValueIterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const ValueIterator& a, const ValueIterator& b) { return a.m_index - b.m_index; }
        friend bool operator==(const ValueIterator& a, const ValueIterator& b) { return a.m_index == b.m_index; }
        friend auto operator<=>(const ValueIterator& a, const ValueIterator& b) { return a.m_index <=> b.m_index; }
        qsizetype index() const { return m_index; }

    private:
        const WeightTrend* m_trend = nullptr;
        qsizetype m_index = 0;
    };

    // The records, or the days, as a list that makes each entry when asked.
    template<class Value>
    class View
    {
    public:
        using const_iterator = ValueIterator<View, Value>;
        using iterator = const_iterator;

        explicit View(const WeightTrend* trend)
            : m_trend(trend)
        {
        }
        qsizetype size() const
        {
            if constexpr (std::is_same_v<Value, Day>)
                return m_trend->dayCount();
            else
                return m_trend->pointCount();
        }
        bool isEmpty() const { return size() == 0; }
        Value operator[](qsizetype index) const
        {
            if constexpr (std::is_same_v<Value, Day>)
                return m_trend->day(index);
            else
                return m_trend->point(index);
        }
        Value constFirst() const { return (*this)[0]; }
        Value constLast() const { return (*this)[size() - 1]; }
        const_iterator begin() const { return {m_trend, 0}; }
        const_iterator end() const { return {m_trend, size()}; }
        const_iterator cbegin() const { return begin(); }
        const_iterator cend() const { return end(); }

    private:
        const WeightTrend* m_trend;
    };
    using Points = View<WeightPoint>;
    using Days = View<Day>;

    // Takes points one by one, in log order, without a list of them all.
    class Builder;

    WeightTrend() = default;
    explicit WeightTrend(const QList<WeightPoint>& points);

    // The usable records, in date and time order (log order among equals).
    Points points() const { return Points(this); }
    // One entry per day with a record, in date order.
    Days days() const { return Days(this); }
    bool isEmpty() const { return m_points.isEmpty(); }

    qsizetype pointCount() const { return m_points.size(); }
    WeightPoint point(qsizetype index) const;
    // Parts of point(index), for the many lookups that need only one.
    QDate dateAt(qsizetype index) const;
    QTime timeAt(qsizetype index) const;
    double weightAt(qsizetype index) const;
    qsizetype rowAt(qsizetype index) const;
    double heightAt(qsizetype index) const;
    // The index of the point of row, -1 when row has none.
    qsizetype indexOfRow(qsizetype row) const;

    qsizetype dayCount() const { return m_dayCount; }
    Day day(qsizetype index) const;
    // The first point of day index; pointCount() for dayCount().
    qsizetype firstPointOf(qsizetype day) const;
    double meanOfDay(qsizetype day) const;
    double trendOfDay(qsizetype day) const;
    // The trends of the days [first, end), in one pass.
    QList<double> trendsOfDays(qsizetype first, qsizetype end) const;
    // More than kGapDays after the day before.
    bool afterGap(qsizetype day) const;
    // The day the point at index belongs to.
    qsizetype dayOfPoint(qsizetype index) const;
    // The date of day index, without working out its trend or mean.
    QDate dateOfDay(qsizetype day) const { return dateAt(firstPointOf(day)); }
    // The first day whose date is after date; dayCount() when none is. Looking
    // a date up through days() would work out each day it passes, trend and
    // all; this reads only the dates.
    qsizetype firstDayAfter(QDate date) const;

    // The trend as it stood at the end of date: that of the last day with a
    // record on or before it; none before the first record.
    std::optional<double> trendOn(QDate date) const;
    // The gap date lies in, if any.
    std::optional<Gap> gapAt(QDate date) const;
    // The trend of the day the point at index (in points()) belongs to.
    double trendAtPoint(qsizetype index) const;
    // The height of the latest record that has one, 0 when none has.
    double latestHeightCm() const;

private:
    // A day as a Julian day, and the minute of the day and the weight in
    // hundredths in one word; kWhole in that word when the point is kept
    // whole, in m_whole at the index that then stands for the day.
    struct Packed {
        qint32 julianDay = 0;
        quint32 minuteAndWeight = 0;
    };
    struct Whole {
        QDate date;
        QTime time;
        double weightKg = 0;
    };
    // From the index of their first point on, until the next run.
    struct RowRun {
        qint32 first = 0;
        qint64 rowLessIndex = 0;
    };
    struct HeightRun {
        qint32 first = 0;
        double heightCm = 0;
    };

    void append(const WeightPoint& point);
    void finish();
    const Whole* wholeAt(qsizetype index) const;
    qint64 julianDayAt(qsizetype index) const;
    // The trend at the end of day, from that at the end of the day before.
    double trendAfter(double before, qsizetype day) const;
    QList<Packed> m_points;
    QList<Whole> m_whole;
    QList<RowRun> m_rows;
    QList<HeightRun> m_heights;
    qsizetype m_dayCount = 0;
    // The trend at the end of days 0, kDaysApart, 2 kDaysApart...
    QList<double> m_trends;
    // Each day's first point; empty while every day has one point, the day's own index.
    QList<qint32> m_dayFirsts;
};

class WeightTrend::Builder
{
public:
    explicit Builder(qsizetype expected = 0);
    // Left out when not usable.
    void add(const WeightPoint& point);
    WeightTrend take();

private:
    WeightTrend m_trend;
    bool m_inOrder = true;
};
