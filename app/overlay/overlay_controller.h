#pragma once

#include "utils/clock.h"
#include "overlay/hidden_dialogs.h"
#include "overlay/overlay_request.h"
#include "overlay/tv_dialog_action.h"

#include <QColor>
#include <QCoroTask>
#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

// A snack bar as a screen asks for it.
struct SnackBar {
    QString text;
    // 0 keeps it until it is dismissed.
    int durationMs = 4000;
    // With a label, the bar has one action button: pressing it hides the
    // bar, then runs onAction. A replaced or hidden bar never runs its action.
    QString actionLabel{};
    std::function<void()> onAction{};
    // Floating: inset from the panel's edges, with rounded corners; else a
    // full-width bar on the bottom edge.
    bool floating = false;
    // An error: a red bar with white text.
    bool isError = false;
    // The bar's colour where a screen names its own; none: the theme's.
    std::optional<QColor> color{};
};

// What C++ flows and screens ask of the overlay inside the application panel:
// dialogs, bottom sheets and the snack bar. It keeps the open requests in
// order (the last is on top); the overlay host draws them by listening to
// requestOpened and each request's closed. Tests answer the requests
// themselves, so no view is needed to drive a flow.
class OverlayController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    Q_PROPERTY(QString snackBarText READ snackBarText NOTIFY snackBarChanged)
    Q_PROPERTY(bool hasSnackBar READ hasSnackBar NOTIFY snackBarChanged)
    Q_PROPERTY(QString snackBarActionLabel READ snackBarActionLabel NOTIFY snackBarChanged)
    Q_PROPERTY(bool snackBarFloating READ snackBarFloating NOTIFY snackBarChanged)
    Q_PROPERTY(bool snackBarIsError READ snackBarIsError NOTIFY snackBarChanged)
    // Transparent when the bar takes the theme's colour.
    Q_PROPERTY(QColor snackBarColor READ snackBarColor NOTIFY snackBarChanged)
    Q_PROPERTY(int openCount READ openCount NOTIFY openCountChanged)
    Q_PROPERTY(bool tvLayout READ tvLayout CONSTANT)

public:
    // tvLayout: the TV forms of the dialogs (the run's TV flag).
    explicit OverlayController(bool tvLayout = false, QObject *parent = nullptr);
    // Requests still open are closed without an answer, so nobody waits forever.
    ~OverlayController() override;

    // The two-button confirmation: true for the confirm button, false for
    // "취소", nothing when dismissed by a tap outside or the back key.
    QCoro::Task<std::optional<bool>> confirm(QString title, QString message, QString confirmLabel);
    // A TV alert; completes when it closes. Without a back index the back key
    // closes it; with one the back key runs that action instead.
    QCoro::Task<> tvAlert(QString title, QString message, QList<TvDialogAction> actions,
                          std::optional<int> onBackActionIndex = std::nullopt);
    // A modal bottom sheet: source is a QML URL or a Component; completes with
    // what the sheet closed with (invalid when dismissed by a tap outside, the
    // back key or a drag down). A content-high sheet grows up to
    // maxHeightRatio of the panel.
    QCoro::Task<QVariant> sheet(QVariant source, QVariantMap properties = {},
                                OverlayRequest::SheetHeight height = OverlayRequest::SheetHeight::Content,
                                qreal maxHeightRatio = OverlayRequest::defaultMaxHeightRatio);

    // A centred dialog of the caller's view (a QML URL or a Component, as for
    // a sheet); completes with what the view closed with (invalid when
    // dismissed by a tap outside or the back key).
    QCoro::Task<QVariant> dialog(QVariant source, QVariantMap properties = {});
    // A sheet whose height the user drags by its handle; completes as sheet() does.
    QCoro::Task<QVariant> draggableSheet(QVariant source, QVariantMap properties,
                                         OverlayRequest::DraggableExtent extent);
    OverlayRequest *openDraggableSheet(const QVariant &source, const QVariantMap &properties,
                                       OverlayRequest::DraggableExtent extent);

    // The same for QML. The callbacks receive true, false or undefined.
    Q_INVOKABLE void confirmThen(const QString &title, const QString &message, const QString &confirmLabel,
                                 const QJSValue &onAnswer);
    // actions: [{label, isDestructive, onPressed}]; backActionIndex: a number or undefined.
    Q_INVOKABLE OverlayRequest *openTvAlert(const QString &title, const QString &message, const QJSValue &actions,
                                            const QVariant &backActionIndex = QVariant());
    Q_INVOKABLE OverlayRequest *openSheet(const QVariant &source, const QVariantMap &properties = {},
                                          OverlayRequest::SheetHeight height = OverlayRequest::SheetHeight::Content,
                                          qreal maxHeightRatio = OverlayRequest::defaultMaxHeightRatio);
    Q_INVOKABLE OverlayRequest *openDialog(const QVariant &source, const QVariantMap &properties = {});

    // Hides the dialogs and sheets open now (not those opened later) while
    // the answer lives: pages lie under the dialog layer, so a flow that
    // pushes a page from a sheet holds this until the page is gone.
    [[nodiscard]] HiddenDialogs hideOpenDialogs() const { return HiddenDialogs(_open); }

    // Closes the top-most dialog or sheet without an answer; false when none is open.
    Q_INVOKABLE bool closeTopDialog();
    // Closes every dialog and sheet without an answer, top first, and takes
    // the snack bar down: nothing of a session outlives it.
    void closeAll();

    // The clock of the snack bars' time-outs: the system's unless another is
    // given, before the first bar.
    void setClock(Clock &clock);

    // One snack bar at a time; a new one replaces the one shown. Answers the
    // bar's number, with which its owner can take down that bar only.
    quint64 showSnackBar(SnackBar bar);
    // Hides the bar only while it is the one with that number.
    void hideSnackBar(quint64 number);
    Q_INVOKABLE void showSnackBar(const QString &text, int durationMs);
    Q_INVOKABLE void hideSnackBar();
    Q_INVOKABLE void pressSnackBarAction();

    QList<OverlayRequest *> openRequests() const { return _open; }
    OverlayRequest *topRequest() const { return _open.isEmpty() ? nullptr : _open.last(); }
    int openCount() const { return int(_open.size()); }
    QString snackBarText() const { return _snackBar.text; }
    bool hasSnackBar() const { return !_snackBar.text.isEmpty(); }
    QString snackBarActionLabel() const { return _snackBar.actionLabel; }
    bool snackBarFloating() const { return _snackBar.floating; }
    bool snackBarIsError() const { return _snackBar.isError; }
    QColor snackBarColor() const { return _snackBar.color.value_or(QColor(Qt::transparent)); }
    bool tvLayout() const { return _tvLayout; }

Q_SIGNALS:
    void requestOpened(OverlayRequest *request);
    void openCountChanged();
    void snackBarChanged();

private:
    OverlayRequest *_present(OverlayRequest *request);
    static QCoro::Task<QVariant> _resultOf(OverlayRequest *request);
    static QCoro::Task<> _answerToQml(QCoro::Task<std::optional<bool>> answer, QJSValue onAnswer,
                                      QPointer<QJSEngine> engine);

    Timer &_snackBarTimer();

    bool _tvLayout;
    QList<OverlayRequest *> _open;
    SnackBar _snackBar;
    quint64 _snackBarNumber = 0;
    SystemClock _systemClock;
    Clock *_clock = &_systemClock;
    std::unique_ptr<Timer> _snackBarTimeout;
};
