/*
 * Passes the answer on standard input and the flood bytes as a hex argument, then gathers the
 * requests the script reports.
 */
#include "ScriptedHttpServer.h"

ScriptedHttpServer::ScriptedHttpServer(QByteArray answer, Ending ending, QByteArray flood)
    : m_answer(std::move(answer))
    , m_ending(ending)
    , m_flood(std::move(flood))
{
}

bool ScriptedHttpServer::listen()
{
    // Indexed by the value of Ending, so both must keep the same order.
    static const char* const endings[] = {"close", "reset", "stall", "flood"};
    return start({QStringLiteral(BRELVIK_SCRIPTED_SERVER), QString::fromLatin1(endings[int(m_ending)]),
                  QString::fromLatin1(m_flood.toHex())},
                 m_answer);
}

const QByteArrayList& ScriptedHttpServer::requests()
{
    // lines() gives each line once, so earlier requests are kept in m_requests.
    for (const QByteArray& line : lines()) {
        if (line.startsWith("request "))
            m_requests.append(QByteArray::fromHex(line.mid(8)));
    }
    return m_requests;
}
