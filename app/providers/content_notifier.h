#pragma once

#include "providers/content_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Clock;
class ContentService;

// Holds the home feed and a five-minute cache of curated-list details. None
// of its operations throws: failures end in the state's error message or a
// log line. A refresh over a list that is already shown shows no loading
// state and fails silently; a failed detail always sets the error.
class ContentNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY stateChanged)

public:
    // How long a fetched detail is answered from the cache.
    static constexpr qint64 detailLifetimeMs = 5 * 60 * 1000;

    ContentNotifier(ContentService &service, Clock &clock, QObject *parent = nullptr);

    const ContentState &state() const { return _state; }

    QCoro::Task<> fetchFeatured();
    QCoro::Task<> fetchAll();
    QCoro::Task<> fetchHomeThemes();
    QCoro::Task<> fetchBanners();
    // Keeps the held theme when none comes; never touches flags or the error.
    QCoro::Task<> fetchPersonalizedTheme();
    // From the cache while the entry is younger than five minutes (every stale
    // entry is dropped first); otherwise from the server. None on failure and
    // for an empty id, which is no list at all and is never asked for.
    QCoro::Task<std::optional<PlaylistDetailResponse>> getPlaylistDetail(QString playlistId);
    Q_INVOKABLE void clearError();

    bool isLoading() const { return _state.isLoading; }
    QString errorMessageText() const { return _state.errorMessage.value_or(QString()); }
    qsizetype cachedDetailCount() const { return _detailCache.size(); }

Q_SIGNALS:
    void stateChanged(const ContentState &previous, const ContentState &current);

private:
    struct CachedDetail {
        PlaylistDetailResponse detail;
        qint64 cachedAtMs = 0; // the clock's monotonic reading
    };
    // Monotonic, so that a wall clock set back or forward changes nothing; a
    // reading before the entry's (which a monotonic clock never gives) is stale.
    bool _isValid(const CachedDetail &entry) const;

    template<typename List, typename Call>
    QCoro::Task<> _fetchList(List ContentState::*field, bool ContentState::*loading, Call call,
                             QString logPrefix, QString fixedError);

    // Stores the state first, then tells the listeners.
    void _publish(ContentState &&state);
    template<typename Edit>
    void _change(Edit &&edit)
    {
        _publish(with(_state, std::forward<Edit>(edit)));
    }

    ContentService &_service;
    Clock &_clock;
    ContentState _state;
    QHash<QString, CachedDetail> _detailCache;
};
