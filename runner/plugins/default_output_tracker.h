#pragma once

#include <QObject>
#include <QString>

// Follows the audio outputs as the device monitor reports them and tells when
// the default one goes away. An output is known by a stable id. Where the
// monitor flags the default output, that flag decides; where no output ever
// carries it, the output added last stands in (a freshly plugged headset is
// where the sound server sends the sound).
class DefaultOutputTracker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void deviceAdded(const QString &id, bool isDefault);
    // The monitor replaces a device when its properties change; the id may
    // stay or change with it.
    void deviceChanged(const QString &previousId, const QString &id, bool isDefault);
    void deviceRemoved(const QString &id);

    QString defaultId() const { return _defaultId; }

Q_SIGNALS:
    void defaultOutputRemoved();

private:
    QString _defaultId;
    bool _defaultFlagSeen = false;
};
