#include "plugins/mpris_media_session.h"

#include "plugins/mpris_player_adaptor.h"
#include "plugins/mpris_root_adaptor.h"

#include <QDBusError>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
const QString serviceName = u"org.mpris.MediaPlayer2.lumomusic"_s;
const QString objectPath = u"/org/mpris/MediaPlayer2"_s;
} // namespace

MprisMediaSession::MprisMediaSession(QDBusConnection bus) : _bus(std::move(bus)) {}

MprisMediaSession::~MprisMediaSession()
{
    withdraw();
}

QCoro::Task<> MprisMediaSession::initialize(MediaSessionConfig config, MediaSessionHandler *handler)
{
    handler->applyConfig(config);
    withdraw();
    if (!_bus.isConnected())
        throw std::runtime_error("MPRIS: no session bus: " + _bus.lastError().message().toStdString());

    _player = std::make_unique<QObject>();
    new MprisRootAdaptor(_player.get());
    new MprisPlayerAdaptor(_player.get(), handler, _bus, objectPath);
    // The object comes first, so that a desktop that sees the name appear
    // finds the player behind it.
    if (!_bus.registerObject(objectPath, _player.get(), QDBusConnection::ExportAdaptors)) {
        _player.reset();
        throw std::runtime_error("MPRIS: the player object could not be registered");
    }
    if (!_bus.registerService(serviceName)) {
        // Usually a second copy of the program holds it; the bus then answers
        // without an error.
        const QDBusError error = _bus.lastError();
        withdraw();
        std::string message = "MPRIS: the name " + serviceName.toStdString() + " is taken";
        if (error.isValid())
            message += ": " + error.message().toStdString();
        throw std::runtime_error(message);
    }
    _ownsName = true;
    co_return;
}

void MprisMediaSession::withdraw()
{
    if (_ownsName)
        _bus.unregisterService(serviceName);
    _ownsName = false;
    if (_player)
        _bus.unregisterObject(objectPath);
    _player.reset();
}
