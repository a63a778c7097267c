#include "CAboutDlg.h"

#include "ControlIds.h"

#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : TemplateDialog(DialogTemplate::aboutBox(), {}, parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // A modal frame: the box keeps the size it was designed with.
    setFixedSize(size());
    control(IDOK)->setFocus();
}

int CAboutDlg::DoModal()
{
    centre(parentWidget());
    return exec();
}
