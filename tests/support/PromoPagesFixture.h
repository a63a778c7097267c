#pragma once

#include "ScriptedHttpServer.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Points the program's two promotion page addresses at loopback servers that
// answer with the given bodies, and puts everything back when it goes.
class PromoPagesFixture
{
public:
    // A null body answers 404, so the fetch ends quietly with nothing read.
    PromoPagesFixture(const QByteArray& text = QByteArray(), const QByteArray& link = QByteArray());
    ~PromoPagesFixture();
    PromoPagesFixture(const PromoPagesFixture&) = delete;
    PromoPagesFixture& operator=(const PromoPagesFixture&) = delete;

    bool listening() const { return m_listening; }
    // An address where nothing listens: the fetch is refused.
    static QString refusedUrl();

private:
    std::unique_ptr<ScriptedHttpServer> m_text;
    std::unique_ptr<ScriptedHttpServer> m_link;
    QString m_savedTextUrl;
    QString m_savedLinkUrl;
    bool m_listening = false;
};
