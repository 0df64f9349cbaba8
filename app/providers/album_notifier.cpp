/*
 * Keeps the album list, the selected album, a loading flag and an error text in one state value
 * and changes it around calls to the album service. A request notes _generation, awaits the
 * service, and touches the state afterwards only if _overtaken finds the notifier alive and not
 * reset meanwhile. Edits pass through _change to _publish, which signals real differences only.
 * Adding or removing a song also reloads the album's detail and then adjusts its entry in the
 * list.
 */
#include "providers/album_notifier.h"

#include "services/album/album_service.h"
#include "services/api/api_exception.h"
#include "utils/async.h"
#include "utils/log.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The text for the user of the exception being handled: an ApiException's
// own message; anything else is logged after the tag and shows the fixed
// text. Called inside a catch block only.
QString failureText(const QString &logTag, const QString &fixedText)
{
    try {
        // Throws the exception in flight again so that its type can be matched here. With none in
        // flight this would end the program.
        throw;
    } catch (const ApiException &error) {
        return error.message;
    } catch (...) {
        qCWarning(lcContent).noquote() << logTag + describeCurrentException();
        return fixedText;
    }
}

} // namespace

AlbumNotifier::AlbumNotifier(AlbumService &service, QObject *parent)
    : QObject(parent)
    , _service(service)
{
}

template<typename Edit>
void AlbumNotifier::_change(Edit &&edit)
{
    // Everything one edit alters goes out as a single stateChanged, so listeners don't see loading
    // ended without its result or error.
    _publish(with(_state, std::forward<Edit>(edit)));
}

// Edits the list entries with this id. An id that is not listed leaves the state equal, and
// _publish then sends nothing.
template<typename Edit>
void AlbumNotifier::_changeListed(const QString &albumId, Edit edit)
{
    _change([&](AlbumState &state) {
        for (AlbumListItem &album : state.albums) {
            if (album.albumId == albumId)
                edit(album);
        }
    });
}

AlbumDetail AlbumNotifier::selectedAlbum() const
{
    return _state.selectedAlbum.value_or(AlbumDetail());
}

QString AlbumNotifier::selectedAlbumId() const
{
    return _state.selectedAlbum ? _state.selectedAlbum->albumId : QString();
}

QCoro::Task<> AlbumNotifier::fetchAlbums()
{
    // Both are taken before the first wait. After it the notifier may be destroyed, which turns
    // self null, or reset, which moves the generation on.
    QPointer self(this);
    const quint64 generation = _generation;
    _startLoading();

    std::optional<QList<AlbumListItem>> albums;
    QString failure;
    try {
        albums = co_await _service.listAlbums();
    } catch (...) {
        failure = failureText(u"앨범 목록 조회 에러: "_s, u"앨범 목록을 불러올 수 없습니다."_s);
    }
    // This has to come before any member is used again, since the wait may have outlived the
    // notifier.
    if (_overtaken(self, generation))
        co_return;

    _change([&](AlbumState &state) {
        state.isLoading = false;
        // On failure the list loaded earlier stays and only the error text is set.
        if (albums)
            state.albums = std::move(*albums);
        else
            state.errorMessage = failure;
    });
}

QCoro::Task<> AlbumNotifier::getAlbumDetail(QString albumId)
{
    co_await _loadDetail(std::move(albumId));
}

// Answers nothing both when the load failed and when it was overtaken; a failure leaves the
// previous selection in place and sets the error text.
QCoro::Task<std::optional<AlbumDetail>> AlbumNotifier::_loadDetail(QString albumId)
{
    QPointer self(this);
    const quint64 generation = _generation;
    _startLoading();

    std::optional<AlbumDetail> detail;
    QString failure;
    try {
        detail = co_await _service.getAlbum(albumId);
    } catch (...) {
        failure = failureText(u"앨범 상세 조회 에러: "_s, u"앨범 정보를 불러올 수 없습니다."_s);
    }
    if (_overtaken(self, generation))
        co_return std::nullopt;

    _change([&](AlbumState &state) {
        state.isLoading = false;
        // Copied, not moved, because the caller still gets detail as the result.
        if (detail)
            state.selectedAlbum = detail;
        else
            state.errorMessage = failure;
    });
    co_return detail;
}

QCoro::Task<std::optional<QString>> AlbumNotifier::createAlbum(QString albumName)
{
    QPointer self(this);
    const quint64 generation = _generation;
    _startLoading();

    std::optional<AlbumListItem> created;
    QString failure;
    try {
        created = co_await _service.createAlbum(albumName);
    } catch (...) {
        failure = failureText(u"앨범 생성 에러: "_s, u"앨범 생성에 실패했습니다."_s);
    }
    if (_overtaken(self, generation))
        co_return std::nullopt;

    _change([&](AlbumState &state) {
        state.isLoading = false;
        // The new album goes to the front of the list without fetching the list again.
        if (created)
            state.albums.prepend(*created);
        else
            state.errorMessage = failure;
    });
    if (!created)
        co_return std::nullopt;
    co_return created->albumId;
}

QCoro::Task<bool> AlbumNotifier::updateAlbum(QString albumId, QString albumName)
{
    QPointer self(this);
    const quint64 generation = _generation;
    _startLoading();

    std::optional<AlbumListItem> updated;
    QString failure;
    try {
        updated = co_await _service.updateAlbum(albumId, albumName);
    } catch (...) {
        failure = failureText(u"앨범 수정 에러: "_s, u"앨범 수정에 실패했습니다."_s);
    }
    if (_overtaken(self, generation))
        co_return false;

    _change([&](AlbumState &state) {
        state.isLoading = false;
        if (!updated) {
            state.errorMessage = failure;
            return;
        }
        // Only the name is taken from the service's answer; the entry's song count and cover
        // fields stay as listed.
        for (AlbumListItem &album : state.albums) {
            if (album.albumId == albumId)
                album.albumName = updated->albumName;
        }
    });
    co_return updated.has_value();
}

QCoro::Task<bool> AlbumNotifier::deleteAlbum(QString albumId)
{
    QPointer self(this);
    const quint64 generation = _generation;
    _startLoading();

    // The service call gives no value back, so an empty failure is what marks success here.
    std::optional<QString> failure;
    try {
        co_await _service.deleteAlbum(albumId);
    } catch (...) {
        failure = failureText(u"앨범 삭제 에러: "_s, u"앨범 삭제에 실패했습니다."_s);
    }
    if (_overtaken(self, generation))
        co_return false;

    _change([&](AlbumState &state) {
        state.isLoading = false;
        if (failure) {
            state.errorMessage = failure;
            return;
        }
        state.albums.removeIf([&albumId](const AlbumListItem &album) { return album.albumId == albumId; });
        state.selectedAlbum.reset();
    });
    co_return !failure;
}

QCoro::Task<bool> AlbumNotifier::addSong(QString albumId, QString songId)
{
    // Hands on the task of _changeSongs. The lambda keeps its own copies of the ids, and the last
    // argument is the step for the listed song count.
    return _changeSongs(
        albumId, [this, albumId, songId]() { return _service.addSong(albumId, songId); }, u"곡 추가 에러: "_s,
        u"곡 추가에 실패했습니다."_s, +1);
}

QCoro::Task<> AlbumNotifier::addSongs(QString albumId, QStringList songIds)
{
    QPointer self(this);
    const quint64 generation = _generation;
    // Songs are added one after another, and one that fails doesn't stop the rest. Each success
    // reloads the detail, so three added songs mean three reloads.
    for (const QString &songId : songIds) {
        co_await addSong(albumId, songId);
        // A reset during one song's request keeps the remaining songs from being sent.
        if (_overtaken(self, generation))
            co_return;
    }
}

QCoro::Task<bool> AlbumNotifier::removeSong(QString albumId, QString songId)
{
    return _changeSongs(
        albumId, [this, albumId, songId]() { return _service.removeSong(albumId, songId); },
        u"곡 제거 에러: "_s, u"곡 제거에 실패했습니다."_s, -1);
}

// Runs one song call, then brings the detail and the list entry in line with it. A failed call
// sets the error and leaves the count alone. Once the call has succeeded the answer is true even
// if the reload fails, unless a reset or destruction overtakes it.
QCoro::Task<bool> AlbumNotifier::_changeSongs(QString albumId, std::function<QCoro::Task<>()> call, QString logTag,
                                              QString fixedText, int countChange)
{
    QPointer self(this);
    const quint64 generation = _generation;
    std::optional<QString> failure;
    // The call starts before the first wait, while the notifier is there.
    try {
        co_await call();
    } catch (...) {
        failure = failureText(logTag, fixedText);
    }
    if (_overtaken(self, generation))
        co_return false;
    if (failure) {
        _change([&](AlbumState &state) { state.errorMessage = failure; });
        co_return false;
    }

    const std::optional<AlbumDetail> detail = co_await _loadDetail(albumId);
    if (_overtaken(self, generation))
        co_return false;
    // The list's thumbnail is the album's first song: the reloaded detail
    // tells which that is now. Without it the listed one stays.
    // The count never goes below 0.
    _changeListed(albumId, [countChange, &detail](AlbumListItem &album) {
        // The step is applied to the listed number, with or without a reloaded detail: 4 becomes 5
        // after an addition and 3 after a removal.
        album.songCount = std::max<qint64>(album.songCount + countChange, 0);
        if (detail) {
            // A reloaded album without songs clears all three cover fields, unlike a failed
            // reload, which leaves them.
            const AlbumSongItem *first = detail->songs.isEmpty() ? nullptr : &detail->songs.first();
            album.firstSongId = first ? std::optional(first->songId) : std::nullopt;
            album.firstSongCoverUrl = first ? first->coverImageUrl : std::nullopt;
            album.firstSongGenreTags = first ? first->genreTags : QStringList();
        }
    });
    co_return true;
}

void AlbumNotifier::reset()
{
    // Raised before publishing, so that a request started by a listener of stateChanged already
    // notes the new number. A running request that noted 3 finds 4 after its wait and leaves the
    // state alone.
    ++_generation;
    _publish(AlbumState{});
}

bool AlbumNotifier::_overtaken(const QPointer<AlbumNotifier> &self, quint64 generation)
{
    // The null test comes first, so the generation is never read from a destroyed notifier.
    return !self || self->_generation != generation;
}

void AlbumNotifier::_startLoading()
{
    _change([](AlbumState &state) {
        state.isLoading = true;
        state.errorMessage.reset();
    });
}

void AlbumNotifier::_publish(AlbumState &&state)
{
    // An equal state is dropped, so a reset of an already empty state signals nothing.
    if (state == _state)
        return;
    // The old state is kept so that listeners get both and can tell what changed; _state already
    // holds the new one when they run.
    const AlbumState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}
