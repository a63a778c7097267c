#include "ProgramModules.h"

#include "BuildId.h"
#include "FileError.h"
#include "HistoryModule.h"
#include "HttpGet.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>

#include <future>
#include <system_error>

const QString ProgramModules::kPageFetchFile = QStringLiteral("brelvik-pagefetch.so");
const QString ProgramModules::kHistoryFile = QStringLiteral("brelvik-history.so");
const QString ProgramModules::kHistoryNotLoaded = QStringLiteral("「記録とグラフ」のモジュールを読み込めません（%1）。");
const QString ProgramModules::kPageFetchNotLoaded =
    QStringLiteral("ページを取得するモジュール「%1」を読み込めません（%2）。");
const QString ProgramModules::kOtherBuild = QStringLiteral("このプログラムとは別のビルドのものです");
const QString ProgramModules::kNoProgramFolder =
    QStringLiteral("プログラムのあるフォルダーがわかりません");

namespace {

// The first folder that holds file; else the path of the installed one, for
// the message that says it is missing. Empty when there is no folder to look in.
QString modulePath(const QString& file)
{
    const QStringList folders = ProgramModules::folders();
    if (folders.isEmpty())
        return QString();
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

// Why the module at path, whose loader has read its metadata, is refused.
QString refusalOf(const QString& path, const QPluginLoader& loader)
{
    if (path.isEmpty())
        return ProgramModules::kNoProgramFolder;
    if (!QFileInfo(path).isFile())
        return QString();
    // Read from the file as it lies, without loading it: a module of another
    // build would run its constructors on objects laid out differently.
    const QJsonObject metaData = loader.metaData().value(QLatin1String("MetaData")).toObject();
    return metaData.value(QLatin1String("buildId")).toString() == ProgramModules::buildId()
        ? QString()
        : ProgramModules::kOtherBuild;
}

// The history's loader set to path (when there is one), and why it is refused.
QString historyRefusal(const QString& path)
{
    if (!path.isEmpty())
        historyLoader().setFileName(path);
    return refusalOf(path, historyLoader());
}

} // namespace

QString ProgramModules::programFolder()
{
    if (const ProgramFolder* given = ProgramFolder::active())
        return given->folder;
    // Read from the kernel, as the page fetch loads before Qt starts.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

QStringList ProgramModules::folders()
{
    // The program's own place, not the working folder nor a library path from
    // the environment: nothing but the program's own modules is ever loaded.
    const QString programFolder = ProgramModules::programFolder();
    if (programFolder.isEmpty())
        return {};
    const QDir here(programFolder);
    return {here.filePath(QStringLiteral(BRELVIK_BUILD_MODULE_DIR)),
            QDir::cleanPath(here.filePath(QStringLiteral(BRELVIK_INSTALLED_MODULE_DIR)))};
}

QString ProgramModules::buildId()
{
    return QStringLiteral(BRELVIK_BUILD_ID);
}

QString ProgramModules::refusal(const QString& path)
{
    return refusalOf(path, QPluginLoader(path));
}

const HttpGet* ProgramModules::pageFetcher(QString& why)
{
    static const HttpGet* fetcher = nullptr;
    why.clear();
    if (fetcher)
        return fetcher;
    const QString path = modulePath(kPageFetchFile);
    if (const QString refused = refusal(path); !refused.isEmpty()) {
        why = kPageFetchNotLoaded.arg(path.isEmpty() ? kPageFetchFile : path, refused);
        return nullptr;
    }
    static QLibrary module;
    module.setFileName(path);
    using Entry = const HttpGet* (*)();
    if (auto entry = reinterpret_cast<Entry>(module.resolve("brelvik_page_fetcher")))
        fetcher = entry();
    else
        why = module.errorString();
    return fetcher;
}

void ProgramModules::prepareHistory()
{
    if (LinkedHistory::active() || historyModule || historyLoading.valid())
        return;
    if (!historyRefusal(modulePath(kHistoryFile)).isEmpty())
        return; // the press says why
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
        if (historyLoading.valid()) {
            historyLoading.get();
        } else {
            const QString path = modulePath(kHistoryFile);
            // Asked again at the next press: a module put in place meanwhile is taken.
            if (const QString refused = historyRefusal(path); !refused.isEmpty())
                throw FileError(path.isEmpty() ? kHistoryFile : path, kHistoryNotLoaded.arg(refused));
        }
        historyModule = qobject_cast<HistoryModule*>(loader.instance());
        if (!historyModule) {
            // Left unloaded, so the next press tries again and says why again.
            const QString path = modulePath(kHistoryFile);
            const QString why = loader.errorString();
            loader.unload();
            throw FileError(path, kHistoryNotLoaded.arg(why));
        }
    }
    return *historyModule;
}
