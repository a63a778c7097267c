#pragma once

#include "ScopedHook.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QMessageBox;

// Every message box of the program goes through here, so that tests can see
// exactly what would have been shown instead of blocking on a modal box.
class MessageBox
{
public:
    enum class Icon { Error, Warning, Information, Question };
    // Selectable: the text can be selected with the mouse or the keyboard and
    // copied, for a box that shows something to be used elsewhere.
    enum class Text { Fixed, Selectable };

    struct Shown {
        QPointer<QWidget> owner;
        QString caption;
        QString text;
        Icon icon;
        Text textKind = Text::Fixed;
    };

    // Modal box with one OK button. Line breaks in text may be CR LF.
    static void show(QWidget* owner, const QString& caption, const QString& text, Icon icon,
                     Text textKind = Text::Fixed);

    // The box that show() runs, for whoever needs to look at it without running it.
    static std::unique_ptr<QMessageBox> create(QWidget* owner, const QString& caption, const QString& text, Icon icon,
                                               Text textKind = Text::Fixed);

    // Modal box asking yes or no, with No as the default: true for yes.
    static bool ask(QWidget* owner, const QString& caption, const QString& text);

    // Modal box asking which of choices (the texts of its buttons, in order)
    // holds, with the first as the default: the index of the one pressed, or
    // -1 when the box is closed with Esc, which gives up the question.
    static int choose(QWidget* owner, const QString& caption, const QString& text, const QStringList& choices);

    // text as a box shows it: Japanese wraps only at its natural points,
    // after 。、」）！？ and before 「（, and at spaces and line breaks, never
    // inside a word (「このま／ま」). A word joiner (U+2060, drawn as nothing)
    // goes between the characters of a phrase that the line breaking of
    // Unicode would part.
    static QString wrappedText(const QString& text);

    // A box owned by the application: its caption is the application's name.
    static void showApp(QWidget* owner, const QString& text, Icon icon, Text textKind = Text::Fixed);

    // While a Recorder lives, boxes are recorded and answered with OK at once,
    // questions with the next of answers, or with yes when yes is set, and
    // choices with the next of choices (-1, given up, when none is left).
    class Recorder : public ScopedHook<Recorder>
    {
    public:
        QList<Shown> shown;
        // Runs once each box is recorded, for a test that needs the showing
        // itself to fail.
        std::function<void(const Shown&)> afterShowing;
        bool yes = false;
        QList<bool> answers;
        QList<int> choices;
    };
};
