#pragma once

#include <QString>

// State shared by the measurement entry and the weight log, one value each for
// the whole run.
extern float g_fHeight;      // cm, follows the height input
extern float g_fWeight;      // kg, of the last accepted Add
extern float g_fBmi;         // of the last accepted Add
extern int g_nLastSeq;       // sequence number the next record follows
extern QString g_strLogPath; // full path of the log, empty until the start-up read opened it
