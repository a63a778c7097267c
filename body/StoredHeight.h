#pragma once

#include <QString>

#include <optional>

// The height of a record, read as the height input reads what it is given:
// full-width digits as ASCII, leading blanks skipped, and the number at the
// front taken (170cm reads as 170). A height is known when that number is
// above 0 and finite; an empty, zero, negative or wordy height is not. The
// text is the record's height field already decoded (see the log's legacy
// text).
class StoredHeight
{
public:
    static std::optional<float> read(const QString& text);

    // cm in hundredths, rounded half away from zero; 0 for a height not above 0.
    static qint64 hundredths(float cm);
};
