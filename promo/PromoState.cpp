/*
 * Defines the shared page paths and the page texts, empty at first.
 */
#include "PromoState.h"

const QString g_strPrPagePath = QStringLiteral("/pr/brelvik/pr.html");
const QString g_strLinkPagePath = QStringLiteral("/pr/brelvik/url.html");
QByteArray g_strPrText;
QByteArray g_strLinkUrl;
