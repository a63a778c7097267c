#pragma once

#include <QByteArray>
#include <QString>

// The paths of the two pages on the promotion server (PromoServer); the
// texts are filled by the fetches at start-up and kept as the bytes received.
extern const QString g_strPrPagePath;
extern const QString g_strLinkPagePath;
extern QByteArray g_strPrText;
extern QByteArray g_strLinkUrl;
