#pragma once

#include <QByteArrayView>

// The height of a record in the log, read by one rule wherever a stored
// height counts: for the chart's BMI bands, 標準体重 and tooltips, and for the
// BMI of a corrected weight. It is read as the height input takes a typed
// height, as far as it reads as a number, so a height typed with its unit
// ("170cm") is 170; one that starts with no number ("abc", or digits in a
// Japanese code page) is 0. The field's bytes stay as they are in the log.
double StoredHeightCm(QByteArrayView field);
