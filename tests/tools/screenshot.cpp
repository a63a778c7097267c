// Renders the real windows of the program offscreen into PNGs for the README:
// the main window after an Add, a data error message, the About box, the
// daily reminder's dialog, the
// history of a few weeks, and the history window's chart over a year with a
// goal, ten years with gaps and a new user's two records, in a light and a
// dark palette, at one and (in a second run of itself) two device pixels to a
// pixel.
// Usage: brelvik-screenshot <folder> <sample promotion text page> [--2x]
#include "Bmi.h"
#include "CAboutDlg.h"
#include "Bmi.h"
#include "CbrelvikDlg.h"
#include "Clock.h"
#include "ControlIds.h"
#include "DataErrorTexts.h"
#include "DialogFont.h"
#include "HistoryChart.h"
#include "HistoryWindow.h"
#include "LogRecord.h"
#include "LogFolderFixture.h"
#include "MessageBox.h"
#include "PromoPagesFixture.h"
#include "ReminderDialog.h"
#include "SystemctlUser.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <optional>

namespace {

bool save(QWidget& window, const QDir& folder, const QString& name)
{
    window.show();
    QTest::qWait(50);
    return window.grab().save(folder.filePath(name));
}

// A year up to 21 December 2026, most days weighed, slowly losing from 68 kg
// with the day-to-day wobble of water and salt.
QByteArray yearOfRecords()
{
    QByteArray log;
    const QDate last(2026, 12, 21);
    qint64 sequence = 0;
    for (int i = 365; i >= 0; --i) {
        if ((i * 37) % 11 == 3)
            continue; // a day not weighed
        const QDate day = last.addDays(-i);
        const double trend = 68 - 4.5 * (365 - i) / 365.0;
        const double weight = std::round((trend + 0.6 * std::sin(i * 1.7) + 0.3 * std::sin(i * 0.45)) * 10) / 10;
        const QByteArray kg = QByteArray::number(weight, 'f', 1);
        const QByteArray bmi = FormatBmi(ComputeBmi(float(weight), 170)).toLatin1();
        log += RecordText(++sequence, QDateTime(day, QTime(7, 10 - i % 9)), "170", kg, bmi);
    }
    return log;
}

// A morning's record for each of the days days up to 21 December 2026 that
// trendOf(days before) gives a trend for, with the day-to-day wobble of
// water and salt around it.
QByteArray morningsOf(int days, int heightCm, const std::function<std::optional<double>(int)>& trendOf)
{
    QByteArray log;
    const QDate last(2026, 12, 21);
    qint64 sequence = 0;
    for (int i = days; i >= 0; --i) {
        const std::optional<double> trend = trendOf(i);
        if (!trend)
            continue;
        const double weight = std::round((*trend + 0.6 * std::sin(i * 1.7) + 0.3 * std::sin(i * 0.45)) * 10) / 10;
        const QByteArray kg = QByteArray::number(weight, 'f', 1);
        const QByteArray bmi = FormatBmi(ComputeBmi(float(weight), float(heightCm))).toLatin1();
        log += RecordText(++sequence, QDateTime(last.addDays(-i), QTime(7, 10 - i % 9)), QByteArray::number(heightCm),
                          kg, bmi);
    }
    return log;
}

// Three years at 165 cm from 68 kg down toward the goal of 60.0, next to
// 標準体重 59.9 kg, with two holidays of two and three weeks not weighed.
QByteArray threeYearsOfRecords()
{
    return morningsOf(3 * 365, 165, [](int i) {
        const bool holiday = (i >= 200 && i < 214) || (i >= 600 && i < 621) || (i * 37) % 13 == 3;
        return holiday ? std::optional<double>() : 60.6 + 7.4 * i / (3 * 365.0);
    });
}

// Ten years up to 21 December 2026 at 172 cm, with the gaps a real log has:
// holidays of one to three weeks most years, a pause of 50 days, and a
// dieter's 15 kg lost in 8 months in the last year, from 92 kg.
QByteArray tenYearsOfRecords()
{
    constexpr int kDays = 10 * 365;
    return morningsOf(kDays, 172, [](int i) {
        const bool holiday = (i % 365) >= 180 && (i % 365) < 180 + 7 + (i / 365) % 3 * 7;
        const bool pause = i >= 1500 && i < 1550;
        if (holiday || pause || (i * 37) % 13 == 3)
            return std::optional<double>();
        // Slowly up from 80 kg to 92 kg over nine years, then down to 77 kg.
        if (i > 365)
            return std::optional<double>(80 + 12.0 * (kDays - i) / (kDays - 365.0));
        return std::optional<double>(i > 365 - 240 ? 92 - 15.0 * (365 - i) / 240.0 : 77.0);
    });
}

// A new user's first two mornings.
QByteArray twoRecords()
{
    return RecordText(1, QDateTime(QDate(2026, 12, 20), QTime(7, 4)), "158", "54.6",
                      FormatBmi(ComputeBmi(54.6f, 158)).toLatin1())
        + RecordText(2, QDateTime(QDate(2026, 12, 21), QTime(7, 2)), "158", "54.3",
                     FormatBmi(ComputeBmi(54.3f, 158)).toLatin1());
}

QPalette darkPalette()
{
    QPalette p;
    p.setColor(QPalette::Window, QColor(45, 45, 48));
    p.setColor(QPalette::WindowText, QColor(225, 225, 225));
    p.setColor(QPalette::Base, QColor(30, 30, 32));
    p.setColor(QPalette::AlternateBase, QColor(40, 40, 43));
    p.setColor(QPalette::Text, QColor(225, 225, 225));
    p.setColor(QPalette::Button, QColor(55, 55, 58));
    p.setColor(QPalette::ButtonText, QColor(225, 225, 225));
    p.setColor(QPalette::Highlight, QColor(60, 110, 180));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(75, 75, 80));
    p.setColor(QPalette::Midlight, QColor(65, 65, 70));
    p.setColor(QPalette::Mid, QColor(80, 80, 84));
    p.setColor(QPalette::Dark, QColor(25, 25, 27));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    return p;
}

// The history window over ten years with gaps on 全期間 and over a new
// user's two records, light and dark, named for ratio.
bool saveLogs(const QDir& folder, LogFolderFixture& log, QWidget* owner, const QString& suffix)
{
    bool ok = true;
    const struct {
        QByteArray records;
        QString name;
        WeightChart::Range range;
    } logs[] = {{tenYearsOfRecords(), QStringLiteral("history-tenyears"), WeightChart::Range::All},
                {twoRecords(), QStringLiteral("history-newuser"), WeightChart::Range::Month}};
    for (const auto& shown : logs) {
        log.writeLog(shown.records);
        for (const bool dark : {false, true}) {
            HistoryWindow window(log.logPath(), owner);
            if (dark)
                window.setPalette(darkPalette());
            window.chart()->goalBox()->setValue(0);
            QTest::mouseClick(window.chart()->rangeButton(shown.range), Qt::LeftButton);
            const QString name = QStringLiteral("%1%2%3.png").arg(shown.name, dark ? u"-dark"_qs : QString(), suffix);
            ok = save(window, folder, name) && ok;
            window.hide();
        }
    }
    return ok;
}

// The history window over three years on 1年, light and dark, named for ratio;
// then the ten years and the new user.
bool saveCharts(const QDir& folder, LogFolderFixture& log, QWidget* owner, const QString& suffix)
{
    log.writeLog(threeYearsOfRecords());
    bool ok = true;
    for (const bool dark : {false, true}) {
        HistoryWindow window(log.logPath(), owner);
        if (dark)
            window.setPalette(darkPalette());
        window.chart()->goalBox()->setValue(60);
        QTest::mouseClick(window.chart()->rangeButton(WeightChart::Range::Year), Qt::LeftButton);
        const QString name = QStringLiteral("history-chart%1%2.png").arg(dark ? u"-dark"_qs : QString(), suffix);
        ok = save(window, folder, name) && ok;
        window.hide();
    }
    return saveLogs(folder, log, owner, suffix) && ok;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The goal weight is a setting: kept in a scratch config folder, not the
    // user's, set before the first window reads it.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication::setApplicationName(QStringLiteral("brelvik"));
    QApplication::setFont(DialogFont::get());
    if (argc < 3)
        return 2;
    const bool twice = argc > 3 && QByteArray(argv[3]) == "--2x";
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QFile page(QString::fromLocal8Bit(argv[2]));
    if (!page.open(QIODevice::ReadOnly))
        return 2;

    MessageBox::Recorder quiet;
    PromoPagesFixture pages(page.readAll(), QByteArrayLiteral("http://127.0.0.1:8930/pr/brelvik/index.html"));
    LogFolderFixture log(",11,2026_12_21,07:02,170,60.4,20.900\r\n");
    Clock::setFixed(QDateTime(QDate(2026, 12, 22), QTime(7, 5)));

    CbrelvikDlg dlg;
    dlg.Prepare();
    if (twice) {
        // Only the charts, at two device pixels to a pixel.
        return saveCharts(folder, log, &dlg, QStringLiteral("@2x")) ? 0 : 1;
    }
    dlg.show();
    dlg.control<QLineEdit>(IDC_WEIGHT)->setText(QStringLiteral("60.2"));
    QTest::mouseClick(dlg.control(IDC_ADD), Qt::LeftButton);
    bool ok = save(dlg, folder, QStringLiteral("main-window.png"));

    auto box = MessageBox::create(&dlg, DataErrorTexts::kCaption, DataErrorTexts::kWeightNotNumeric,
                                  MessageBox::Icon::Error);
    ok = save(*box, folder, QStringLiteral("message.png")) && ok;
    box->hide();

    CAboutDlg about(&dlg);
    ok = save(about, folder, QStringLiteral("about.png")) && ok;
    about.hide();

    {
        // As on a desktop whose systemd user instance runs; nothing is set up.
        SystemctlUser::Answers systemctl;
        systemctl.answer = [](const QStringList&) -> SystemctlUser::Result { return {0, QStringLiteral("running")}; };
        ReminderDialog reminder(QStringLiteral("/usr/libexec/brelvik/brelvik"), log.logPath(), &dlg);
        reminder.setOn(true);
        ok = save(reminder, folder, QStringLiteral("reminder-dialog.png")) && ok;
        reminder.hide();
    }

    // Three weeks, one morning skipped, and a line edited by hand.
    QByteArray weeks;
    for (int day = 1; day <= 21; ++day) {
        if (day == 9)
            continue;
        const float weight = 62.4f - day * 0.1f;
        weeks += QStringLiteral(",%1,2026_12_%2,07:%3,170,%4,%5\r\n")
                     .arg(day)
                     .arg(day, 2, 10, QLatin1Char('0'))
                     .arg(day % 7 + 1, 2, 10, QLatin1Char('0'))
                     .arg(double(weight), 0, 'f', 1)
                     .arg(FormatBmi(ComputeBmi(weight, 170)))
                     .toLatin1();
        if (day == 14)
            weeks += "12/15 体重計の電池切れ\r\n";
    }
    log.writeLog(weeks);
    HistoryWindow history(log.logPath(), &dlg);
    ok = save(history, folder, QStringLiteral("history.png")) && ok;
    history.hide();

    log.writeLog(yearOfRecords());
    HistoryWindow year(log.logPath(), &dlg);
    year.chart()->goalBox()->setValue(62);
    ok = save(year, folder, QStringLiteral("history-window.png")) && ok;
    year.hide();

    ok = saveCharts(folder, log, &dlg, QString()) && ok;
    // The same at 2x: the scale is read once, as the application starts.
    QProcess scaled;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    scaled.setProcessEnvironment(environment);
    scaled.setProcessChannelMode(QProcess::ForwardedChannels);
    scaled.start(QCoreApplication::applicationFilePath(),
                 {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), QStringLiteral("--2x")});
    ok = scaled.waitForFinished(60000) && scaled.exitStatus() == QProcess::NormalExit && scaled.exitCode() == 0 && ok;
    return ok ? 0 : 1;
}
