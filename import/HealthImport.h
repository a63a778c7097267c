#pragma once

#include "XmlTokenBound.h"

#include <QString>

#include <functional>

class ImportPlan;
class QIODevice;
struct ImportOptions;

// Apple Health's export.xml, read as a stream however large it is: each
// HKQuantityTypeIdentifierBodyMass record (kg, lb or g) is a row, on the date
// and at the time it started (to the second), as written with its own UTC
// offset; each HKQuantityTypeIdentifierHeight record (cm, m, in or ft) gives
// the height from its day on. Every other record is passed over.
class HealthImport
{
public:
    // Reads xml, calling progress now and then (which may throw
    // SourceFile::Cancelled). Throws ImportError::notHealthExport(),
    // xmlBroken() or xmlTooLarge(), naming file. No piece of the XML above
    // mostPiece bytes is held (see XmlTokenBound): a record that is read with
    // a value, unit or date cut so is refused.
    static void read(QIODevice& xml, const std::function<void()>& progress, const QString& file, ImportPlan& plan,
                     const ImportOptions& options, qsizetype mostPiece = XmlTokenBound::kMostPiece);
};
