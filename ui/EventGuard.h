#pragma once

#include "FileError.h"
#include "FolderFlushError.h"
#include "InternetError.h"
#include "MessageBox.h"

#include <new>

class QWidget;

// Runs one event handler so that no exception reaches Qt: a file or Internet
// error, or anything else, is shown in an application box and the rest of the
// handler is skipped, with the dialog left open. A file changed whose folder
// could not be flushed is a warning that says so.
class EventGuard
{
public:
    template <typename Handler>
    static bool run(QWidget* owner, Handler&& handler) noexcept
    {
        try {
            handler();
            return true;
        } catch (const FolderFlushError& e) {
            // The change is made: a warning, not an error.
            report(owner, folderFlushText(e), MessageBox::Icon::Warning);
        } catch (const FileError& e) {
            report(owner, fileErrorText(e));
        } catch (const InternetError& e) {
            report(owner, internetErrorText(e));
        } catch (const std::bad_alloc&) {
            report(owner, outOfMemoryText());
        } catch (...) {
            report(owner, unexpectedErrorText());
        }
        return false;
    }

    static QString fileErrorText(const FileError& e);
    static QString folderFlushText(const FolderFlushError& e);
    static QString internetErrorText(const InternetError& e);
    static QString outOfMemoryText();
    static QString unexpectedErrorText();

private:
    static void report(QWidget* owner, const QString& text,
                       MessageBox::Icon icon = MessageBox::Icon::Error) noexcept;
};
