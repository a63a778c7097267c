#include "PageFetcher.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <exception>
#include <memory>

namespace {

// Keeps the reply from buffering a fast server's whole answer between two
// reads: it stops reading the socket once this much waits.
constexpr qint64 ReadBufferSize = 64 * 1024;

// Why the fetch stopped before the reply ended by itself.
enum class Stop { None, StatusNotOk, TimedOut, TooLarge, Failed };

QString timeoutDescription(std::chrono::milliseconds limit)
{
    const QString seconds = QLocale::c().toString(limit.count() / 1000.0);
    return QStringLiteral("タイムアウトしました（%1 秒以内にページを読み終えられませんでした）").arg(seconds);
}

QString tooLargeDescription()
{
    return QStringLiteral("ページが大きすぎます（先頭の %1 バイトだけを読み込みました）")
        .arg(PageFetcher::MaxBodySize);
}

int httpStatus(const QNetworkReply& reply)
{
    // 0 when the server gave no readable status line.
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

int PageFetcher::get(const QUrl& url, QByteArray& target) const
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager manager;

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("HTTP Get Deal"));
    // Redirects are followed under Qt's default policy (never from https to http).

    // Deleted before the manager it belongs to.
    const std::unique_ptr<QNetworkReply> reply(manager.get(request));
    reply->setReadBufferSize(ReadBufferSize);

    Stop stop = Stop::None;
    std::exception_ptr failure;
    bool statusChecked = false;
    qint64 received = 0;

    const auto stopWith = [&](Stop why) {
        if (stop != Stop::None)
            return;
        stop = why;
        if (!reply->isFinished())
            reply->abort();
    };

    // Slots below run inside Qt's event dispatch: nothing may leave them.
    const auto readArrived = [&]() noexcept {
        try {
            if (stop != Stop::None)
                return;
            if (!statusChecked) {
                statusChecked = true;
                if (httpStatus(*reply) != 200) {
                    stopWith(Stop::StatusNotOk);
                    return;
                }
            }
            while (reply->bytesAvailable() > 0) {
                const QByteArray chunk = reply->read(ReadBufferSize);
                const qint64 room = MaxBodySize - received;
                if (chunk.size() > room) {
                    target.append(chunk.constData(), room);
                    received = MaxBodySize;
                    stopWith(Stop::TooLarge);
                    return;
                }
                target.append(chunk);
                received += chunk.size();
            }
        } catch (...) {
            failure = std::current_exception();
            stopWith(Stop::Failed);
        }
    };

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&]() noexcept {
        try {
            stopWith(Stop::TimedOut);
        } catch (...) {
            failure = std::current_exception();
            stop = Stop::Failed;
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, readArrived);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);

    deadline.start(m_timeLimit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    deadline.stop();

    // Bytes that came with the end of the reply, after the last readyRead;
    // after a read error too, since the part received is kept.
    if (stop == Stop::None && httpStatus(*reply) == 200)
        readArrived();

    switch (stop) {
    case Stop::Failed:
        std::rethrow_exception(failure);
    case Stop::TimedOut:
        throw InternetError(QNetworkReply::TimeoutError, timeoutDescription(m_timeLimit));
    case Stop::TooLarge:
        throw InternetError(QNetworkReply::UnknownContentError, tooLargeDescription());
    case Stop::StatusNotOk:
        return -2;
    case Stop::None:
        break;
    }

    const int status = httpStatus(*reply);
    if (reply->error() != QNetworkReply::NoError) {
        // Qt reports a 404 and the like as errors too; the server did answer.
        if (status != 0 && status != 200)
            return -2;
        throw InternetError(reply->error(), reply->errorString());
    }
    return status == 200 ? 0 : -2;
}
