#pragma once

#include <QString>

// The causes a FileError gives, in the user's words. Where the system said
// more, its own text follows in parentheses.
namespace FileCause {

QString notFound();
QString inUse();
QString notOpenedAtStartup();
QString exportOntoLog();
QString cannotOpen(const QString& detail);
QString cannotRead(const QString& detail);
QString cannotWrite(const QString& detail);
QString notRegular();
QString cannotKeepMode(const QString& detail);
QString folderNotFlushed(const QString& detail);
QString recordNotFlushed(const QString& detail);
QString lineBreakInField();

} // namespace FileCause
