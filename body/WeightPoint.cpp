/*
 * Judges a record by date and weight alone; NaN and infinity fail.
 */
#include "WeightPoint.h"

#include <cmath>

bool WeightPoint::usable() const
{
    return date.isValid() && std::isfinite(weightKg) && weightKg > 0;
}
