#pragma once

#include <QString>

// The causes a FileError gives, in the user's words. Where the system said
// more, its own text follows in parentheses.
namespace FileCause {

QString notFound();
QString inUse();
QString notOpenedAtStartup();
QString exportOntoLog();
QString exportOntoLogTemporary();
QString cannotOpen(const QString& detail);
QString cannotRead(const QString& detail);
QString cannotWrite(const QString& detail);
// The file is written anew beside its old self and renamed over it, so its
// folder must take a new file: folder is where that failed.
QString folderNotWritable(const QString& folder, const QString& detail);
QString notRegular();
QString cannotKeepMode(const QString& detail);
QString folderNotFlushed(const QString& detail);
QString recordNotFlushed(const QString& detail);
QString lineBreakInField();

// What the system's error number error means: the usual causes in the user's
// words, any other in the system's own text, which then follows one of the
// Japanese sentences above.
QString systemCause(int error);
// The same for a text that Qt took from the system, as QFileDevice::errorString()
// gives it when no error number is at hand.
QString systemCause(const QString& systemText);

} // namespace FileCause
