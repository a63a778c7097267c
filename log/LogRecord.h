#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>

#include <optional>

// The fields of one log line and the making of a record. The log is kept as
// the bytes it holds: nothing here decodes or re-encodes a text.

// The text between the fourth and the fifth comma of line (the height of a
// record), or "0" when line has fewer than five commas.
QByteArray ExtractField5(QByteArrayView line);

// What the height input is filled with at start-up from the log's last line:
// its height field when that is a plain number of digits and full stops that
// fits the 63 characters earlier versions held, otherwise the empty text.
QByteArray HeightFromLastLine(QByteArrayView lastLine);

// The text between comma number index and the next one (index 1 is the
// sequence number, 2 the date), none when line has fewer commas than that.
std::optional<QByteArrayView> FieldAfterComma(QByteArrayView line, int index);

// The number at the front of text as atoi reads it: leading white space, an
// optional sign and digits, 0 when there are none. Beyond the int range it
// stops at the nearest end of that range instead of overflowing.
int LeadingNumber(QByteArrayView text);

// "%4d_%02d_%02d" and "%02d:%02d" of now in local time.
QByteArray DateText(const QDateTime& now);
QByteArray TimeText(const QDateTime& now);
// The same of a day and a time of day as they stand, which no time zone moves.
QByteArray DateText(QDate date);
QByteArray TimeText(QTime time);

// Whether text holds a CR or an LF, which would end a record inside a field.
bool HoldsLineBreak(QByteArrayView text);

// ",sequence,date,time,height,weight,bmi" and CR LF.
QByteArray RecordText(qint64 sequence, const QDateTime& now, QByteArrayView height,
                      QByteArrayView weight, QByteArrayView bmi);
