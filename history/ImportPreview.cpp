#include "ImportPreview.h"

#include "DialogFont.h"
#include "ImportPreviewModel.h"
#include "PushButton.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

const QString ImportPreview::kCaption = QStringLiteral("記録の取り込み");
const QString ImportPreview::kReplaceOption = QStringLiteral("同じ日は取り込んだ記録で置き換える");
const QString ImportPreview::kTableName = QStringLiteral("見つかった記録");

ImportPreview::ImportPreview(const ImportPlan& plan, const LogHistory& log, QWidget* owner)
    : QDialog(owner)
    , m_plan(plan)
{
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont::desktop());

    auto* file = new QLabel(QStringLiteral("「%1」（%2）：見つかった行 %3 件")
                                .arg(QFileInfo(plan.path()).fileName(), sourceText(plan.source()))
                                .arg(plan.rowCount()),
                            this);
    file->setWordWrap(true);
    file->setToolTip(plan.path());

    m_model = new ImportPreviewModel(plan, log, this);
    m_table = new QTableView(this);
    m_table->setAccessibleName(kTableName);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed heights: nothing has to look at every row of a long file.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setModel(m_model);
    const QFontMetrics metrics(font());
    const QStringList widest = {QStringLiteral("0000000"), QStringLiteral("2000/00/00"), QStringLiteral("00:00"),
                                QStringLiteral("000.00"), QStringLiteral("000.00"),
                                QStringLiteral("00:00　000.0 kg　000.0 cm")};
    for (int column = 0; column < widest.size(); ++column) {
        const QString header = m_model->headerData(column, Qt::Horizontal).toString();
        m_table->setColumnWidth(column, std::max(metrics.horizontalAdvance(widest[column]),
                                                 metrics.horizontalAdvance(header))
                                            + 4 * metrics.averageCharWidth());
    }
    if (m_model->rowCount() > 0)
        m_table->selectionModel()->setCurrentIndex(m_model->index(0, 0), QItemSelectionModel::ClearAndSelect
                                                                              | QItemSelectionModel::Rows);

    m_counts = new QLabel(this);
    m_counts->setWordWrap(true);
    m_span = new QLabel(ImportPreviewModel::spanText(plan.firstDate(), plan.lastDate()), this);
    m_replace = new QCheckBox(kReplaceOption, this);
    m_import = new PushButton(QStringLiteral("取り込む(&I)"), this);
    m_cancel = new PushButton(QStringLiteral("キャンセル"), this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_replace);
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(file);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_counts);
    layout->addWidget(m_span);
    layout->addLayout(buttons);
    setTabOrder(m_table, m_replace);
    setTabOrder(m_replace, m_import);
    setTabOrder(m_import, m_cancel);

    connect(m_replace, &QCheckBox::toggled, this, [this](bool on) {
        m_model->setReplacing(on);
        updateCounts();
    });
    connect(m_import, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    updateCounts();
    resize(900, 560);
    m_table->setFocus();
}

bool ImportPreview::replacesSameDay() const
{
    return m_replace->isChecked();
}

void ImportPreview::updateCounts()
{
    m_counts->setText(ImportPreviewModel::countsText(m_plan.counts(), m_replace->isChecked()));
    // A screen reader hears the sums with the table, as they are read on screen under it.
    m_table->setAccessibleDescription(m_counts->text() + u'\n' + m_span->text());
}

QString ImportPreview::sourceText(ImportPlan::Source source)
{
    switch (source) {
    case ImportPlan::Source::Table:
        return QStringLiteral("CSV・TSV の表");
    case ImportPlan::Source::HealthExport:
        return QStringLiteral("ヘルスケアの書き出し、export.xml");
    case ImportPlan::Source::HealthZip:
        return QStringLiteral("ヘルスケアの書き出し、export.zip");
    case ImportPlan::Source::BrelvikLog:
        return QStringLiteral("brelvik の記録ファイル");
    }
    return QString();
}
