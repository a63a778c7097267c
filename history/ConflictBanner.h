#pragma once

#include "ConflictCopies.h"

#include <QFrame>
#include <QList>

class QPushButton;

// Above the history's table: the copies of the log that a sync engine left
// beside it, each with 「まとめる…」, which asks for its records to be
// previewed and taken in. Hidden while there are none.
class ConflictBanner : public QFrame
{
    Q_OBJECT
public:
    explicit ConflictBanner(QWidget* parent = nullptr);

    void setCopies(const QList<ConflictCopies::Copy>& copies);
    const QList<ConflictCopies::Copy>& copies() const { return m_copies; }
    // The 「まとめる…」 buttons, one a copy in the order given.
    const QList<QPushButton*>& mergeButtons() const { return m_buttons; }

    static const QString kHeading;
    // How a copy is named on its line: its file, the engine and when it was made.
    static QString copyText(const ConflictCopies::Copy& copy);

signals:
    void mergeRequested(const QString& path);

private:
    QList<ConflictCopies::Copy> m_copies;
    QList<QPushButton*> m_buttons;
    QList<QWidget*> m_lines;
};
