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
    // The change is made: not that the file could not be handled, only that
    // it may not yet survive a power cut.
    QString shownText() const override { return QStringLiteral("ファイル「%1」\n%2").arg(file(), cause()); }
    bool isWarning() const noexcept override { return true; }

private:
    QString m_systemText;
};
