#pragma once

#include "LoopbackServerProcess.h"

// A real HTTP server (python3 -m http.server) on loopback serving one folder,
// for what the fetch must do against an ordinary web server.
class PythonHttpServer : public LoopbackServerProcess
{
public:
    // Starts serving folder; false with why() set when it does not come up.
    bool start(const QString& folder);
};
