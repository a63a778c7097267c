// Renders the real main dialog offscreen into a PNG for the README.
// Usage: brelvik-screenshot <out.png>
#include "CbrelvikDlg.h"
#include "Clock.h"
#include "ControlIds.h"
#include "MessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("brelvik"));
    if (argc < 2)
        return 2;
    MessageBox::Recorder quiet;
    Clock::setFixed(QDateTime(QDate(2026, 12, 22), QTime(7, 5)));
    CbrelvikDlg dlg;
    dlg.Prepare();
    dlg.show();
    dlg.control<QLineEdit>(IDC_HEIGHT)->setText(QStringLiteral("170"));
    dlg.control<QLineEdit>(IDC_WEIGHT)->setText(QStringLiteral("60"));
    QTest::qWait(50);
    return dlg.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
