/*
 * Finds one export.xml in a zip archive and serves its inflated bytes as a sequential, read-only
 * device. The constructor does the choosing and the size checks before it opens the entry, and
 * throws with the archive closed again when a step fails. Reads then count what comes out against
 * the declared size, and the first failure is kept in m_failure, so that later reads fail too.
 */
#include "ZipEntryDevice.h"

#include <zip.h>

#include <unistd.h>

namespace {

// Below this size the packing is not looked at: a small file of few records packs as it likes.
constexpr qint64 kRatioFrom = qint64(1) << 20;

QString zipText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

bool namesExport(const char* name)
{
    // The slash makes the whole file name count: "a/export.xml" matches, "my_export.xml" does not.
    const QByteArrayView n(name);
    return n == "export.xml" || n.endsWith("/export.xml");
}

} // namespace

ZipEntryDevice::ZipEntryDevice(int fd, const QString& path)
    : m_path(path)
{
    // zip_fdopen() takes over the descriptor when it succeeds, so it gets a duplicate and the
    // caller's stays open. When it fails, the duplicate is still ours to close.
    const int own = ::dup(fd);
    int code = 0;
    m_archive = own < 0 ? nullptr : zip_fdopen(own, 0, &code);
    if (!m_archive) {
        if (own >= 0)
            ::close(own);
        throw ImportError::zipBroken(path, own < 0 ? qt_error_string(errno) : zipText(code));
    }
    // The export.xml nearest the top, as the phone writes it (apple_health_export/export.xml).
    zip_int64_t found = -1;
    int depth = 0;
    const zip_int64_t entries = zip_get_num_entries(m_archive, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(m_archive, zip_uint64_t(i), 0);
        if (!name || !namesExport(name))
            continue;
        const int d = int(QByteArrayView(name).count('/'));
        // Of two entries equally deep the first stays; "a/export.xml" (1) wins over
        // "a/b/export.xml" (2).
        if (found < 0 || d < depth) {
            found = i;
            depth = d;
        }
    }
    if (found < 0) {
        zip_discard(m_archive);
        throw ImportError::zipWithoutExport(path);
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive, zip_uint64_t(found), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
        // The text belongs to the archive, so it is copied before the discard. A constructor that
        // throws runs no destructor, so the archive is let go here.
        const QString text = QString::fromUtf8(zip_strerror(m_archive));
        zip_discard(m_archive);
        throw ImportError::zipBroken(path, text);
    }
    // Capped one above the limit: a huge unsigned size cannot turn negative in qint64, yet is
    // still refused below.
    m_declared = qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(kMostInflated) + 1));
    // Never 0, as it divides. With no packed size known it is 1, which refuses anything above
    // kRatioFrom. The division drops the remainder: 200 MiB from 1 MiB passes, 201 MiB does not.
    const qint64 packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? qint64(std::max<zip_uint64_t>(stat.comp_size, 1)) : 1;
    if (m_declared > kMostInflated || (m_declared > kRatioFrom && m_declared / packed > kMostRatio)) {
        zip_discard(m_archive);
        throw ImportError::zipTooLarge(path, m_declared);
    }
    m_entry = zip_fopen_index(m_archive, zip_uint64_t(found), 0);
    if (!m_entry) {
        const QString text = QString::fromUtf8(zip_strerror(m_archive));
        zip_discard(m_archive);
        throw ImportError::zipBroken(path, text);
    }
    open(QIODevice::ReadOnly);
}

ZipEntryDevice::~ZipEntryDevice()
{
    // The entry reads through the archive, so it is closed first.
    if (m_entry)
        zip_fclose(m_entry);
    zip_discard(m_archive);
}

qint64 ZipEntryDevice::readData(char* data, qint64 maxSize)
{
    if (m_failure)
        return -1;
    const zip_int64_t n = zip_fread(m_entry, data, zip_uint64_t(maxSize));
    if (n < 0) {
        m_failure = ImportError::zipBroken(m_path, QString::fromUtf8(zip_file_strerror(m_entry)));
        return -1;
    }
    m_inflated += n;
    if (m_inflated > m_declared) {
        m_failure = ImportError::zipBroken(m_path, QStringLiteral("export.xml が ZIP に書かれた大きさを超えて展開されます"));
        return -1;
    }
    return n;
}
