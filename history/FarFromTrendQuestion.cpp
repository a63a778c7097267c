/*
 * Compares a weight with the trend around its day and puts the question to the user only when the
 * two are far apart.
 */
#include "FarFromTrendQuestion.h"

#include "HistoryPoints.h"
#include "MessageBox.h"
#include "TrendCheck.h"
#include "TrendSummary.h"
#include "WeightTrend.h"

const QString FarFromTrendQuestion::kCaption = QStringLiteral("体重の確認");

QString FarFromTrendQuestion::text(const QString& weight, double trendKg)
{
    // Both texts go in with one call, so a %2 within the user's own text would not be replaced.
    return QStringLiteral("体重 %1 kg は、その日の移動平均 %2 から大きく離れています。このまま記録しますか？")
        .arg(weight, TrendSummary::kg(trendKg));
}

bool FarFromTrendQuestion::confirmed(QWidget* parent, const LogHistory& log, QDate day, double kg,
                                     const QString& weight)
{
    const std::optional<double> around = TrendCheck::trendAround(HistoryTrend(log), day);
    // The test for a missing trend has to come first, as the value is read right after it.
    if (!around || !TrendCheck::isFar(kg, *around))
        return true;
    return MessageBox::ask(parent, kCaption, text(weight, *around));
}
