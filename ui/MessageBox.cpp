/*
 * Shows the modal boxes, each by one of two routes: an active Recorder takes the request and
 * supplies the answer at once, otherwise create() builds a QMessageBox that is run with exec().
 * create() sets one OK button, which ask() and choose() replace with their own before running the
 * box. Text that is not selectable goes through wrappedText(), which puts in joiners so that
 * Japanese lines part only between phrases.
 */
#include "MessageBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

void MessageBox::show(QWidget* owner, const QString& caption, const QString& text, Icon icon, Text textKind)
{
    if (Recorder* recorder = Recorder::active()) {
        // Recorded as the caller gave it, with CR LF kept and no joiners put in.
        recorder->shown.append({owner, caption, text, icon, textKind});
        if (recorder->afterShowing)
            recorder->afterShowing(recorder->shown.last());
        return;
    }
    create(owner, caption, text, icon, textKind)->exec();
}

std::unique_ptr<QMessageBox> MessageBox::create(QWidget* owner, const QString& caption, const QString& text, Icon icon,
                                                Text textKind)
{
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(caption);
    // A label would draw the CR of CR LF as a stray glyph. Selectable text is
    // left as it is: a copy of it must hold no joiners.
    const QString lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    box->setText(textKind == Text::Selectable ? lines : wrappedText(lines));
    // Without this Qt guesses the format, and a text that looks like HTML would be drawn as
    // markup.
    box->setTextFormat(Qt::PlainText);
    if (textKind == Text::Selectable) {
        box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        // Qt lets the keyboard into the text only after a click there: Tab
        // reaches it too, so that a part can be selected without a mouse.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->setFocusPolicy(Qt::StrongFocus);
    }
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
    case Icon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    }
    return box;
}

namespace {

// Japanese script and its full-width forms, whose characters Unicode lets a
// line part between any two.
bool isJapanese(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)
        || (c >= 0x20000 && c <= 0x3FFFF);
}

bool endsPhrase(char32_t c)
{
    return QStringView(u"。、」）！？").contains(QChar(c));
}

bool startsPhrase(char32_t c)
{
    return QStringView(u"「（").contains(QChar(c));
}

} // namespace

QString MessageBox::wrappedText(const QString& text)
{
    constexpr char16_t kWordJoiner = 0x2060;
    // Whole code points, so that a joiner cannot fall between the halves of a surrogate pair.
    const QList<uint> chars = text.toUcs4();
    QString wrapped;
    // At most one joiner goes before each character, so twice the length is enough.
    wrapped.reserve(text.size() * 2);
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (i > 0) {
            const char32_t before = chars[i - 1];
            const bool blank = QChar::isSpace(before) || QChar::isSpace(c);
            const bool natural = endsPhrase(before) || startsPhrase(c);
            // 記録、削除 gets joiners between 記 and 録, 録 and 、, and 削 and 除; the place after 、 stays
            // open. Two Latin letters get none between them, but a Latin letter beside a Japanese
            // character does.
            if (!blank && !natural && (isJapanese(before) || isJapanese(c)))
                wrapped += QChar(kWordJoiner);
        }
        wrapped += QStringView(QChar::fromUcs4(c));
    }
    return wrapped;
}

bool MessageBox::ask(QWidget* owner, const QString& caption, const QString& text)
{
    if (Recorder* recorder = Recorder::active()) {
        recorder->shown.append({owner, caption, text, Icon::Question});
        // The queued answers are used up first; yes holds for the questions after them.
        return recorder->answers.isEmpty() ? recorder->yes : recorder->answers.takeFirst();
    }
    const std::unique_ptr<QMessageBox> box = create(owner, caption, text, Icon::Question);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(QStringLiteral("はい(&Y)"));
    box->button(QMessageBox::No)->setText(QStringLiteral("いいえ(&N)"));
    // A stray Enter must not delete anything.
    box->setDefaultButton(QMessageBox::No);
    // Esc and the window's close button then count as No.
    box->setEscapeButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

int MessageBox::choose(QWidget* owner, const QString& caption, const QString& text, const QStringList& choices)
{
    if (Recorder* recorder = Recorder::active()) {
        recorder->shown.append({owner, caption, text, Icon::Question});
        return recorder->choices.isEmpty() ? -1 : recorder->choices.takeFirst();
    }
    const std::unique_ptr<QMessageBox> box = create(owner, caption, text, Icon::Question);
    box->setStandardButtons(QMessageBox::Cancel);
    box->button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box->setEscapeButton(QMessageBox::Cancel);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box->addButton(choice, QMessageBox::AcceptRole);
    // With no choices the box holds only Cancel, and the result can only be -1.
    if (!buttons.isEmpty())
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons.constFirst()));
    box->exec();
    // The second of three choices gives 1. Cancel was never put in buttons, so indexOf gives -1
    // for it, the value that means given up.
    return int(buttons.indexOf(box->clickedButton()));
}

void MessageBox::showApp(QWidget* owner, const QString& text, Icon icon, Text textKind)
{
    show(owner, QCoreApplication::applicationName(), text, icon, textKind);
}
