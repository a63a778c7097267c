// body/ uses no other folder: a path that climbs to log/ is named.
#include "Plain.h"
#include "../log/Reader.h"
