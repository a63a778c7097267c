#pragma once

#include "Hundredths.h"
#include "ImportComparison.h"

#include <QString>
#include <QStringList>

// The rows of a plan as the import tests compare them.

inline const char* statusName(ImportPlan::Status status)
{
    using Status = ImportPlan::Status;
    switch (status) {
    case Status::Added:
        return "added";
    case Status::InLog:
        return "in log";
    case Status::InLogDiffers:
        return "differs";
    case Status::InLogSeveral:
        return "several";
    case Status::SecondReading:
        return "second";
    case Status::Refused:
        return "refused";
    }
    return "?";
}

// "L3 2024-01-30 07:12 70.25 170 added" (--:-- for a row without a time),
// the reason of a refused row. With marks, a row's tick too ("... added
// ticked") and the reason of one that is not refused. Of a plan as read or
// of a comparison.
template<class Rows>
QStringList entriesOf(const Rows& plan, bool marks = false)
{
    QStringList entries;
    for (qsizetype i = 0; i < plan.rowCount(); ++i) {
        const ImportPlan::Entry e = plan.entry(i);
        QString text = QStringLiteral("L%1 ").arg(e.line);
        if (e.status == ImportPlan::Status::Refused) {
            entries << text + QStringLiteral("refused ") + e.reasonText();
            continue;
        }
        text += e.date.toString(Qt::ISODate) + u' ' + (e.timeGiven ? e.time.toString("HH:mm") : QStringLiteral("--:--"))
            + u' ' + QString::fromLatin1(HundredthsText(e.weight)) + u' ' + QString::fromLatin1(HundredthsText(e.height))
            + u' ' + QString::fromLatin1(statusName(e.status));
        if (marks && e.ticked)
            text += QStringLiteral(" ticked");
        if (marks && e.reason != ImportPlan::Reason::None)
            text += u' ' + e.reasonText();
        entries << text;
    }
    return entries;
}
