#include "PromoState.h"

// BRELVIK_PROMO_SERVER comes from the build (a CMake cache variable).
QString g_strPrPageUrl = QStringLiteral("http://" BRELVIK_PROMO_SERVER "/pr/brelvik/pr.html");
QString g_strLinkPageUrl = QStringLiteral("http://" BRELVIK_PROMO_SERVER "/pr/brelvik/url.html");
QByteArray g_strPrText;
QByteArray g_strLinkUrl;
