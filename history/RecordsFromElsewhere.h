#pragma once

#include "ConflictCopies.h"

#include <QFileSystemWatcher>
#include "ImportOptions.h"
#include "ImportComparison.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class ConflictBanner;
class HistoryWindow;
class QPushButton;
class QWidget;

// What brings records from elsewhere into the history window: 「記録を追加…」
// (and Insert on the table) for a day the Add missed, 「取り込む…」 for another
// program's export or another log, and, above the table, the copies of the
// log a sync engine left beside it, each with 「コピーを取り込む…」, and 「ごみ箱に移動…」
// for one whose records are all in the log; the banner follows the folder
// while the window is open. Whatever is taken in goes through the log's one
// rule as one change, which 元に戻す takes back; the rows written are then
// selected. The log itself is never offered to the trash.
class RecordsFromElsewhere : public QObject
{
    Q_OBJECT
public:
    // Makes the buttons and the banner, for window to lay out.
    explicit RecordsFromElsewhere(HistoryWindow& window);

    QPushButton* addButton() const { return m_add; }
    QPushButton* importButton() const { return m_import; }
    ConflictBanner* banner() const { return m_banner; }

    // Previews path for import as soon as the window is shown (brelvik --import).
    void importWhenShown(const QString& path);
    // Looks again for conflict copies beside the log; the banner is redone
    // only when what it shows changed.
    void findCopies();
    // How long the banner waits for the folder to settle after a change.
    static constexpr int kSettleMs = 300;

    // Event handlers, each run under the event guard.
    void OnBnClickedAddRecord();
    void OnBnClickedImport();
    // Reads path, asks what its rows cannot tell, shows the preview and, on
    // 「取り込む」, writes. A conflict copy of the log is then offered to the trash.
    void importFile(const QString& path);

    // The texts of its questions and messages.
    static const QString kOpenCaption;
    static const QStringList kOpenFilters;
    static const QString kDateOrderCaption;
    static const QString kDateOrderQuestion;
    static const QStringList kDateOrders;
    // The question about an ambiguous date, naming one of the file's dates
    // (such as "02/04/2026") with both its readings, day first and month
    // first; the generic one when the file names none.
    static QString dateOrderQuestion(const QString& example);
    static QStringList dateOrderChoices(const QString& example);
    static const QString kDecimalCommaCaption;
    static const QString kDecimalCommaQuestion;
    static const QString kUnitCaption;
    // The question before the weights are read in the other unit, with the
    // first weight of the file both ways (hundredths of a kg as read now).
    static QString unitQuestion(ImportPlan::UnitOffer offer, qint64 weight);
    static const QString kHeightCaption;
    static const QString kHeightQuestion;
    static const QString kTrashCaption;
    // A file that cannot be read as a whole: what the reader says, and that
    // nothing was taken in.
    static QString unreadableText(const QString& file, const QString& cause);
    static QString trashQuestion(const QString& copy);
    static QString heldTrashQuestion(const QString& copy);
    static QString noLongerHeldText(const QString& copy);

signals:
    // The banner's buttons came or went: the window's keyboard order follows.
    void copiesChanged();

private:
    // The conflict copies beside the log, none of them the log by another name.
    QList<ConflictCopies::Copy> copiesBesideLog() const;
    // What the user said about a file, asked once however often it is read.
    struct Answers {
        std::optional<ImportPlan::DateOrder> order;
        std::optional<bool> convert;
        std::optional<double> height; // cm; 0 when the question was given up
        float mainDialogHeight = 0;
        // The last step of the height rule: the height answered, else the main dialog's.
        float fallbackHeight() const;
    };
    // The file read, or none when it could not be (told in a box over owner)
    // or the user cancelled.
    std::optional<ImportPlan> readPlan(QWidget* owner, const QString& path, const ImportOptions& options);
    // Asks what the rows cannot tell (reading the file again for its decimal
    // comma) and compares the plan with the log; none when the user gave up.
    std::optional<ImportComparison> settle(QWidget* owner, const QString& path, ImportPlan plan,
                                           ImportOptions& options, Answers& answers);
    bool isCopyBesideLog(const QString& path) const;
    void offerTrash(const QString& path);
    // The banner's 「ごみ箱に移動…」: asked, and only while the copy still
    // holds nothing the log lacks.
    void trashHeldCopy(const QString& path);
    void moveToTrash(const QString& path);

    HistoryWindow& m_window;
    QPushButton* m_add = nullptr;
    QPushButton* m_import = nullptr;
    ConflictBanner* m_banner = nullptr;
    QFileSystemWatcher m_folderWatcher;
    QTimer m_settle;
};
