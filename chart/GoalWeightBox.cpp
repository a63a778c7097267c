#include "GoalWeightBox.h"

#include "AsciiNumber.h"

QValidator::State GoalWeightBox::validate(QString& text, int& pos) const
{
    // One character for one: the cursor stays where it was.
    text = AsciiNumber(text);
    return QDoubleSpinBox::validate(text, pos);
}
