#pragma once

#include "models/home_theme.h"
#include "pages/app_container.h"
#include "widgets/row_list_model.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppNotifier;
class AppRouter;
class ContentNotifier;
class OverlayController;
class PlaybackNotifier;
class PlaybackStateModel;
class PlaylistDetailFlow;
class StoreNotifier;
struct BannerResponse;
struct ContentState;

// The home tab's logic: the four loads of the feed and the store (then the
// featured lumolists when the server has no themes), the first banner, the
// greeting, which of the themes area's three views shows, the theme rows in
// an order shuffled once per screen, and the snack bar for every new content
// error. The rows are list models that change by rows, so a row keeps its
// scroll while the feed is replaced.
//
// The shuffle map keeps, per theme, the order it was first shown in: while
// the theme has as many lumolists as the kept list, the kept list is shown
// (even when the server has since sent other lumolists); only refresh()
// empties the map. The controller lives as long as the home tab's page, so
// it also reports errors of the screens pushed above it.
class HomePageController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(PlaybackStateModel *playback READ playback NOTIFY attached)
    Q_PROPERTY(PlaybackNotifier *engine READ engine NOTIFY attached)
    // The store's name, or "매장" without a store.
    Q_PROPERTY(QString storeName READ storeName NOTIFY storeChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(ThemesArea themesArea READ themesArea NOTIFY contentChanged)
    // The first banner, or the welcome words without one.
    Q_PROPERTY(QString bannerTitle READ bannerTitle NOTIFY contentChanged)
    Q_PROPERTY(QString bannerSubtitle READ bannerSubtitle NOTIFY contentChanged)
    Q_PROPERTY(QString bannerBadge READ bannerBadge NOTIFY contentChanged)
    Q_PROPERTY(QString bannerImageUrl READ bannerImageUrl NOTIFY contentChanged)
    Q_PROPERTY(int bannerCount READ bannerCount NOTIFY contentChanged)
    // LumolistThemeRow rows, each theme's cards shuffled.
    Q_PROPERTY(RowListModel *themeRows READ themeRows CONSTANT)
    // The personalised theme's lumolists (LumolistCard) in the server's order.
    Q_PROPERTY(RowListModel *personalizedLumolists READ personalizedLumolists CONSTANT)
    Q_PROPERTY(QString personalizedName READ personalizedName NOTIFY contentChanged)
    Q_PROPERTY(bool showsPersonalized READ showsPersonalized NOTIFY contentChanged)
    // The first four featured lumolists (LumolistCard).
    Q_PROPERTY(RowListModel *featured READ featured CONSTANT)
    Q_PROPERTY(bool hasFeatured READ hasFeatured NOTIFY contentChanged)

public:
    enum ThemesArea { Themes, Spinner, Featured };
    Q_ENUM(ThemesArea)

    static constexpr int featuredShown = 4;

    // For QML: everything comes from the container once it is set; the
    // shuffle draws from a generator seeded at random.
    explicit HomePageController(QObject *parent = nullptr);
    HomePageController(ContentNotifier &content, StoreNotifier &store, PlaybackNotifier &playback,
                       AppNotifier &toast, OverlayController &overlay, AppRouter *router, quint32 shuffleSeed,
                       QObject *parent = nullptr);
    ~HomePageController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    PlaybackStateModel *playback() const;
    PlaybackNotifier *engine() const { return _playback; }
    QString storeName() const;
    bool refreshing() const { return _refreshes > 0; }
    ThemesArea themesArea() const;
    QString bannerTitle() const;
    QString bannerSubtitle() const;
    QString bannerBadge() const;
    QString bannerImageUrl() const;
    int bannerCount() const;
    RowListModel *themeRows() const { return _themeRows; }
    RowListModel *personalizedLumolists() const { return _personalized; }
    QString personalizedName() const;
    bool showsPersonalized() const;
    RowListModel *featured() const { return _featured; }
    bool hasFeatured() const;

    // The order a theme's row shows, as the shuffle map holds it; none for
    // a theme not shown.
    std::optional<QList<ThemeLumolistResponse>> shuffledLumolists(const QString &themeId) const;

    // The banners, the themes, the personalised theme and the store
    // together; then, without themes and while the home is still in the
    // shell, the featured lumolists. Never throws.
    QCoro::Task<> loadData();
    // A new order for every row, then loadData; refreshing() holds until it ends.
    QCoro::Task<> reload();

    // The page's first frame.
    Q_INVOKABLE void start();
    // Pull-to-refresh and the retry buttons.
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void tapBanner();
    Q_INVOKABLE void bannerImageFailed(const QString &error);
    Q_INVOKABLE void openLumolist(const QString &id);
    Q_INVOKABLE void openTheme(const QString &themeId);
    Q_INVOKABLE void openMoodRecommendations();
    // "이어서 듣기" and the mini player.
    Q_INVOKABLE void goToPlayer();

Q_SIGNALS:
    void attached();
    void storeChanged();
    void contentChanged();
    void refreshingChanged();

private:
    void _attach(ContentNotifier &content, StoreNotifier &store, PlaybackNotifier &playback,
                 PlaylistDetailFlow *flow, AppRouter *router);
    // Still in the tab shell: a controller built without a router always is.
    bool _isShown() const;
    void _onContentChanged(const ContentState &previous, const ContentState &current);
    void _rebuild();
    const QList<ThemeLumolistResponse> &_shuffledFor(const HomeThemeResponse &theme);
    const BannerResponse *_firstBanner() const;

    QPointer<AppContainer> _container;
    QPointer<ContentNotifier> _content;
    QPointer<StoreNotifier> _store;
    QPointer<PlaybackNotifier> _playback;
    QPointer<OverlayController> _overlay;
    // The number of the last error bar this screen showed.
    std::optional<quint64> _errorSnackBar;
    QPointer<AppRouter> _router;
    PlaylistDetailFlow *_flow = nullptr;
    RowListModel *_themeRows;
    RowListModel *_personalized;
    RowListModel *_featured;
    QRandomGenerator _random;
    // Theme id -> that theme's lumolists in the order shown.
    QHash<QString, QList<ThemeLumolistResponse>> _shuffled;
    int _refreshes = 0;
};
