/*
 * Shows a modal message with one OK button, or, while a Recorder is active, notes what would have
 * been shown and returns at once.
 */
#include "MessageBox.h"

#include <QCoreApplication>
#include <QMessageBox>

void MessageBox::show(QWidget* owner, const QString& caption, const QString& text, Icon icon)
{
    if (Recorder* recorder = Recorder::active()) {
        recorder->shown.append({owner, caption, text, icon});
        // Appended first, so the callback finds its own message already in the list.
        if (recorder->afterShowing)
            recorder->afterShowing(recorder->shown.last());
        return;
    }
    // The temporary owner lives to the end of this statement, so the box outlasts exec() and is
    // destroyed right after it.
    create(owner, caption, text, icon)->exec();
}

std::unique_ptr<QMessageBox> MessageBox::create(QWidget* owner, const QString& caption, const QString& text, Icon icon)
{
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(caption);
    // A label would draw the CR of CR LF as a stray glyph.
    box->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // A text that looks like markup, such as <b>, is shown as written.
    box->setTextFormat(Qt::PlainText);
    box->setStandardButtons(QMessageBox::Ok);
    switch (icon) {
    case Icon::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case Icon::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case Icon::Information:
        box->setIcon(QMessageBox::Information);
        break;
    }
    return box;
}

void MessageBox::showApp(QWidget* owner, const QString& text, Icon icon)
{
    show(owner, QCoreApplication::applicationName(), text, icon);
}
