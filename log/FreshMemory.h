#pragma once

#include <QtGlobal>

#include <sys/mman.h>
#include <unistd.h>

// Memory about to be filled, fresh from the system the first time a large
// block is asked for: faulting in each small page as the writing reaches it
// costs more than the writing itself, so the whole pages of [data, data +
// length) are asked for in one call first, where the system offers that.
// Pages already there cost only a look; a refusal costs nothing, the pages
// then come one by one as before.
inline void PopulateForWriting(char* data, qint64 length)
{
#ifdef MADV_POPULATE_WRITE
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    const auto begin = (quintptr(data) + quintptr(page) - 1) & ~quintptr(page - 1);
    const auto end = (quintptr(data) + quintptr(length)) & ~quintptr(page - 1);
    if (page > 0 && end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(length);
#endif
}
