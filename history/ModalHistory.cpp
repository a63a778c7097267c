#include "ModalHistory.h"

#include "HistoryWindow.h"
#include "RecordsFromElsewhere.h"

void ModalHistory::open(const QString& logPath, float mainDialogHeight, QWidget* owner)
{
    // The window reads the log when it opens; the next Add reads it again.
    HistoryWindow history(logPath, owner);
    // The main dialog waits under the modal window: its height stays as it is.
    history.setMainDialogHeight(mainDialogHeight);
    history.DoModal();
}

void ModalHistory::openWithImport(const QString& logPath, const QString& importPath, float mainDialogHeight,
                                  QWidget* owner)
{
    HistoryWindow history(logPath, owner);
    history.setMainDialogHeight(mainDialogHeight);
    history.elsewhere()->importWhenShown(importPath);
    history.DoModal();
}
