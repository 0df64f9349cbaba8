#pragma once

#include "providers/tv_background_state.h"
#include "utils/with.h"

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
    // Restores the stored selection at once. With nothing stored, the
    // catalogue's first entry becomes the selection: fetched now while
    // signed in, else once after the next sign-in (the catalogue needs an
    // account). The catalogue API must outlive the notifier; preferences
    // may be null (nothing is restored or kept).
    TvBackgroundNotifier(TvBackgroundApi &api, Preferences *preferences, bool signedIn, QObject *parent = nullptr);

    const TvBackgroundState &state() const { return _state; }

    // Loads the catalogue; the old list stays shown while a new one loads.
    QCoro::Task<> fetchBackgrounds();
    // Makes the entry the selection at once, then stores it.
    QCoro::Task<> selectBackground(TvBackground background);
    // Removes the selection at once, then from the preferences.
    QCoro::Task<> clearSelection();

    // The sign-in state as the container follows it; a sign-in runs the
    // default selection that waited for it.
    void setSignedIn(bool signedIn);

    bool hasSelection() const { return _state.hasSelection(); }
    QString selectedBackgroundId() const { return _state.selectedBackgroundId.value_or(QString()); }
    QString selectedBackgroundUrl() const { return _state.selectedBackgroundUrl.value_or(QString()); }
    bool isVideo() const { return _state.isVideo(); }
    bool isLoading() const { return _state.isLoading; }
    QString errorMessageText() const { return _state.errorMessage.value_or(QString()); }

    static inline const QString idKey = QStringLiteral("tv_bg_id");
    static inline const QString urlKey = QStringLiteral("tv_bg_url");
    static inline const QString mediaTypeKey = QStringLiteral("tv_bg_media_type");

Q_SIGNALS:
    void stateChanged(const TvBackgroundState &previous, const TvBackgroundState &current);

private:
    struct StoredSelection {
        QString id;
        QString url;
        QString mediaType;
    };
    // Both the id and the address stored, with the media type ("image" when
    // missing); nothing when either is missing.
    std::optional<StoredSelection> _storedSelection() const;

    QCoro::Task<> _restoreSelectionFromLocal();
    QCoro::Task<> _selectDefaultBackground();
    QCoro::Task<> _restoreSelection();
    void _setState(TvBackgroundState state);
    template<typename Edit>
    void _change(Edit &&edit)
    {
        _setState(with(_state, std::forward<Edit>(edit)));
    }

    TvBackgroundApi &_api;
    Preferences *_preferences;
    bool _signedIn;
    // Nothing was stored at start while signed out: the default selection
    // runs at the next sign-in, unless a choice came first.
    bool _defaultPending = false;
    TvBackgroundState _state;
};
