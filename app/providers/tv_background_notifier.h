#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The selected display background. Stand-in: nothing is ever selected; the
// background catalogue feature replaces it with the fetched catalogue and
// the stored selection.
struct TvBackgroundState {
    std::optional<QString> selectedBackgroundId;
    std::optional<QString> selectedBackgroundUrl;
    QString selectedMediaType = QStringLiteral("image");

    bool isVideo() const { return selectedMediaType == u"video"; }
};

class TvBackgroundNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const TvBackgroundState &state() const { return _state; }

Q_SIGNALS:
    void stateChanged();

private:
    TvBackgroundState _state;
};
