/*
 * Shows one line for each conflict copy, with a button that emits mergeRequested() with the path
 * of that copy. setCopies() rebuilds the lines from scratch at each call and shows or hides the
 * whole frame to suit; the merging itself is left to whoever receives the signal.
 */
#include "ConflictBanner.h"

#include "PushButton.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

const QString ConflictBanner::kHeading =
    QStringLiteral("同期サービスが、この記録ファイルの別のコピーを残しています。まとめると、コピーにしかない記録を取り込めます。");

ConflictBanner::ConflictBanner(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(kHeading, this);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    // Stays hidden until setCopies() brings at least one copy.
    hide();
}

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
    // One arg() call with all three texts replaces the markers in a single pass, so a file name
    // that itself contains "%2" is shown as it is.
    return QStringLiteral("%1（%2、%3 作成）").arg(QFileInfo(copy.path).fileName(), engine, made);
}

void ConflictBanner::setCopies(const QList<ConflictCopies::Copy>& copies)
{
    // Later: a line's button may be the one whose press led here.
    for (QWidget* line : std::as_const(m_lines)) {
        // Deletion waits for the event loop, so the old line is taken out of the layout and hidden
        // at once; otherwise it would still show beside the new ones.
        layout()->removeWidget(line);
        line->hide();
        line->deleteLater();
    }
    // The pointers go before their widgets do, so mergeButtons() never hands out a button that is
    // about to be deleted.
    m_lines.clear();
    m_buttons.clear();
    m_copies = copies;
    for (const ConflictCopies::Copy& copy : copies) {
        auto* line = new QWidget(this);
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        auto* name = new QLabel(copyText(copy), line);
        name->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QPushButton* merge = new PushButton(QStringLiteral("まとめる…"), line);
        // Every line has the same button: the name tells which copy it merges.
        merge->setAccessibleName(QStringLiteral("%1 をまとめる").arg(QFileInfo(copy.path).fileName()));
        row->addWidget(name, 1);
        row->addWidget(merge);
        layout()->addWidget(line);
        // The lambda holds its own path, since copy is only a reference into a list that may be
        // gone when the button is pressed.
        const QString path = copy.path;
        connect(merge, &QPushButton::clicked, this, [this, path] { emit mergeRequested(path); });
        m_lines << line;
        m_buttons << merge;
    }
    setVisible(!copies.isEmpty());
}
