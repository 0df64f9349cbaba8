#pragma once

#include "providers/tv_background_state.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class Preferences;
class TvBackgroundApi;

// Owns the background catalogue and the selected background, which the
// background mode and the TV player show and the two pickers change. The
// selection is kept in the preferences and restored at start without a
// server call. None of its operations throws.
class TvBackgroundNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY stateChanged)
    Q_PROPERTY(QString selectedBackgroundId READ selectedBackgroundId NOTIFY stateChanged)
    Q_PROPERTY(QString selectedBackgroundUrl READ selectedBackgroundUrl NOTIFY stateChanged)
    Q_PROPERTY(bool isVideo READ isVideo NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY stateChanged)

public:
    // TODO(bglogic): the catalogue API, the preferences and the sign-in
    // gate of the default selection.
    explicit TvBackgroundNotifier(QObject *parent = nullptr);

    const TvBackgroundState &state() const { return _state; }

    // Loads the catalogue; the old list stays shown while a new one loads.
    QCoro::Task<> fetchBackgrounds();
    // Makes the entry the selection at once, then stores it.
    QCoro::Task<> selectBackground(TvBackground background);
    // Removes the selection at once, then from the preferences.
    QCoro::Task<> clearSelection();

    bool hasSelection() const { return _state.hasSelection(); }
    QString selectedBackgroundId() const { return _state.selectedBackgroundId.value_or(QString()); }
    QString selectedBackgroundUrl() const { return _state.selectedBackgroundUrl.value_or(QString()); }
    bool isVideo() const { return _state.isVideo(); }
    bool isLoading() const { return _state.isLoading; }
    QString errorMessageText() const { return _state.errorMessage.value_or(QString()); }

Q_SIGNALS:
    void stateChanged(const TvBackgroundState &previous, const TvBackgroundState &current);

private:
    void _setState(TvBackgroundState state);

    TvBackgroundState _state;
};
