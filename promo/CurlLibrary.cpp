#include "CurlLibrary.h"

#include "InternetError.h"

#include <dlfcn.h>

#include <optional>

namespace {

// The error number shown when libcurl itself is missing or broken.
constexpr int NotLoaded = CURLE_FAILED_INIT;

template <typename Function>
bool resolve(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

} // namespace

const CurlLibrary& CurlLibrary::get()
{
    // Made once, by whichever thread asks first; the others wait for it.
    static const std::optional<CurlLibrary> loaded = []() -> std::optional<CurlLibrary> {
        // The library's ABI name, the one Debian's libcurl4 packages provide.
        void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return std::nullopt;
        CurlLibrary curl;
        decltype(&curl_global_init) globalInit = nullptr;
        if (!resolve(library, "curl_global_init", globalInit) || !resolve(library, "curl_easy_init", curl.easy_init)
            || !resolve(library, "curl_easy_setopt", curl.easy_setopt)
            || !resolve(library, "curl_easy_perform", curl.easy_perform)
            || !resolve(library, "curl_easy_getinfo", curl.easy_getinfo)
            || !resolve(library, "curl_easy_cleanup", curl.easy_cleanup)
            || !resolve(library, "curl_easy_strerror", curl.easy_strerror))
            return std::nullopt;
        // Stays loaded and set up until the process ends.
        if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return std::nullopt;
        return curl;
    }();
    if (!loaded)
        throw InternetError(NotLoaded, QStringLiteral("libcurl を読み込めませんでした（libcurl.so.4）"));
    return *loaded;
}
