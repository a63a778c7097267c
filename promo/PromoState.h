#pragma once

#include <QByteArray>
#include <QString>

// The two page addresses are fixed when the program is built; the texts are
// filled by the fetches at start-up and kept as the bytes received.
extern const QString g_strPrPageUrl;
extern const QString g_strLinkPageUrl;
extern QByteArray g_strPrText;
extern QByteArray g_strLinkUrl;
