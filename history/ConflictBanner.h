#pragma once

#include "ConflictCopies.h"

#include <QFrame>
#include <QList>

class QPushButton;

// Above the history's table: the copies of the log that a sync engine left
// beside it, each with 「コピーを取り込む…」, which asks for its records to be
// previewed and taken in. A copy whose records are all in the log says so and
// has 「ごみ箱に移動…」 too: nothing is lost by letting it go. Hidden while
// there are none.
class ConflictBanner : public QFrame
{
    Q_OBJECT
public:
    explicit ConflictBanner(QWidget* parent = nullptr);

    // heldInLog: the paths of the copies that hold nothing the log lacks.
    void setCopies(const QList<ConflictCopies::Copy>& copies, const QStringList& heldInLog = {});
    const QList<ConflictCopies::Copy>& copies() const { return m_copies; }
    const QStringList& heldInLog() const { return m_heldInLog; }
    // The 「コピーを取り込む…」 buttons, one a copy in the order given.
    const QList<QPushButton*>& mergeButtons() const { return m_buttons; }
    // The 「ごみ箱に移動…」 buttons, one a copy in the order given; null for a
    // copy that holds records the log lacks.
    const QList<QPushButton*>& trashButtons() const { return m_trashButtons; }

    // The buttons in the order they are tabbed through, line by line.
    QList<QWidget*> focusOrder() const;

    static const QString kHeading;
    static const QString kHeldInLog;
    static const QString kImportCopy;
    static const QString kTrashCopy;
    // How a copy is named on its line: its file, the engine and when it was made.
    static QString copyText(const ConflictCopies::Copy& copy);

signals:
    void mergeRequested(const QString& path);
    void trashRequested(const QString& path);

private:
    QList<ConflictCopies::Copy> m_copies;
    QStringList m_heldInLog;
    QList<QPushButton*> m_buttons;
    QList<QPushButton*> m_trashButtons;
    QList<QWidget*> m_lines;
};
