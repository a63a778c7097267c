#include "ProgramModules.h"

#include "FileError.h"
#include "HistoryModule.h"
#include "HttpGet.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>

#include <future>
#include <system_error>

const QString ProgramModules::kPageFetchFile = QStringLiteral("brelvik-pagefetch.so");
const QString ProgramModules::kHistoryFile = QStringLiteral("brelvik-history.so");

namespace {

// The first folder that holds file; else the path of the installed one, for
// the message that says it is missing.
QString modulePath(const QString& file)
{
    const QStringList folders = ProgramModules::folders();
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(file);
        if (QFileInfo(path).isFile())
            return path;
    }
    return QDir(folders.last()).filePath(file);
}

// The history's module, its loading ahead, and its root object once made.
// Touched by the dialog's thread only, but for the load, which the future
// hands back before anything else reads the loader.
QPluginLoader& historyLoader()
{
    static QPluginLoader loader;
    return loader;
}
std::future<bool> historyLoading;
HistoryModule* historyModule = nullptr;

} // namespace

QStringList ProgramModules::folders()
{
    // The program's own place, not the working folder nor a library path from
    // the environment: nothing but the program's own modules is ever loaded.
    // It is read from the kernel, as the page fetch loads before Qt starts.
    const QString programFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    const QDir here(programFolder);
    return {here.filePath(QStringLiteral(BRELVIK_BUILD_MODULE_DIR)),
            QDir::cleanPath(here.filePath(QStringLiteral(BRELVIK_INSTALLED_MODULE_DIR)))};
}

const HttpGet* ProgramModules::pageFetcher(QString& why)
{
    static const HttpGet* fetcher = nullptr;
    static QString failure;
    if (!fetcher && failure.isEmpty()) {
        static QLibrary module;
        module.setFileName(modulePath(kPageFetchFile));
        using Entry = const HttpGet* (*)();
        if (auto entry = reinterpret_cast<Entry>(module.resolve("brelvik_page_fetcher")))
            fetcher = entry();
        else
            failure = module.errorString();
    }
    why = failure;
    return fetcher;
}

void ProgramModules::prepareHistory()
{
    if (LinkedHistory::active() || historyModule || historyLoading.valid())
        return;
    historyLoader().setFileName(modulePath(kHistoryFile));
    try {
        // Mapping QCustomPlot and Qt Print Support takes some milliseconds;
        // the press that follows makes the window's root object itself.
        historyLoading = std::async(std::launch::async, [] { return historyLoader().load(); });
    } catch (const std::system_error&) {
        // No thread to be had: the press loads it.
    }
}

HistoryModule& ProgramModules::history()
{
    if (const LinkedHistory* linked = LinkedHistory::active())
        return linked->module;
    if (!historyModule) {
        QPluginLoader& loader = historyLoader();
        if (historyLoading.valid())
            historyLoading.get();
        else
            loader.setFileName(modulePath(kHistoryFile));
        historyModule = qobject_cast<HistoryModule*>(loader.instance());
        if (!historyModule) {
            // Left unloaded, so the next press tries again and says why again.
            const QString path = modulePath(kHistoryFile);
            const QString why = loader.errorString();
            loader.unload();
            throw FileError(path, QStringLiteral("記録の一覧を開く部品を読み込めません。（%1）").arg(why));
        }
    }
    return *historyModule;
}
