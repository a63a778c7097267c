// Each of these climbs from ui/ into promo/ in its own way; the checker names
// every one of them. The two below them are allowed.
#include "PromoError.h"
#include "../promo/PromoError.h"
#include <PromoError.h>
#  include "promo/PromoError.h"
#include "Plain.h"
#include "../log/Reader.h"
