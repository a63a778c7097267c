#pragma once

#include <QDoubleSpinBox>

// The goal weight's box: full-width digits from a Japanese input method are
// taken as their ASCII forms, as in the main dialog's number fields, rather
// than silently dropped.
class GoalWeightBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString& text, int& pos) const override;
};
