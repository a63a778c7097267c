#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

// The address that a click on the link label may hand to the desktop, read
// from the body of the link page. The address comes from the network, so
// only an http or https URL with a host is accepted: anything else could
// start a program or open a local file. Trailing white space, a line break
// included, is not part of the address. No value when nothing may be opened.
std::optional<QUrl> LinkToOpen(const QByteArray& body);
