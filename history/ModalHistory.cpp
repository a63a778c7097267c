#include "ModalHistory.h"

#include "HistoryWindow.h"

void ModalHistory::open(const QString& logPath, QWidget* owner)
{
    // The window reads the log when it opens; the next Add reads it again.
    HistoryWindow history(logPath, owner);
    history.DoModal();
}
