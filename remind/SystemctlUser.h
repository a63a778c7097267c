#pragma once

#include "ScopedHook.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// systemctl --user: how the program asks the user's systemd instance to load,
// enable and remove the reminder's units. Tests answer it instead.
class SystemctlUser
{
public:
    struct Result {
        int exitCode = -1; // -1: systemctl could not be run at all
        QString output;    // what it wrote, standard error after standard output
    };

    // How long one call may take; the user manager answers at once.
    static constexpr int kTimeoutMs = 30000;

    // Runs systemctl --user with arguments.
    static Result run(const QStringList& arguments);

    // While an Answers lives, run() records each call's arguments and answers
    // with answer (exit code 0, no output, when unset).
    class Answers : public ScopedHook<Answers>
    {
    public:
        QList<QStringList> calls;
        std::function<Result(const QStringList&)> answer;
    };
};
