#pragma once

#include "FileError.h"

// The new contents of a file are in place, but its folder could not be
// flushed to disk after the rename: the change is there now and may still be
// undone by a power cut. Whoever reports it can say exactly that instead of
// calling the write failed.
class FolderFlushError : public FileError
{
public:
    FolderFlushError(QString file, QString cause, QString systemText)
        : FileError(std::move(file), std::move(cause))
        , m_systemText(std::move(systemText))
    {
    }

    // What the system said, for a caller that words the cause its own way.
    const QString& systemText() const noexcept { return m_systemText; }

private:
    QString m_systemText;
};
