/*
 * Shows one row for each conflict copy and turns button presses into signals that carry the copy's
 * path; it touches no file itself. setCopies() drops the old rows and fills three lists that run
 * in step, with a null trash button where the log lacks some of the copy's records. focusOrder()
 * is read from those lists, so its result is out of date after the next setCopies().
 */
#include "ConflictBanner.h"

#include "PushButton.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

const QString ConflictBanner::kHeading =
    QStringLiteral("同期サービスが、この記録ファイルの競合コピーを残しています。取り込むと、コピーにしかない記録が記録ファイルに加わります。");
const QString ConflictBanner::kHeldInLog = QStringLiteral("（記録はすべて記録ファイルにあります）");
const QString ConflictBanner::kImportCopy = QStringLiteral("コピーを取り込む…");
const QString ConflictBanner::kTrashCopy = QStringLiteral("ごみ箱に移動…");

ConflictBanner::ConflictBanner(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(kHeading, this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    hide();
}

// A Dropbox copy made on 5 March 2024 ends in （Dropbox、2024/03/05 作成）; for the other engines the
// hour and minute follow the date.
QString ConflictBanner::copyText(const ConflictCopies::Copy& copy)
{
    QString engine;
    switch (copy.engine) {
    case ConflictCopies::Engine::Syncthing:
        engine = QStringLiteral("Syncthing");
        break;
    case ConflictCopies::Engine::Nextcloud:
        engine = QStringLiteral("Nextcloud");
        break;
    case ConflictCopies::Engine::Dropbox:
        engine = QStringLiteral("Dropbox");
        break;
    }
    // Dropbox names only the day.
    const QString made = copy.engine == ConflictCopies::Engine::Dropbox
        ? copy.made.toString(QStringLiteral("yyyy/MM/dd"))
        : copy.made.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
    return QStringLiteral("%1（%2、%3 作成）").arg(QFileInfo(copy.path).fileName(), engine, made);
}

void ConflictBanner::setCopies(const QList<ConflictCopies::Copy>& copies, const QStringList& heldInLog)
{
    // Later: a line's button may be the one whose press led here.
    for (QWidget* line : std::as_const(m_lines)) {
        layout()->removeWidget(line);
        // Hidden at once, because deleteLater() leaves the old line a child of the banner until
        // control is back in the event loop.
        line->hide();
        line->deleteLater();
    }
    // The buttons are children of the lines and are deleted with them, so no list may keep its
    // pointers.
    m_lines.clear();
    m_buttons.clear();
    m_trashButtons.clear();
    m_copies = copies;
    m_heldInLog = heldInLog;
    for (const ConflictCopies::Copy& copy : copies) {
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        // Compared as plain strings: both arguments have to spell a path the same way.
        const bool held = heldInLog.contains(copy.path);
        auto* name = new QLabel(held ? copyText(copy) + kHeldInLog : copyText(copy), line);
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPushButton* merge = new PushButton(kImportCopy, line);
        // Every line has the same button: the name tells which copy it merges.
        merge->setAccessibleName(QStringLiteral("%1 を取り込む").arg(QFileInfo(copy.path).fileName()));
        row->addWidget(name, 1);
        row->addWidget(merge);
        // The lambdas capture their own path, since copy refers into the caller's list and may be
        // gone when a button is pressed.
        const QString path = copy.path;
        QPushButton* trash = nullptr;
        if (held) {
            trash = new PushButton(kTrashCopy, line);
            trash->setAccessibleName(QStringLiteral("%1 をごみ箱に移動").arg(QFileInfo(copy.path).fileName()));
            row->addWidget(trash);
            connect(trash, &QPushButton::clicked, this, [this, path] { emit trashRequested(path); });
        }
        layout()->addWidget(line);
        connect(merge, &QPushButton::clicked, this, [this, path] { emit mergeRequested(path); });
        m_lines << line;
        m_buttons << merge;
        // Appended even when null, so that an index means the same copy in both button lists.
        m_trashButtons << trash;
    }
    setVisible(!copies.isEmpty());
}

// With two copies of which only the second is held in the log, the order is merge, merge, trash.
QList<QWidget*> ConflictBanner::focusOrder() const
{
    QList<QWidget*> order;
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        order << m_buttons[i];
        if (m_trashButtons[i])
            order << m_trashButtons[i];
    }
    return order;
}
