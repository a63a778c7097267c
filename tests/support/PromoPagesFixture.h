#pragma once

#include <QByteArray>
#include <QString>

// Serves the two promotion pages with the given bodies from a loopback
// server and points the program at it through the environment variable
// BRELVIK_PROMO_SERVER; puts the variable and the fetched texts back when it
// goes. One server serves every fixture of a test process.
class PromoPagesFixture
{
public:
    // A null body answers 404, so the fetch ends quietly with nothing read.
    PromoPagesFixture(const QByteArray& text = QByteArray(), const QByteArray& link = QByteArray());
    ~PromoPagesFixture();
    PromoPagesFixture(const PromoPagesFixture&) = delete;
    PromoPagesFixture& operator=(const PromoPagesFixture&) = delete;

    bool listening() const { return m_listening; }
    // Points the program at server instead; empty means no server at all.
    static void pointAt(const QString& server);
    // A loopback host:port where nothing listens: the fetch is refused.
    static QString refusedServer();

private:
    bool m_listening = false;
    bool m_wasSet = false;
    QByteArray m_saved;
};
