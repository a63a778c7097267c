/*
 * Shows what an import would do to the log before it is done: a heading, column choosers for a
 * table file, the rows found, and their counts. The constructor builds and connects the widgets,
 * then showPlan() fills them from the comparison. Ticks are kept in the model, whose ticksChanged
 * signal leads to updateCounts(), and that sets the sums, the import button and the overwrite box.
 * A newly chosen column goes through onColumnChosen() to m_reread, after which showPlan() runs
 * again. The import button merely accepts the dialog, so the ticks are left in the model for
 * whoever opened it.
 */
#include "ImportPreview.h"

#include "DialogFont.h"
#include "EventGuard.h"
#include "ImportPreviewModel.h"
#include "PushButton.h"
#include "WindowState.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

const QString ImportPreview::kCaption = QStringLiteral("記録の取り込み");
const QString ImportPreview::kReplaceOption = QStringLiteral("同じ日の記録はファイルの値で上書きする");
const QString ImportPreview::kDifferencesOption = QStringLiteral("違いのある行だけ表示");
const QString ImportPreview::kTableName = QStringLiteral("見つかった行");
const QString ImportPreview::kNoColumn = QStringLiteral("なし");
// The position here is the choice number shared by m_columns and choiceOf(). A name added here
// needs a field at the same place there, or choiceOf() reads past the end of its array.
const QStringList ImportPreview::kColumnChoices = {
    QStringLiteral("日付"), QStringLiteral("時刻"), QStringLiteral("体重"), QStringLiteral("身長"),
    QStringLiteral("単位"),
};

namespace {

// The mapping's columns in the order of kColumnChoices.
int* choiceOf(TableMapping& mapping, int choice)
{
    // The pointers lead into the caller's mapping, so the result serves for both reading and
    // writing, and only while that mapping lives. The choice is not range-checked.
    int* const fields[] = {&mapping.date, &mapping.time, &mapping.weight, &mapping.height, &mapping.unit};
    return fields[choice];
}

} // namespace

// The comparison is held by reference and read again at every refresh, so it must outlive the
// dialog.
ImportPreview::ImportPreview(ImportComparison& comparison, const LogHistory& log, QWidget* owner)
    : QDialog(owner)
    , m_comparison(comparison)
{
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont::desktop());

    m_heading = new QLabel(this);
    m_heading->setWordWrap(true);
    // The heading names the file without its folder; the tooltip gives the whole path.
    m_heading->setToolTip(comparison.read().path());

    // The columns a table was read by, each to be chosen again.
    m_mapping = new QWidget(this);
    auto* mapping = new QHBoxLayout(m_mapping);
    mapping->setContentsMargins(0, 0, 0, 0);
    for (const QString& name : kColumnChoices) {
        auto* label = new QLabel(name, m_mapping);
        auto* choice = new QComboBox(m_mapping);
        choice->setAccessibleName(QStringLiteral("%1の列").arg(name));
        label->setBuddy(choice);
        mapping->addWidget(label);
        mapping->addWidget(choice, 1);
        m_columns << choice;
        // activated comes from the user's choice alone, not from setCurrentIndex(), so showPlan()
        // can refill the boxes without starting another reading.
        connect(choice, &QComboBox::activated, this, [this] { EventGuard::run(this, [this] { onColumnChosen(); }); });
    }

    m_model = new ImportPreviewModel(comparison, log, this);
    m_table = new QTableView(this);
    m_table->setAccessibleName(kTableName);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of walking through its cells.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed heights: nothing has to look at every row of a long file.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setModel(m_model);
    m_table->installEventFilter(this);

    m_differences = new QCheckBox(kDifferencesOption, this);
    m_counts = new QLabel(this);
    m_counts->setWordWrap(true);
    m_span = new QLabel(this);
    m_replace = new QCheckBox(kReplaceOption, this);
    m_import = new PushButton(QStringLiteral("取り込む(&I)"), this);
    m_cancel = new PushButton(QStringLiteral("キャンセル"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_replace);
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_mapping);
    layout->addWidget(m_differences);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_counts);
    layout->addWidget(m_span);
    layout->addLayout(buttons);
    // The tab order is set by hand because the differences box is created after the table but
    // stands above it.
    QList<QWidget*> order(m_columns.cbegin(), m_columns.cend());
    order << m_differences << m_table << m_replace << m_import << m_cancel;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_replace, &QCheckBox::toggled, this,
            [this](bool on) { EventGuard::run(this, [this, on] { m_model->tickAllDiffering(on); }); });
    // Connected before the box gets its first state, so that checking it in the constructor
    // filters the model through this same handler. The filter changes which rows are shown, so the
    // first one is made current again and Space has a row to act on.
    connect(m_differences, &QCheckBox::toggled, this, [this](bool on) {
        EventGuard::run(this, [this, on] {
            m_model->setOnlyDifferences(on);
            if (m_model->rowCount() > 0)
                m_table->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect
                                                                                      | QItemSelectionModel::Rows);
        });
    });
    connect(m_model, &ImportPreviewModel::ticksChanged, this, [this] { updateCounts(); });
    connect(m_import, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A copy of the log is mostly the log's own records: the few that differ
    // are what there is to see.
    m_differences->setChecked(comparison.read().source() == ImportPlan::Source::BrelvikLog);
    showPlan();
    fitColumns();
    WindowState::follow(this, nullptr, log.path(), QStringLiteral("import"));
    m_table->setFocus();
}

// Also called when another reading was refused: the boxes then go back to the columns still in
// force.
void ImportPreview::showPlan()
{
    m_heading->setText(headingText(m_comparison.read()));
    const std::optional<ImportPlan::TableLayout>& table = m_comparison.read().tableLayout();
    m_mapping->setVisible(table.has_value());
    if (table) {
        // A copy, as choiceOf() needs a mapping it may change and the plan's is const.
        TableMapping mapping = table->mapping;
        for (int choice = 0; choice < m_columns.size(); ++choice) {
            QComboBox* box = m_columns[choice];
            box->clear();
            // The item data is the column number, with -1 for no column. Column 2 therefore stands
            // at position 3, and the boxes must be read by data, not by position.
            box->addItem(kNoColumn, -1);
            for (int column = 0; column < table->columns.size(); ++column)
                box->addItem(table->columns[column], column);
            // findData() gives -1 for a column that is not in the list; max() turns that into
            // position 0, the entry for no column.
            box->setCurrentIndex(std::max(0, box->findData(*choiceOf(mapping, choice))));
        }
    }
    m_span->setText(ImportPreviewModel::spanText(m_comparison.firstDate(), m_comparison.lastDate()));
    // This counts the comparison's rows, not the model's, so the span stays visible when the
    // filter hides every row.
    m_span->setVisible(m_comparison.rowCount() > 0);
    if (m_model->rowCount() > 0)
        m_table->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect
                                                                              | QItemSelectionModel::Rows);
    // Last, because the table's accessible description is put together from the span text set
    // above.
    updateCounts();
}

void ImportPreview::fitColumns()
{
    const QFontMetrics metrics(font());
    const int margin = 4 * metrics.averageCharWidth();
    const int check = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_table);
    // Samples in column order stand in for the real cells, so the length of the file does not
    // matter.
    const QStringList widest = {QString(), QStringLiteral("0000000"), QStringLiteral("2000/00/00"),
                                QStringLiteral("00:00"), QStringLiteral("000.00（0000.0 lb）"), QStringLiteral("000.00"),
                                QStringLiteral("00:00　000.0 kg　000.0 cm")};
    int total = 0;
    for (int column = 0; column < widest.size(); ++column) {
        const QString header = m_model->headerData(column, Qt::Horizontal).toString();
        int width = std::max(metrics.horizontalAdvance(widest[column]), metrics.horizontalAdvance(header)) + margin;
        if (column == ImportPreviewModel::TickColumn)
            width = std::max(width, check + margin);
        m_table->setColumnWidth(column, width);
        total += width;
    }
    // The outcome whole: the widest of those a row can have, beside its mark.
    int outcome = 0;
    for (const QString& text : ImportPreviewModel::outcomeTexts())
        outcome = std::max(outcome, metrics.horizontalAdvance(text));
    outcome += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_table) + margin;
    m_table->setColumnWidth(ImportPreviewModel::OutcomeColumn, outcome);
    total += outcome;
    // Room for the scroll bar is counted even when none is needed yet.
    const int frame = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    const QMargins around = layout()->contentsMargins();
    // With columns of 1000, a frame of 20 and margins of 9 on each side the width is 1038; with
    // columns of 700 it would be 738, and 900 is used.
    resize(std::max(900, total + frame + around.left() + around.right()), 560);
}

bool ImportPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Space ticks the current row, whichever of its cells has the keyboard.
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            EventGuard::run(this, [this] {
                const QModelIndex current = m_table->currentIndex();
                if (!current.isValid())
                    return;
                // The check state belongs to the tick column, while the current cell may be in
                // another one.
                const QModelIndex tick = m_model->index(current.row(), ImportPreviewModel::TickColumn);
                m_model->setTicked(current.row(), tick.data(Qt::CheckStateRole).value<Qt::CheckState>() != Qt::Checked);
            });
            // Space ends here even without a current row, so the table does not handle it as well.
            // With a modifier held it goes on to the table as usual.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ImportPreview::onColumnChosen()
{
    const std::optional<ImportPlan::TableLayout>& table = m_comparison.read().tableLayout();
    if (!table)
        return;
    TableMapping mapping = table->mapping;
    for (int choice = 0; choice < m_columns.size(); ++choice)
        *choiceOf(mapping, choice) = m_columns[choice]->currentData().toInt();
    // activated also fires when the same entry is picked again; the file is not read anew for
    // that.
    if (mapping == table->mapping)
        return;
    // table refers into the plan, which m_reread may replace, so it is not used from here on;
    // showPlan() fetches it afresh. Without a callback, or when it returns false, the model is not
    // told of a change.
    if (m_reread && m_reread(mapping))
        m_model->planChanged();
    // What the plan now holds, read again or as it was.
    showPlan();
}

void ImportPreview::updateCounts()
{
    const ImportPreviewModel::Counts& counts = m_model->counts();
    m_counts->setText(ImportPreviewModel::countsText(counts));
    // With nothing to add and nothing to replace there is nothing to import.
    m_import->setEnabled(counts.added + counts.replaced > 0);
    {
        // Without this, unticking one of three differing rows would uncheck the box, whose toggled
        // handler would then untick the other two.
        const QSignalBlocker quiet(m_replace);
        // The box follows the ticks: checked at 3 of 3 differing rows, unchecked at 2 of 3, and
        // unchecked when no row differs.
        m_replace->setChecked(counts.differing > 0 && counts.replaced == counts.differing);
    }
    // A screen reader hears the sums with the table, as they are read on screen under it.
    m_table->setAccessibleDescription(m_counts->text() + u'\n' + m_span->text());
}

QString ImportPreview::sourceText(ImportPlan::Source source)
{
    switch (source) {
    case ImportPlan::Source::Table:
        return QStringLiteral("CSV・TSV の表");
    case ImportPlan::Source::HealthExport:
    case ImportPlan::Source::HealthZip:
        return QStringLiteral("ヘルスケアの書き出しデータ");
    case ImportPlan::Source::BrelvikLog:
        return QStringLiteral("brelvik の記録ファイル");
    case ImportPlan::Source::Json:
        return QStringLiteral("JSON の体重データ");
    }
    // Reached only by a value outside the cases above; the heading then ends after its colon.
    return QString();
}

QString ImportPreview::headingText(const ImportPlan& plan)
{
    // Both values go in with one arg() call, so a file name that itself contains %2 is shown as it
    // is.
    QString text = QStringLiteral("「%1」：%2").arg(QFileInfo(plan.path()).fileName(), sourceText(plan.source()));
    if (const std::optional<ImportPlan::TableLayout>& table = plan.tableLayout()) {
        if (table->headerLine > 1)
            text += u'\n' + QStringLiteral("%1行目を見出しの行として読み取りました。").arg(table->headerLine);
        if (table->heightInMetres)
            text += u'\n' + QStringLiteral("身長は単位がないため、メートルの値として読み取りました。");
    }
    return text;
}
