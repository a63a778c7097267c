#pragma once

#include <QValidator>

// What the height and weight fields take in, however the text arrives (typed,
// committed by an input method, pasted, dropped or set): text put in is cut at
// its first CR or LF, as a Windows single-line edit cuts a pasted line, and
// full-width digits and signs become their ASCII forms. It rejects nothing:
// the dialog's own checks answer for what is left.
class NumberFieldValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override;
};
