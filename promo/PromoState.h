#pragma once

#include <QByteArray>
#include <QString>

// The two page addresses are set when the program starts, from the server it
// was built for; the texts are filled by the fetches at start-up and kept as
// the bytes received.
extern QString g_strPrPageUrl;
extern QString g_strLinkPageUrl;
extern QByteArray g_strPrText;
extern QByteArray g_strLinkUrl;
