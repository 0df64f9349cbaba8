#include "plugins/default_output_tracker.h"

void DefaultOutputTracker::deviceAdded(const QString &id, bool isDefault)
{
    if (isDefault)
        _defaultFlagSeen = true;
    if (isDefault || !_defaultFlagSeen)
        _defaultId = id;
}

void DefaultOutputTracker::deviceChanged(const QString &previousId, const QString &id, bool isDefault)
{
    if (isDefault) {
        _defaultFlagSeen = true;
        _defaultId = id;
    } else if (_defaultId == previousId) {
        // The default lost its flag: another output takes it over in its own
        // change; until then there is no default to lose. Without flags the
        // stand-in just follows its new id.
        _defaultId = _defaultFlagSeen ? QString() : id;
    }
}

void DefaultOutputTracker::deviceRemoved(const QString &id)
{
    if (id.isEmpty() || id != _defaultId)
        return;
    _defaultId.clear();
    Q_EMIT defaultOutputRemoved();
}
