#pragma once

#include "ScopedHook.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

// The small box that asks for one number (a height the program cannot find
// anywhere), behind a seam so that tests answer it.
class NumberInput
{
public:
    struct Request {
        QPointer<QWidget> owner;
        QString caption;
        QString label;
        double lowest = 0;
        double highest = 0;
    };

    // A number from lowest to highest, with one decimal; none when the user cancelled.
    static std::optional<double> ask(QWidget* owner, const QString& caption, const QString& label, double lowest,
                                     double highest);

    // While an Answerer lives, requests are recorded and answered with the
    // next of answers (none, cancelled, when none is left).
    class Answerer : public ScopedHook<Answerer>
    {
    public:
        QList<Request> requests;
        QList<std::optional<double>> answers;
    };
};
