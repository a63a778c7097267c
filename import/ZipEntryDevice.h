#pragma once

#include <QIODevice>
#include <QString>

#include <optional>

#include "ImportError.h"

struct zip;
struct zip_file;

// The export.xml inside Apple Health's export.zip, inflated as it is read:
// nothing is unpacked to disk and memory stays the same however large it
// is. Before anything is read the entry's sizes are checked against a zip
// bomb: an export.xml declared larger than any phone's export, or packed
// tighter than XML ever packs, is refused; so is one that inflates past the
// size it declares.
class ZipEntryDevice : public QIODevice
{
public:
    // The largest export.xml taken, and the tightest packing.
    static constexpr qint64 kMostInflated = qint64(64) << 30;
    static constexpr qint64 kMostRatio = 200;

    // Opens the zip from fd (which stays the caller's) and its export.xml.
    // Throws ImportError::zipWithoutExport(), zipTooLarge() or zipBroken(),
    // naming path.
    ZipEntryDevice(int fd, const QString& path);
    ~ZipEntryDevice() override;

    bool isSequential() const override { return true; }
    // Bytes inflated so far, and those declared.
    qint64 inflated() const { return m_inflated; }
    qint64 declared() const { return m_declared; }
    // Why reading stopped short, when it did: the reader of the XML then sees
    // only an early end.
    const std::optional<ImportError>& failure() const { return m_failure; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QString m_path;
    zip* m_archive = nullptr;
    zip_file* m_entry = nullptr;
    qint64 m_declared = 0;
    qint64 m_inflated = 0;
    std::optional<ImportError> m_failure;
};
