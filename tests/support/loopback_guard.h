#pragma once

#include <QString>
#include <QStringList>

// Every test program refuses connections to hosts other than loopback: an
// application-wide proxy rule that sends them to a closed loopback port, so
// no name is ever looked up and nothing leaves the machine. It covers every
// network access of the process (the C++ clients, the QML engine's image
// loads on its loader threads, plain sockets). Each refusal is recorded; the
// fixtures fail the running test on one, and a program that ends with one
// unclaimed exits with a failure.
namespace LoopbackGuard {

bool isLoopbackHost(const QString &host);

// The refused addresses since the last take, oldest first; forgets them.
QStringList takeRefused();

// Fails the running test function when anything was refused since the last
// take (once per function: a test that already failed is left as it is).
void failOnRefused();

} // namespace LoopbackGuard
