#pragma once

#include "TemplateDialog.h"

// The About box: the program's name, version and copyright.
class CAboutDlg : public TemplateDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Shown modally, centred over its owner.
    int DoModal();
};
