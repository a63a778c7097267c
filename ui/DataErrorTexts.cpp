/*
 * Turns each kind of data error into its fixed Japanese message, returned as a reference to a
 * static string.
 */
#include "DataErrorTexts.h"

const QString DataErrorTexts::kHeightNegative = QStringLiteral("身長データに負のデータがあります！");
const QString DataErrorTexts::kHeightNotNumeric = QStringLiteral("身長データに数値以外のデータがあります！");
const QString DataErrorTexts::kWeightNegative = QStringLiteral("体重データに負のデータがあります！");
const QString DataErrorTexts::kWeightNotNumeric = QStringLiteral("体重データに数値以外のデータがあります！");
const QString DataErrorTexts::kWeightMissing = QStringLiteral("体重データがないか、０が設定されています！");
const QString DataErrorTexts::kHeightMissing = QStringLiteral("身長が入力されていません！");
const QString DataErrorTexts::kCaption = QStringLiteral("データエラー");

const QString& DataErrorTexts::text(DataErrorKind error)
{
    switch (error) {
    case DataErrorKind::HeightNegative:
        return kHeightNegative;
    case DataErrorKind::HeightNotNumeric:
        return kHeightNotNumeric;
    case DataErrorKind::WeightNegative:
        return kWeightNegative;
    case DataErrorKind::WeightNotNumeric:
        return kWeightNotNumeric;
    case DataErrorKind::WeightMissing:
        return kWeightMissing;
    // None shares the answer for a missing height, so every path returns a real message. Without a
    // default label, compilers that check enum switches can point out a kind added later that has
    // no case.
    case DataErrorKind::HeightMissing:
    case DataErrorKind::None:
        break;
    }
    return kHeightMissing;
}
