/*
 * Drives a HistoryChart window through its buttons, keys, mouse and goal box, then checks the axis
 * range, signals, texts and files that come out. Around each test or data row, init() fixes the
 * clock, clears the stored goal and makes a scratch folder, and cleanup() puts these back. In
 * between, the test calls start(), which builds and shows the window over two years of records.
 * Save, print and message boxes are answered by local objects that have to exist before the click
 * that opens the dialog. The settings folder is shared by the whole run, so a goal left in it
 * would reach the next test.
 */
#include "ChartFile.h"
#include "Clock.h"
#include "GoalWeight.h"
#include "HistoryChart.h"
#include "MessageBox.h"
#include "PrintDialog.h"
#include "SaveDialog.h"
#include "TrendSummary.h"
#include "UserSettings.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

// The chart part of the history window on the offscreen platform: ranges,
// clicks and marks, the goal kept in the user's settings, printing and saving.

namespace {

// The expected dates in the tests are written out by hand from this day, so moving it means
// working them all out again.
const QDate kLast(2026, 12, 21);

// Two years of daily records up to kLast, row i being day i, the weight
// wandering around 62 kg; height 170 cm.
QList<WeightPoint> twoYears()
{
    QList<WeightPoint> points;
    const QDate first = kLast.addYears(-2);
    for (QDate d = first; d <= kLast; d = d.addDays(1)) {
        const qsizetype i = points.size();
        // The count before appending is both the day's offset and its row. Row 658 weighs 62 + 0 -
        // 28 * 0.05 = 60.6 kg and row 720 weighs 62 + 6 * 0.2 - 0 = 63.2 kg: the lowest and
        // highest of the last three months, on which opensOnThreeMonths() relies.
        points.append({d, QTime(7, 0), 62 + (i % 7) * 0.2 - (i % 30) * 0.05, 170, i});
    }
    return points;
}

QByteArray head(const QString& path, int count)
{
    // A file that cannot be opened gives an empty array, and a short one gives what it has, so a
    // comparison with the expected bytes fails plainly in either case.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(count);
}

} // namespace

// Lets a Range be a column of test data, as rangeButtonsSetTheAxis_data() needs.
Q_DECLARE_METATYPE(WeightChart::Range)

class TestHistoryChart : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before all the tests, but init() and cleanup() around each data row
    // as well as each plain test.
    void initTestCase();
    void init();
    void cleanup();

    void opensOnThreeMonths();
    void rangeButtonsSetTheAxis_data();
    void rangeButtonsSetTheAxis();
    void wheelZoomsTimeOnly();
    void keysZoomAndPan();
    void keyboardFocusIsShown();
    void clickOnDotReportsItsRow();
    void markRowBringsItsDotIntoView();
    void hoverTextOfADot();
    void goalKeptAcrossRestart();
    void goalTypedInEitherWidth_data();
    void goalTypedInEitherWidth();
    void goalThatCannotBeKept_data();
    void goalThatCannotBeKept();
    void summaryIsTheAccessibleDescription();
    void summaryTellsHowOldItIs();
    void saveWritesPdfOrPng_data();
    void saveWritesPdfOrPng();
    void saveRefusesOtherNames();
    void savedChartLeavesOutTheMark();
    void printsOnePage();

private:
    void start();
    // Valid only after start(): until then, and after m_window.reset(), there is no window to ask.
    WeightChart* chart() const { return m_window->chart(); }

    // One settings folder for the whole run, unlike m_dir, which is made afresh for each test. A
    // goal can therefore outlive the window that stored it, as goalKeptAcrossRestart() needs.
    QTemporaryDir m_config;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HistoryChart> m_window;
};

void TestHistoryChart::initTestCase()
{
    // Before the first QSettings: the goal goes into this folder, not the user's.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void TestHistoryChart::init()
{
    // The evening of the latest record's day: the summary's figures are today's.
    Clock::setFixed(QDateTime(kLast, QTime(21, 0)));
    // The window reads the stored goal when it opens, so it has to be cleared before start() for
    // the goal box to begin at なし.
    GoalWeight::store(std::nullopt);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestHistoryChart::cleanup()
{
    // The window goes first, so that it is no longer alive when its folder, its goal and the fixed
    // clock are taken away.
    m_window.reset();
    m_dir.reset();
    GoalWeight::store(std::nullopt);
    GoalWeight::store(std::nullopt);
    Clock::reset();
}

void TestHistoryChart::start()
{
    // The new window is built before the assignment destroys an old one. A test that reopens the
    // window resets m_window first, so that the two never overlap.
    m_window = std::make_unique<HistoryChart>();
    m_window->resize(900, 520);
    m_window->setPoints(twoYears());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Drawn at once at the size now shown, so that the pixel positions the tests ask for match
    // what is on screen.
    chart()->replot();
}

void TestHistoryChart::opensOnThreeMonths()
{
    start();
    // The axis ends at the start of the day after the last record, which keeps all of 21 December
    // in view. Three months back from 22 December is 22 September, the lower end; the last date
    // shown is still the 21st.
    QCOMPARE(chart()->xAxis->range().lower, WeightChart::keyOf(QDate(2026, 9, 22)));
    QCOMPARE(chart()->xAxis->range().upper, WeightChart::keyOf(QDate(2026, 12, 22)));
    QCOMPARE(chart()->firstShownDate(), QDate(2026, 9, 22));
    QCOMPARE(chart()->lastShownDate(), kLast);
    // The weights in view are all on the chart.
    QVERIFY(chart()->yAxis->range().lower < 60.5);
    QVERIFY(chart()->yAxis->range().upper > 63.2);
}

void TestHistoryChart::rangeButtonsSetTheAxis_data()
{
    QTest::addColumn<WeightChart::Range>("range");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("first");

    QTest::newRow("month") << WeightChart::Range::Month << u"1か月"_qs << QDate(2026, 11, 22);
    QTest::newRow("quarter") << WeightChart::Range::Quarter << u"3か月"_qs << QDate(2026, 9, 22);
    QTest::newRow("year") << WeightChart::Range::Year << u"1年"_qs << QDate(2025, 12, 22);
    // The whole period starts at the first record itself, 21 December 2024. The other rows count
    // back from 22 December 2026, the end of the axis, and so start on a 22nd.
    QTest::newRow("all") << WeightChart::Range::All << u"全期間"_qs << QDate(2024, 12, 21);
}

void TestHistoryChart::rangeButtonsSetTheAxis()
{
    QFETCH(WeightChart::Range, range);
    QFETCH(QString, text);
    QFETCH(QDate, first);

    start();
    QPushButton* button = m_window->rangeButton(range);
    QCOMPARE(button->text(), text);
    // From another range, so the click has something to change.
    QTest::mouseClick(m_window->rangeButton(range == WeightChart::Range::All ? WeightChart::Range::Month
                                                                               : WeightChart::Range::All),
                      Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(chart()->xAxis->range().lower, WeightChart::keyOf(first));
    QCOMPARE(chart()->xAxis->range().upper, WeightChart::keyOf(kLast.addDays(1)));
}

void TestHistoryChart::wheelZoomsTimeOnly()
{
    start();
    const QCPRange before = chart()->xAxis->range();
    const QPointF at = chart()->axisRect()->center();
    // An angle delta of 120 is one notch of an ordinary wheel. Turned at the centre of the plot,
    // it has to bring both ends of the time axis inwards, which the last two checks tell from a
    // zoom that holds one end fixed.
    QWheelEvent wheel(at, chart()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart(), &wheel);
    QVERIFY(chart()->xAxis->range().size() < before.size() * 0.95);
    QVERIFY(chart()->xAxis->range().lower > before.lower);
    QVERIFY(chart()->xAxis->range().upper < before.upper);
}

void TestHistoryChart::keysZoomAndPan()
{
    start();
    chart()->setFocus();
    const QCPRange before = chart()->xAxis->range();
    QTest::keyClick(chart(), Qt::Key_Plus);
    // Plus keeps 0.8 of the span around the same centre and Minus divides by 0.8 again, so the
    // pair ends where it began. The arrows then move by a quarter of that restored span, which is
    // why the order of the keys matters here.
    QCOMPARE(chart()->xAxis->range().size(), before.size() * 0.8);
    QCOMPARE(chart()->xAxis->range().center(), before.center());
    QTest::keyClick(chart(), Qt::Key_Minus);
    QCOMPARE(chart()->xAxis->range().size(), before.size());
    QTest::keyClick(chart(), Qt::Key_Left);
    QCOMPARE(chart()->xAxis->range().upper, before.upper - before.size() / 4);
    QTest::keyClick(chart(), Qt::Key_Right);
    QCOMPARE(chart()->xAxis->range().upper, before.upper);
}

void TestHistoryChart::keyboardFocusIsShown()
{
    start();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->saveButton()->setFocus();
    QTest::keyClick(m_window->saveButton(), Qt::Key_Tab);
    QVERIFY(chart()->hasFocus());
    // Tabbed to, as the keys that zoom and pan it need: the chart looks focused.
    const QImage with = chart()->grab().toImage();
    const QString focused = m_dir->filePath(QStringLiteral("focused.png"));
    ChartFile::write(*chart(), focused);
    QTest::keyClick(chart(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(m_window->saveButton()->hasFocus());
    QVERIFY(chart()->grab().toImage() != with);
    // Only on screen: a saved picture is the same either way.
    const QString unfocused = m_dir->filePath(QStringLiteral("unfocused.png"));
    ChartFile::write(*chart(), unfocused);
    QCOMPARE(QImage(focused), QImage(unfocused));
}

void TestHistoryChart::clickOnDotReportsItsRow()
{
    start();
    QSignalSpy clicked(m_window.get(), &HistoryChart::pointClicked);
    // An index into the trend's points, not a row of the log: the signal and markedRow() give the
    // row stored in the point, so the two are kept apart here.
    const qsizetype index = chart()->trend().points().size() - 10;
    const QPoint at = chart()->pixelOf(index).toPoint();
    QCOMPARE(chart()->pointAt(at), index);
    // A little off the dot's centre, since a click need not hit it exactly to count.
    QTest::mouseClick(chart(), Qt::LeftButton, {}, at + QPoint(2, 1));
    QCOMPARE(clicked.size(), 1);
    const qsizetype row = chart()->trend().points()[index].row;
    QCOMPARE(clicked.constFirst().constFirst().value<qsizetype>(), row);
    QCOMPARE(chart()->markedRow(), row);

    // Far from every dot: nothing is reported.
    QTest::mouseClick(chart(), Qt::LeftButton, {}, QPoint(at.x(), chart()->axisRect()->bottom() - 2));
    QCOMPARE(clicked.size(), 1);
}

void TestHistoryChart::markRowBringsItsDotIntoView()
{
    start();
    const double span = chart()->xAxis->range().size();
    // Row 100 is 31 March 2025, long before the three months on show, so the axis has to move to
    // reach it. It slides without zooming: the span stays as it was.
    m_window->markRow(100);
    QCOMPARE(chart()->markedRow(), 100);
    const double key = WeightChart::keyOf(twoYears()[100].date, QTime(7, 0));
    QVERIFY(chart()->xAxis->range().contains(key));
    QCOMPARE(chart()->xAxis->range().size(), span);
    // A row that is not drawn clears the mark.
    m_window->markRow(100000);
    QCOMPARE(chart()->markedRow(), -1);
}

void TestHistoryChart::hoverTextOfADot()
{
    start();
    const qsizetype index = chart()->trend().points().size() - 1;
    const QString text = chart()->describePoint(index);
    const QStringList lines = text.split(u'\n');
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[0], u"2026/12/21 07:00"_qs);
    QCOMPARE(lines[1], u"体重 "_qs + TrendSummary::kg(chart()->trend().points()[index].weightKg));
    // The last record is row 730: 62 + 2 * 0.2 - 10 * 0.05 = 61.9 kg, and 61.9 / 1.7² is about
    // 21.4.
    QVERIFY(lines[2].startsWith(u"BMI 2"_qs));
    QCOMPARE(lines[3], u"トレンド "_qs + TrendSummary::kg(chart()->trend().days().constLast().trendKg));
}

void TestHistoryChart::goalKeptAcrossRestart()
{
    start();
    QCOMPARE(m_window->goalBox()->value(), 0.0);
    // Zero stands for having no goal and is shown as a word, not as 0.0.
    QCOMPARE(m_window->goalBox()->text(), u"なし"_qs);
    m_window->goalBox()->setValue(58.5);
    QVERIFY(m_window->summaryText().contains(u"目標まであと "_qs));
    // Destroyed before the next start(), so that the 58.5 found there can only come from the
    // settings file.
    m_window.reset();
    QVERIFY(QFile::exists(m_config.filePath(QStringLiteral("brelvik/brelvik.conf"))));

    start();
    QCOMPARE(m_window->goalBox()->value(), 58.5);
    QVERIFY(m_window->summaryText().contains(u"目標まであと "_qs));
    // Back to なし: no goal after the next start either.
    m_window->goalBox()->setValue(0);
    QVERIFY(!m_window->summaryText().contains(u"目標"_qs));
    m_window.reset();
    start();
    QCOMPARE(m_window->goalBox()->value(), 0.0);
}

void TestHistoryChart::goalTypedInEitherWidth_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("goal");
    QTest::newRow("ASCII") << u"58.5"_qs << 58.5;
    // A Japanese input method in full-width mode, as in the main dialog's fields.
    QTest::newRow("full-width") << u"５８．５"_qs << 58.5;
    QTest::newRow("full-width, whole") << u"５０"_qs << 50.0;
}

void TestHistoryChart::goalTypedInEitherWidth()
{
    QFETCH(QString, typed);
    QFETCH(double, goal);
    start();
    QDoubleSpinBox* box = m_window->goalBox();
    box->setFocus();
    box->selectAll();
    // Sent one character at a time as text without a key code, because a full-width digit has no
    // key of its own and QTest::keyClicks() takes only plain ASCII text.
    for (const QChar c : typed)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(box->value(), goal);
    QCOMPARE(GoalWeight::load(), std::optional<double>(goal));
    QVERIFY(m_window->summaryText().contains(u"目標まであと "_qs));
}

void TestHistoryChart::goalThatCannotBeKept_data()
{
    QTest::addColumn<bool>("fifo"); // brelvik.conf a FIFO, else the brelvik folder a file
    QTest::newRow("settings file is a FIFO") << true;
    QTest::newRow("settings folder is a file") << false;
}

// Told once, and the window goes on with the goal as typed; a FIFO would
// have blocked the window's opening for good.
void TestHistoryChart::goalThatCannotBeKept()
{
    QFETCH(bool, fifo);
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // Runs on an early return from a failed check too. cleanup() stores the goal after this
    // function has ended and has to find the working settings folder again.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", config); });
    const QString broken = m_dir->filePath(QStringLiteral("config"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(broken));
    const QString path = UserSettings::filePath();
    // Neither obstacle is a matter of permissions, so both also hold when the tests run as root.
    if (fifo) {
        QVERIFY(QDir().mkpath(broken + QStringLiteral("/brelvik")));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QVERIFY(QDir().mkpath(broken));
        // The temporary QFile creates an empty file and closes it at the end of the statement. No
        // settings file can then be made beneath that name.
        QVERIFY(QFile(broken + QStringLiteral("/brelvik")).open(QIODevice::WriteOnly));
    }

    MessageBox::Recorder boxes;
    start();
    QCOMPARE(m_window->goalBox()->value(), 0.0);
    // The FIFO is noticed when the goal is read at opening. With a file in place of the folder
    // there is simply no goal to read, so the warning comes with the first goal set. Either way
    // the second goal adds no box.
    QCOMPARE(boxes.shown.size(), fifo ? 1 : 0);
    m_window->goalBox()->setValue(58.5);
    m_window->goalBox()->setValue(59);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, fifo ? UserSettings::notAFileText(path) : UserSettings::notKeptText(path));
    QCOMPARE(boxes.shown[0].icon, MessageBox::Icon::Warning);
    // The trend stands at about 62.0 kg, so a goal of 59 leaves 3.0 kg: the later of the two goals
    // counts although neither could be stored.
    QVERIFY2(m_window->summaryText().contains(u"目標まであと 3.0 kg"_qs), qPrintable(m_window->summaryText()));
    QVERIFY(m_window->isVisible());
}

void TestHistoryChart::summaryIsTheAccessibleDescription()
{
    start();
    QCOMPARE(chart()->accessibleName(), u"体重のグラフ"_qs);
    QVERIFY(m_window->summaryText().startsWith(u"2026/12/21 現在　トレンド "_qs));
    QCOMPARE(chart()->accessibleDescription(), m_window->summaryText());
    // A new goal changes the summary, and so do new records, so the description has to follow both
    // and not only be set at opening.
    m_window->goalBox()->setValue(55);
    QCOMPARE(chart()->accessibleDescription(), m_window->summaryText());
    m_window->setPoints({});
    QCOMPARE(chart()->accessibleDescription(), u"記録がありません"_qs);
}

void TestHistoryChart::summaryTellsHowOldItIs()
{
    // Opened again on 1 March: the figures are those of 21 December, and say so.
    Clock::setFixed(QDateTime(QDate(2027, 3, 1), QTime(8, 0)));
    start();
    QVERIFY2(m_window->summaryText().startsWith(u"2026/12/21 現在（2か月前）　トレンド "_qs),
             qPrintable(m_window->summaryText()));
    QCOMPARE(chart()->accessibleDescription(), m_window->summaryText());
}

void TestHistoryChart::saveWritesPdfOrPng_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");

    QTest::newRow("pdf") << u"グラフ.pdf"_qs << "%PDF-"_qba;
    // The upper-case ending has to choose PNG just as a lower-case one would; the eight bytes are
    // the signature every PNG file begins with.
    QTest::newRow("png") << u"グラフ.PNG"_qs << "\x89PNG\r\n\x1a\n"_qba;
}

void TestHistoryChart::saveWritesPdfOrPng()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);

    start();
    const QString path = m_dir->filePath(name);
    // Answers the save dialog with this path and keeps each request, so that the suggested name
    // can be checked. It has to be in place before the click.
    SaveDialog::Answerer answer({path});
    QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
    QCOMPARE(answer.requests.size(), 1);
    QCOMPARE(answer.requests[0].suggestedName, u"体重のグラフ.pdf"_qs);
    QCOMPARE(head(path, magic.size()), magic);
    QVERIFY(QFileInfo(path).size() > 1000);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TestHistoryChart::saveRefusesOtherNames()
{
    start();
    const QString log = m_dir->filePath(QStringLiteral("brelvik.csv"));
    QFile file(log);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(",1,2026_12_21,07:00,170,60,20.761\r\n");
    file.close();
    MessageBox::Recorder boxes;
    SaveDialog::Answerer answer({log});
    QTest::mouseClick(m_window->saveButton(), Qt::LeftButton);
    QCOMPARE(boxes.shown.size(), 1);
    QCOMPARE(boxes.shown[0].text, HistoryChart::kNotAPictureName);
    // The line is 35 bytes long. Asking for 100 would also show anything added after it, not just
    // a changed start.
    QCOMPARE(head(log, 100), ",1,2026_12_21,07:00,170,60,20.761\r\n"_qba);
}

void TestHistoryChart::savedChartLeavesOutTheMark()
{
    start();
    const QString marked = m_dir->filePath(QStringLiteral("marked.png"));
    const QString plain = m_dir->filePath(QStringLiteral("plain.png"));
    // Row 726 is 17 December, already in view, so marking it has no need to move the axis. The two
    // pictures could then differ only by the mark.
    m_window->markRow(twoYears().size() - 5);
    QVERIFY(chart()->markedRow() >= 0);
    ChartFile::write(*chart(), marked);
    m_window->markRow(-1);
    QCOMPARE(chart()->markedRow(), -1);
    ChartFile::write(*chart(), plain);
    QCOMPARE(QImage(marked), QImage(plain));
    // Two files that failed to load would both give null images and compare equal, so the
    // comparison above needs this check beside it.
    QVERIFY(!QImage(plain).isNull());
}

void TestHistoryChart::printsOnePage()
{
    start();
    QCOMPARE(m_window->pageHeading(), u"体重のグラフ　2026/09/22〜2026/12/21"_qs);
    {
        // Made without a path, it stands for a cancelled dialog. The block ends its life before
        // the next one, which prints to a PDF file, is made.
        PrintDialog::Answerer cancel;
        QTest::mouseClick(m_window->printButton(), Qt::LeftButton);
        QCOMPARE(cancel.documentNames, QStringList{u"体重のグラフ"_qs});
    }
    const QString pdf = m_dir->filePath(QStringLiteral("page.pdf"));
    PrintDialog::Answerer print(pdf);
    QTest::mouseClick(m_window->rangeButton(WeightChart::Range::Year), Qt::LeftButton);
    QCOMPARE(m_window->pageHeading(), u"体重のグラフ　2025/12/22〜2026/12/21"_qs);
    QTest::mouseClick(m_window->printButton(), Qt::LeftButton);
    QCOMPARE(print.documentNames.size(), 1);
    QCOMPARE(head(pdf, 5), "%PDF-"_qba);
    const QByteArray all = head(pdf, 1 << 24);
    // The character after the name matters: without it the count would take in /Type /Pages, the
    // node that holds the page list.
    QCOMPARE(all.count("/Type /Page\n") + all.count("/Type /Page\r") + all.count("/Type /Page "), 1);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

QTEST_MAIN(TestHistoryChart)
#include "tst_historychart.moc"
