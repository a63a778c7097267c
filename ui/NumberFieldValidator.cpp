#include "NumberFieldValidator.h"

#include "AsciiNumber.h"

namespace {

qsizetype firstLineBreak(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n')
            return i;
    }
    return -1;
}

} // namespace

QValidator::State NumberFieldValidator::validate(QString& input, int& pos) const
{
    // The field held no line break before, so one now came with the text just
    // put in, which ends at the cursor: what follows the break up to the
    // cursor goes, the rest of the field stays.
    for (qsizetype cut; (cut = firstLineBreak(input)) >= 0;) {
        if (cut < pos) {
            input.remove(cut, pos - cut);
            pos = int(cut);
        } else {
            input.truncate(cut);
        }
    }
    pos = qBound(0, pos, int(input.size()));
    input = AsciiNumber(input);
    return Acceptable;
}
