#pragma once

#include <QTest>
#include <QtGlobal>

// Whether this run is the continuous integration's: its set-up installs
// every facility a test needs (a session bus, the Secret Service, the
// encoders, the video decoder), so one that is missing there is a fault of
// the machine, not a reason to pass.
inline bool facilitiesRequired()
{
    const QByteArray ci = qgetenv("CI").trimmed().toLower();
    return !ci.isEmpty() && ci != "0" && ci != "false";
}

// Skips the test when a facility of the machine is missing: on a
// developer's machine it skips with the reason, under CI it fails with it.
#define SKIP_WITHOUT_FACILITY(reason)                                                                              \
    do {                                                                                                           \
        if (facilitiesRequired())                                                                                  \
            QFAIL(reason);                                                                                         \
        QSKIP(reason);                                                                                             \
    } while (false)
