/*
 * Picks the proxy for a URL from environment variables, read afresh at each call. proxyFor() first
 * asks whether the host is this machine or on the exempt list, and only then looks at the variable
 * for the scheme and the general one. Both host tests reduce the host with bare() and try it as a
 * numeric address, so that names are compared as text and addresses by their leading bits.
 */
#include "ProxyRoute.h"

#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>

#include <array>
#include <optional>

const char* const ProxyRoute::kLoopbackHosts = "localhost,127.0.0.0/8,::1";

namespace {

QString environment(const char* lower, const char* upper = nullptr)
{
    // The lower-case name wins. A variable that is unset or holds only blanks counts as empty and
    // gives way to upper, if one is passed.
    QString value = qEnvironmentVariable(lower).trimmed();
    if (value.isEmpty() && upper)
        value = qEnvironmentVariable(upper).trimmed();
    return value;
}

QString bare(QString host)
{
    // "[::1]" becomes "::1", the form inet_pton() reads, and "Example.COM." becomes "example.com",
    // so that spellings of one host compare equal.
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    while (host.endsWith(u'.'))
        host.chop(1);
    return host.toLower();
}

// An IPv4 or IPv6 address as 16 bytes (IPv4 in the first 4), with its family.
struct Address {
    int family = AF_UNSPEC;
    std::array<unsigned char, 16> bytes{};
};

std::optional<Address> parseAddress(const QString& text)
{
    Address address;
    const QByteArray latin = text.toLatin1();
    if (inet_pton(AF_INET, latin.constData(), address.bytes.data()) == 1)
        address.family = AF_INET;
    else if (inet_pton(AF_INET6, latin.constData(), address.bytes.data()) == 1)
        address.family = AF_INET6;
    else
        return std::nullopt;
    return address;
}

// Whether address lies in entry: an address, or an address/prefix length.
bool inSubnet(const Address& address, const QString& entry)
{
    const qsizetype slash = entry.indexOf(u'/');
    const std::optional<Address> net = parseAddress(slash < 0 ? entry : entry.left(slash));
    if (!net || net->family != address.family)
        return false;
    const int width = address.family == AF_INET ? 32 : 128;
    bool ok = true;
    // An entry without a slash must match in full: all 32 or 128 bits.
    const int bits = slash < 0 ? width : entry.mid(slash + 1).toInt(&ok);
    if (!ok || bits < 0 || bits > width)
        return false;
    // Bits are compared from the top of each byte: for a /12 prefix the last one, i = 11, is mask
    // 0x10 of byte 1. A /0 prefix compares nothing and so matches every address of its family.
    for (int i = 0; i < bits; ++i) {
        const unsigned char mask = 0x80 >> (i % 8);
        if ((address.bytes[i / 8] & mask) != (net->bytes[i / 8] & mask))
            return false;
    }
    return true;
}

} // namespace

bool ProxyRoute::isLoopback(const QString& host)
{
    const QString name = bare(host);
    if (name == u"localhost" || name.endsWith(u".localhost"))
        return true;
    const std::optional<Address> address = parseAddress(name);
    return address && (inSubnet(*address, QStringLiteral("127.0.0.0/8")) || inSubnet(*address, QStringLiteral("::1")));
}

bool ProxyRoute::exempt(const QString& host, const QString& noProxy)
{
    const QString name = bare(host);
    const std::optional<Address> address = parseAddress(name);
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (QString entry : noProxy.split(separators, Qt::SkipEmptyParts)) {
        if (entry == u"*")
            return true;
        if (entry.startsWith(u'.'))
            entry.remove(0, 1);
        entry = bare(entry);
        if (entry.isEmpty())
            continue;
        // A numeric host is matched only against numeric entries: a name in the list does not
        // parse as an address, and inSubnet() then returns false.
        if (address) {
            if (inSubnet(*address, entry))
                return true;
        } else if (name == entry || name.endsWith(u'.' + entry)) {
            return true;
        }
    }
    return false;
}

QString ProxyRoute::proxyFor(const QUrl& url)
{
    const QString host = url.host();
    if (isLoopback(host) || exempt(host, environment("no_proxy", "NO_PROXY")))
        return QString();
    const QString scheme = url.scheme().toLower();
    QString proxy = scheme == u"https" ? environment("https_proxy", "HTTPS_PROXY")
                    : scheme == u"http" ? environment("http_proxy")
                                        : QString();
    // Reached for other schemes too. If this is empty as well, the result is empty and means a
    // direct connection.
    if (proxy.isEmpty())
        proxy = environment("all_proxy", "ALL_PROXY");
    return proxy;
}
