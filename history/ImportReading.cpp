#include "ImportReading.h"

#include "ImportError.h"
#include "ImportSource.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

const QString ImportReading::kLabel = QStringLiteral("ファイルを読み込んでいます…");
const QString ImportReading::kCancel = QStringLiteral("中止");

namespace {

// The bar's steps: a file's bytes are counted in 64-bit, the bar in int.
constexpr int kSteps = 1000;
// How often the bar takes the reading's progress.
constexpr int kBarStepMs = 30;

} // namespace

std::optional<ImportPlan> ImportReading::read(QWidget* owner, const QString& path, QDate today)
{
    ImportOptions options;
    options.today = today;
    return read(owner, path, std::move(options));
}

std::optional<ImportPlan> ImportReading::read(QWidget* owner, const QString& path, ImportOptions options)
{
    std::atomic<bool> cancel{false};
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> reported{false};
    Gate* gate = Gate::active();

    options.cancel = &cancel;
    options.progress = [&](qint64 doneBytes, qint64 totalBytes) {
        done.store(doneBytes, std::memory_order_relaxed);
        total.store(totalBytes, std::memory_order_relaxed);
        if (gate && gate->atFirstReport && !reported.exchange(true))
            gate->atFirstReport();
    };

    std::optional<ImportPlan> plan;
    std::exception_ptr failure;
    const auto work = [&] {
        try {
            if (gate && gate->instead)
                gate->instead();
            plan = ImportSource::read(path, options);
        } catch (const std::bad_alloc&) {
            // Memory ran out outside the reader's own guard: what was read is
            // gone with the stack, and the window says so in the reader's words.
            plan.reset();
            try {
                failure = std::make_exception_ptr(ImportError::outOfMemory(path));
            } catch (...) {
                failure = std::current_exception();
            }
        } catch (...) {
            failure = std::current_exception();
        }
    };

    // Quit from the reading thread as soon as the read ends: the window
    // waits for the file, not for the bar's next step. Made before the
    // thread, so that an end that comes first is still heard by exec().
    QEventLoop loop;
    std::thread worker;
    try {
        worker = std::thread([&] {
            work();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        // No thread to be had: read here, without a bar.
        work();
    }
    if (worker.joinable()) {
        QProgressDialog progress(kLabel, kCancel, 0, kSteps, owner);
        progress.setWindowTitle(QStringLiteral("ファイルの読み込み"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(kShowAfterMs);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] { cancel.store(true); });
        // The bar follows the bytes read in steps a user sees move.
        QTimer steps;
        steps.setInterval(kBarStepMs);
        QObject::connect(&steps, &QTimer::timeout, &progress, [&] {
            const qint64 of = total.load(std::memory_order_relaxed);
            const qint64 at = done.load(std::memory_order_relaxed);
            if (!progress.wasCanceled())
                progress.setValue(of > 0 ? int(double(at) / double(of) * (kSteps - 1)) : 0);
        });
        steps.start();
        progress.setValue(0);
        loop.exec();
        worker.join();
    }
    if (failure)
        std::rethrow_exception(failure);
    if (cancel.load())
        return std::nullopt;
    if (plan && gate && gate->afterRead)
        gate->afterRead(*plan, options);
    return plan;
}
