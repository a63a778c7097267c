// The link check, on an arbitrary link page body.
//
// Invariants: whatever it accepts is a valid http or https URL with a host,
// and none of it is white space or a control character.
#include "LinkPolicy.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QUrl> url = LinkToOpen(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!url)
        return 0;
    check(url->isValid(), "an accepted link is valid");
    check(url->scheme() == QLatin1String("http") || url->scheme() == QLatin1String("https"),
          "an accepted link is http or https");
    check(!url->host().isEmpty(), "an accepted link has a host");
    const QByteArray encoded = url->toEncoded();
    for (const char c : encoded)
        check(static_cast<unsigned char>(c) > 0x20 && c != 0x7F, "an accepted link holds no blank or control");
    // What is handed on names the same place when read again.
    const QUrl again(QString::fromLatin1(encoded), QUrl::StrictMode);
    check(again.isValid() && again.host() == url->host() && again.scheme() == url->scheme(),
          "the link reads back as itself");
    return 0;
}
