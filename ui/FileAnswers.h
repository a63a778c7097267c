#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a test gives a file dialog's seam: each request is recorded and
// answered with the next of answers, or cancelled (empty) when none is left.
template <typename Request>
struct FileAnswers {
    explicit FileAnswers(QStringList answers = {})
        : answers(std::move(answers))
    {
    }

    QString answer(Request request)
    {
        requests.append(std::move(request));
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

    QStringList answers;
    QList<Request> requests;
};
