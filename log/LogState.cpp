/*
 * Gives the shared values their storage, zero or empty at first.
 */
#include "LogState.h"

float g_fHeight = 0;
float g_fWeight = 0;
float g_fBmi = 0;
int g_nLastSeq = 0;
QString g_strLogPath;
