#include "HistoryWindow.h"

#include "AsciiNumber.h"
#include "ConflictBanner.h"
#include "DataCheck.h"
#include "DataErrorTexts.h"
#include "DialogFont.h"
#include "EventGuard.h"
#include "FarFromTrendQuestion.h"
#include "HistoryChart.h"
#include "HistoryModel.h"
#include "HistoryPoints.h"
#include "LegacyText.h"
#include "MessageBox.h"
#include "NumberCellDelegate.h"
#include "PushButton.h"
#include "RecordsFromElsewhere.h"
#include "WeightChart.h"
#include "WindowState.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

const QString HistoryWindow::kCaption = QStringLiteral("記録とグラフ");
const QString HistoryWindow::kTableName = QStringLiteral("記録の一覧");
const QString HistoryWindow::kHint =
    QStringLiteral("※身長か体重を選んで F2 キーかダブルクリックで修正し、Enter キーで確定してください");
const QString HistoryWindow::kDeleteCaption = QStringLiteral("記録の削除");
const QString HistoryWindow::kUndo = QStringLiteral("元に戻す");
const QString HistoryWindow::kRedo = QStringLiteral("やり直す");

HistoryWindow::HistoryWindow(const QString& logPath, QWidget* owner, int lockTimeoutMs)
    : QDialog(owner)
    , m_history(logPath, lockTimeoutMs)
{
    m_history.read();
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont::desktop());

    m_model = new HistoryModel(m_history, this);
    m_table = new QTableView;
    m_table->setItemDelegate(new NumberCellDelegate(m_table));
    m_table->setAccessibleName(kTableName);
    m_table->setAccessibleDescription(kHint);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->verticalHeader()->hide();
    // Fixed heights and widths: nothing has to look at every row of a long log.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_table->horizontalHeader()->setHighlightSections(false);
    // The model comes after the row height: set afterwards, the height would
    // be given to every row of the log one by one.
    m_table->setModel(m_model);
    measureColumns();
    fitColumns();

    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_table);
    // Parented at once: a settings problem its first read meets is told in this window, once.
    m_chart = new HistoryChart(this);
    // The table's moving averages are the chart's: the log's records are held once.
    connect(m_chart, &HistoryChart::trendChanged, m_model, [this] {
        const WeightTrend& trend = m_chart->chart()->trend();
        // The end of the log taken in first: exact a year after its first day (0.9^365).
        const bool whole = m_chart->holdsWholeLog() || trend.isEmpty();
        m_model->shareTrend(&trend, whole ? QDate() : trend.days().constFirst().date.addDays(365));
    });
    m_chart->showHistory(m_history, m_model->inDateOrder());
    m_splitter->insertWidget(0, m_chart);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 2);

    m_hint = new QLabel(kHint);
    m_hint->setWordWrap(true);
    m_imported = new QLabel;
    m_imported->setWordWrap(true);
    m_imported->hide();
    m_delete = new PushButton(QStringLiteral("削除(&D)"), this);
    m_undo = new PushButton(kUndo + QStringLiteral("(&U)"), this);
    m_redo = new PushButton(kRedo + QStringLiteral("(&R)"), this);
    m_close = new PushButton(QStringLiteral("閉じる(&C)"), this);
    m_elsewhere = new RecordsFromElsewhere(*this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addWidget(m_undo);
    buttons->addWidget(m_redo);
    buttons->addWidget(m_elsewhere->addButton());
    buttons->addWidget(m_elsewhere->importButton());
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_hint);
    layout->addWidget(m_elsewhere->banner());
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_imported);
    layout->addLayout(buttons);

    orderFocus();
    SetUpEventTable();

    if (owner)
        resize(std::max(owner->width(), 760), std::max(owner->height(), 640));
    else
        resize(760, 640);
    WindowState::follow(this, m_splitter, m_model->history().path());
    selectViewRow(0, HistoryModel::WeightColumn);
    spanShownLines();
    m_table->setFocus();
    updateButtons();
}

HistoryWindow::~HistoryWindow()
{
    // The views, then the model, while the rows they follow still exist:
    // children would otherwise go only after m_history. A table being taken
    // down is no longer one to look at.
    m_table->viewport()->removeEventFilter(this);
    m_table->removeEventFilter(this);
    m_model->shareTrend(nullptr); // the chart's, which goes first
    delete m_splitter;
    delete m_model;
}

void HistoryWindow::orderFocus()
{
    // The conflict copies' buttons, the chart's controls, the table, the buttons.
    QList<QWidget*> order = m_elsewhere->banner()->focusOrder();
    order << m_chart->focusOrder();
    order << m_table << m_delete << m_undo << m_redo << m_elsewhere->addButton() << m_elsewhere->importButton() << m_close;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void HistoryWindow::SetUpEventTable()
{
    connect(m_elsewhere, &RecordsFromElsewhere::copiesChanged, this, [this] { orderFocus(); });
    m_model->setEditCommitted([this](const QModelIndex& index, const QString& text) {
        // After the editor has closed: a box shown while it is still open
        // would take its focus and commit it a second time.
        const QPersistentModelIndex at(index);
        QTimer::singleShot(0, this, [this, at, text] {
            if (at.isValid())
                EventGuard::run(this, [&] { OnEditCommitted(at, text); });
        });
    });
    connect(m_delete, &QPushButton::clicked, this, [this] { EventGuard::run(this, [this] { OnBnClickedDelete(); }); });
    connect(m_undo, &QPushButton::clicked, this, [this] { EventGuard::run(this, [this] { OnBnClickedUndo(); }); });
    connect(m_redo, &QPushButton::clicked, this, [this] { EventGuard::run(this, [this] { OnBnClickedRedo(); }); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    auto* deleteKey = new QShortcut(QKeySequence::Delete, m_table);
    deleteKey->setContext(Qt::WidgetShortcut);
    connect(deleteKey, &QShortcut::activated, m_delete, &QPushButton::click);
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, m_undo, &QPushButton::click);
    // Ctrl+Y as on Windows, Ctrl+Shift+Z as on most Linux desktops: both,
    // whatever the desktop's own key is.
    for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        auto* redoKey = new QShortcut(key, this);
        connect(redoKey, &QShortcut::activated, m_redo, &QPushButton::click);
    }
    // F2 or Enter on a date, time, BMI or class corrects that row's weight
    // (eventFilter()); the columns follow the table's width.
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);
    // Enter on a height or weight starts its correction, as F2 does.
    connect(m_table, &QTableView::activated, this, [this](const QModelIndex& index) {
        if (index.flags() & Qt::ItemIsEditable)
            m_table->edit(index);
    });

    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateButtons(); });
    // A re-read (after a refused change) clears the current row: the keyboard
    // stays on the same line of the log, or the newest, to go on from there.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        const QModelIndex current = m_table->currentIndex();
        m_currentBeforeReset = current.isValid() ? m_model->logRow(current.row()) : -1;
        m_columnBeforeReset = current.isValid() ? current.column() : int(HistoryModel::WeightColumn);
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        const bool stays = m_currentBeforeReset >= 0 && m_currentBeforeReset < m_model->rowCount();
        selectViewRow(stays ? m_model->viewRow(m_currentBeforeReset) : 0, m_columnBeforeReset);
    });
    for (const auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_model, signal, this, [this] { updateButtons(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] { updateButtons(); });
    // What an import wrote is told until the log changes again.
    for (const auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_model, signal, m_imported, &QWidget::hide);
    connect(m_model, &QAbstractItemModel::modelReset, m_imported, &QWidget::hide);
    connect(m_model, &QAbstractItemModel::dataChanged, m_imported, &QWidget::hide);
    connect(m_model, &HistoryModel::stepsChanged, this, [this] { updateButtons(); });

    // A line that is no record reads across the whole row. Only the rows in
    // sight are looked at, so a long log costs nothing more.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { spanShownLines(); });
    connect(m_table->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { spanShownLines(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { spanShownLines(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_table->clearSpans();
        spanShownLines();
    });

    // The chart shows the same rows: a dot clicked selects its row, the
    // current row marks its dot, and each change of the log is drawn again.
    // The chart is the context: while the window is taken down, nothing
    // reaches it once it has gone.
    connect(m_chart, &HistoryChart::pointClicked, this, &HistoryWindow::selectLogRow);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, m_chart,
            [this](const QModelIndex& current) {
                m_chart->markRow(current.isValid() ? m_model->logRow(current.row()) : -1);
            });
    for (const auto signal : {&QAbstractItemModel::rowsRemoved, &QAbstractItemModel::rowsInserted})
        connect(m_model, signal, m_chart, [this] { updateChart(); });
    connect(m_model, &QAbstractItemModel::modelReset, m_chart, [this] { updateChart(); });
    // The moving averages and changes follow a change of the rows; the
    // chart has been drawn again for that change already.
    connect(m_model, &QAbstractItemModel::dataChanged, m_chart, [this](const QModelIndex& topLeft) {
        if (topLeft.column() < HistoryModel::TrendColumn)
            updateChart();
    });
}

int HistoryWindow::DoModal()
{
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    return exec();
}

void HistoryWindow::measureColumns()
{
    const QFontMetrics metrics(font());
    const QStringList widest = {QStringLiteral("2000/00/00"), QStringLiteral("00:00"),   QStringLiteral("000.0"),
                                QStringLiteral("000.0"),      QStringLiteral("000.0"),   QStringLiteral("\u221200.0"),
                                QStringLiteral("00.0"),       QStringLiteral("肥満（4度）")};
    m_contentWidths.clear();
    for (int column = 0; column < HistoryModel::ColumnCount; ++column) {
        const QString header = m_model->headerData(column, Qt::Horizontal).toString();
        const int text = std::max(metrics.horizontalAdvance(widest[column]), metrics.horizontalAdvance(header));
        m_contentWidths << text + 4 * metrics.averageCharWidth();
    }
}

void HistoryWindow::fitColumns()
{
    // Each column as wide as its widest text. Width to spare parts the
    // columns a little more, up to half a column's own width again: spread
    // wider, a row is hard to follow from its date to its class.
    int needed = 0;
    for (const int width : m_contentWidths)
        needed += width;
    const int share = std::max(0, m_table->viewport()->width() - needed) / HistoryModel::ColumnCount;
    for (int column = 0; column < HistoryModel::ColumnCount; ++column)
        m_table->setColumnWidth(column, m_contentWidths[column] + std::min(share, m_contentWidths[column] / 2));
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_table->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
    } else if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool startsEdit = key->key() == Qt::Key_F2 || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (startsEdit && !(key->modifiers() & ~Qt::KeypadModifier) && editWeightOfCurrentRow())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool HistoryWindow::editWeightOfCurrentRow()
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid() || (current.flags() & Qt::ItemIsEditable) || !m_model->record(current.row()))
        return false;
    const QModelIndex weight = m_model->index(current.row(), HistoryModel::WeightColumn);
    m_table->selectionModel()->setCurrentIndex(weight, QItemSelectionModel::NoUpdate);
    m_table->edit(weight);
    return true;
}

void HistoryWindow::spanShownLines()
{
    const int first = std::max(0, m_table->rowAt(0));
    int last = m_table->rowAt(m_table->viewport()->height() - 1);
    if (last < 0)
        last = m_model->rowCount() - 1;
    for (int row = first; row <= last; ++row) {
        if (m_table->columnSpan(row, 0) == 1 && !m_model->record(row))
            m_table->setSpan(row, 0, 1, HistoryModel::ColumnCount);
    }
}

void HistoryWindow::selectViewRow(int row, int column)
{
    if (m_model->rowCount() == 0)
        return;
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    const QModelIndex index = m_model->index(row, column);
    m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(index);
}

void HistoryWindow::selectLogRow(qsizetype index)
{
    const int column = m_table->currentIndex().isValid() ? m_table->currentIndex().column() : HistoryModel::WeightColumn;
    selectViewRow(m_model->viewRow(index), column);
}

void HistoryWindow::showImported(const LogHistory::PutResult& result)
{
    QList<int> viewRows;
    qsizetype newest = -1;
    qsizetype replaced = 0;
    for (qsizetype k = 0; k < result.rows.size(); ++k) {
        if (result.rows[k] < 0)
            continue;
        viewRows << m_model->viewRow(result.rows[k]);
        newest = std::max(newest, result.rows[k]);
        replaced += result.outcomes.value(k).kind == LogPlacement::Kind::Replaced ? 1 : 0;
    }
    if (newest >= 0) {
        selectLogRow(newest);
        // Every row written, in runs of neighbours: an import may write thousands.
        std::sort(viewRows.begin(), viewRows.end());
        QItemSelection written;
        for (qsizetype i = 0; i < viewRows.size();) {
            qsizetype j = i;
            while (j + 1 < viewRows.size() && viewRows[j + 1] <= viewRows[j] + 1)
                ++j;
            written.select(m_model->index(viewRows[i], 0), m_model->index(viewRows[j], HistoryModel::ColumnCount - 1));
            i = j + 1;
        }
        m_table->selectionModel()->select(written, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        m_imported->setText(importedText(viewRows.size(), replaced));
        m_imported->show();
    }
    // The range the user looks at, up to the latest record (today's, as a
    // rule), not panned back to the newest row written.
    WeightChart& chart = *m_chart->chart();
    if (const std::optional<WeightChart::Range> range = chart.activeRange()) {
        chart.showRange(*range);
    } else if (!chart.trend().isEmpty()) {
        const double end = WeightChart::keyOf(chart.trend().days().constLast().date.addDays(1));
        chart.setWindow(QCPRange(end - chart.window().size(), end));
    }
    m_table->setFocus();
}

QString HistoryWindow::importedText(qsizetype count, qsizetype replaced)
{
    const QString replacing = replaced > 0 ? QStringLiteral("（上書き %1件）").arg(QLocale().toString(replaced)) : QString();
    return QStringLiteral("%1件を取り込みました%2。「元に戻す」で取り消せます。").arg(QLocale().toString(count), replacing);
}

void HistoryWindow::updateChart()
{
    m_chart->updateTrend(HistoryTrend(m_history));
    const QModelIndex current = m_table->currentIndex();
    if (current.isValid())
        m_chart->markRow(m_model->logRow(current.row()));
}

void HistoryWindow::updateButtons()
{
    m_delete->setEnabled(m_table->currentIndex().isValid());
    m_undo->setEnabled(m_model->canUndo());
    m_redo->setEnabled(m_model->canRedo());
    // Each says what it would take back or make again.
    const auto name = [](QPushButton* button, const QString& what, const QString& step) {
        const QString text = step.isEmpty() ? what : what + QStringLiteral("：") + step;
        button->setToolTip(text);
        button->setAccessibleName(text);
    };
    name(m_undo, kUndo, m_model->undoName());
    name(m_redo, kRedo, m_model->redoName());
}

void HistoryWindow::OnEditCommitted(const QModelIndex& index, const QString& text)
{
    const LogHistory::Field field = HistoryModel::fieldOf(index.column());
    const int row = index.row();
    const int column = index.column();
    if (field == LogHistory::Field::Weight && !weightConfirmed(row, text)) {
        editAgain(row, column, text);
        return;
    }
    const DataErrorKind error = m_model->correct(row, field, text);
    if (error == DataErrorKind::None)
        return;
    MessageBox::show(this, DataErrorTexts::kCaption, DataErrorTexts::text(error), MessageBox::Icon::Error);
    editAgain(row, column, text);
}

void HistoryWindow::editAgain(int row, int column, const QString& text)
{
    // The text stays in the cell's editor, to be put right.
    const QModelIndex again = m_model->index(row, column);
    selectViewRow(row, column);
    m_table->edit(again);
    if (auto* editor = qobject_cast<QLineEdit*>(m_table->indexWidget(again)))
        editor->setText(text);
}

bool HistoryWindow::weightConfirmed(int viewRow, const QString& text)
{
    const QString weight = AsciiNumber(text);
    const CheckedNumber checked = CheckWeightText(weight);
    const std::optional<LogHistory::Record> record = m_model->record(viewRow);
    // A weight the correction refuses is told so by it.
    if (checked.error != DataErrorKind::None || !record)
        return true;
    return FarFromTrendQuestion::confirmed(this, m_history, record->day, checked.value, weight.trimmed());
}

QString HistoryWindow::deleteQuestion(const HistoryModel& model, int viewRow)
{
    if (const std::optional<LogHistory::Record> r = model.record(viewRow)) {
        // The weight as the row shows it, which the person has in view.
        return QStringLiteral("%1 %2、%3 kg の記録を削除します。よろしいですか？")
            .arg(HistoryModel::dateText(r->date), QString::fromLatin1(r->time), HistoryModel::oneDecimal(r->weight));
    }
    const qsizetype line = model.logRow(viewRow) + 1;
    // Enough to know the line by: a long one would make the box taller than
    // the screen, its buttons out of reach.
    constexpr qsizetype kShownChars = 40;
    const QString text = DecodeLegacyTextStart(model.history().lineBytes(model.logRow(viewRow)), kShownChars);
    if (text.isEmpty())
        return QStringLiteral("%1行目の空の行を削除します。よろしいですか？").arg(line);
    return QStringLiteral("%1行目の「%2」を削除します。よろしいですか？").arg(line).arg(text);
}

void HistoryWindow::OnBnClickedDelete()
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    if (!MessageBox::ask(this, kDeleteCaption, deleteQuestion(*m_model, current.row())))
        return;
    m_model->remove(current.row());
    selectViewRow(current.row(), current.column());
    m_table->setFocus();
}

void HistoryWindow::OnBnClickedUndo()
{
    takeStep(&HistoryModel::canUndo, &HistoryModel::undo);
}

void HistoryWindow::OnBnClickedRedo()
{
    takeStep(&HistoryModel::canRedo, &HistoryModel::redo);
}

void HistoryWindow::takeStep(bool (HistoryModel::*can)() const, int (HistoryModel::*step)())
{
    if (!(m_model->*can)())
        return;
    const int column = m_table->currentIndex().isValid() ? m_table->currentIndex().column() : HistoryModel::WeightColumn;
    selectViewRow((m_model->*step)(), column);
    m_table->setFocus();
}
