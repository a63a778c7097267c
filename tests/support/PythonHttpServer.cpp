/*
 * Runs Python's http.server module on port 0, so the system picks the port that the base class
 * reads.
 */
#include "PythonHttpServer.h"

bool PythonHttpServer::start(const QString& folder)
{
    return LoopbackServerProcess::start({QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                                         QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                         QStringLiteral("--directory"), folder});
}
