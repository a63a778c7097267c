#pragma once

#include <QDate>
#include <QString>

class LogHistory;
class QWidget;

// The question asked before a weight far from the log's trend is stored, by
// the correction of a weight in the history window and by the missed-day
// dialog alike. Its own file, so that the dialog does not depend on the
// window that opens it for its texts.
class FarFromTrendQuestion
{
public:
    static const QString kCaption;
    // The question for weight (as the user wrote it) against the trend.
    static QString text(const QString& weight, double trendKg);
    // True when kg on day is near the log's trend there (or the log has no
    // trend there), or the user keeps it after being asked.
    static bool confirmed(QWidget* parent, const LogHistory& log, QDate day, double kg, const QString& weight);
};
