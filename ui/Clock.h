#pragma once

#include <QDateTime>

// The local time, read once per operation. Tests pin it to a fixed moment.
class Clock
{
public:
    static QDateTime now();
    static void setFixed(const QDateTime& moment);
    static void reset();
};
