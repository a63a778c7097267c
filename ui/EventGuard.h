#pragma once

#include "MessageBox.h"
#include "ShownError.h"

#include <new>

class QWidget;

// Runs one event handler so that no exception reaches Qt: an error that words
// its own box (a file's, the Internet's) is shown with that text, anything
// else with a text of the guard's own, in an application box; the rest of
// the handler is skipped, with the dialog left open. An error that is only a
// warning (a file changed whose folder could not be flushed) says so.
class EventGuard
{
public:
    template <typename Handler>
    static bool run(QWidget* owner, Handler&& handler) noexcept
    {
        try {
            handler();
            return true;
        } catch (const ShownError& e) {
            report(owner, e);
        } catch (const std::bad_alloc&) {
            report(owner, outOfMemoryText());
        } catch (...) {
            report(owner, unexpectedErrorText());
        }
        return false;
    }

    static QString outOfMemoryText();
    static QString unexpectedErrorText();

private:
    static void report(QWidget* owner, const ShownError& e) noexcept;
    static void report(QWidget* owner, const QString& text,
                       MessageBox::Icon icon = MessageBox::Icon::Error) noexcept;
};
