#pragma once

#include "platform/connectivity.h"
#include "pages/app_container.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The root view's application-wide rules, installed once when the view gets
// its container and dropped with the view:
// - the push callbacks (a tapped notification opens its target through the
//   tap routing; a message in front refreshes the unread count);
// - the Wi-Fi-only guard: when streaming is limited to Wi-Fi and the network
//   changes to anything without Wi-Fi (a wired one included) while music
//   plays, playback pauses and the snack bar says why;
// - playback pauses when the application is suspended, unless both
//   background play and screen-off play are on.
class RootViewController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY containerChanged)

public:
    explicit RootViewController(QObject *parent = nullptr);
    ~RootViewController() override;

    AppContainer *container() const { return _container; }
    // Only the first container counts; the rules are installed once.
    void setContainer(AppContainer *container);

    // The application's lifecycle, as QGuiApplication reports it.
    void onApplicationStateChanged(Qt::ApplicationState state);

Q_SIGNALS:
    void containerChanged();

private:
    void _setupPushCallbacks();
    void _setupConnectivityListener();
    void _onConnectivityChanged(const QList<ConnectionKind> &kinds);
    void _pausePlayback();

    QPointer<AppContainer> _container;
    QPointer<Connectivity> _connectivity;
    std::optional<QList<ConnectionKind>> _lastKinds;
};
