#pragma once

#include "LoopbackServerProcess.h"

#include <QByteArray>
#include <QByteArrayList>

// A loopback server (tests/support/scripted_http_server.py) that answers
// every request with fixed bytes and then ends the connection in a chosen
// way, for what a real server will not do: stop half-way, reset the
// connection, never answer, or send something without end.
class ScriptedHttpServer : public LoopbackServerProcess
{
public:
    enum class Ending {
        Close,  // close the connection after the answer
        Reset,  // send a TCP reset after the answer
        Stall,  // keep the connection open and send nothing more
        Flood,  // send the flood bytes again and again, until the client goes
    };

    ScriptedHttpServer(QByteArray answer, Ending ending, QByteArray flood = QByteArray());

    bool listen();
    // Every request head received so far (up to its empty line), as sent.
    const QByteArrayList& requests();

private:
    QByteArray m_answer;
    Ending m_ending;
    QByteArray m_flood;
    QByteArrayList m_requests;
};
