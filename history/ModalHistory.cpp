#include "ModalHistory.h"

#include "HistoryWindow.h"
#include "RecordsFromElsewhere.h"

void ModalHistory::open(const QString& logPath, QWidget* owner)
{
    // The window reads the log when it opens; the next Add reads it again.
    HistoryWindow history(logPath, owner);
    history.DoModal();
}

void ModalHistory::openWithImport(const QString& logPath, const QString& importPath, QWidget* owner)
{
    HistoryWindow history(logPath, owner);
    history.elsewhere()->importWhenShown(importPath);
    history.DoModal();
}
