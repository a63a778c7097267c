#pragma once

#include <QByteArray>
#include <QString>

// A page body as the program uses it: only the part before the first zero
// byte counts (the body used to be handed on as a C string). A body that is
// valid UTF-8 reads as UTF-8; any other as Windows-31J, the code page the
// pages were first written in.
QString DecodePageText(const QByteArray& body);
