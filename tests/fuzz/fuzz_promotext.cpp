// The rows of the promotion box, from an arbitrary page body.
//
// Invariants: there is always a row, and no row holds a CR or an LF (the box
// breaks only between rows).
#include "PromoText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList rows = PromoTextLines(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (rows.isEmpty()) {
        std::fprintf(stderr, "invariant broken: no row\n");
        std::abort();
    }
    for (const QString& row : rows) {
        if (row.contains(u'\r') || row.contains(u'\n')) {
            std::fprintf(stderr, "invariant broken: a line break inside a row\n");
            std::abort();
        }
    }
    return 0;
}
