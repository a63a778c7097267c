#pragma once

#include "HistoryModule.h"

// The history window as the main dialog opens it: read, shown modally, closed.
class ModalHistory : public HistoryModule
{
public:
    void open(const QString& logPath, float mainDialogHeight, QWidget* owner) override;
    void openWithImport(const QString& logPath, const QString& importPath, float mainDialogHeight,
                        QWidget* owner) override;
};
