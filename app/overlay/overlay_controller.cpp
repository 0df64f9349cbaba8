/*
 * Opens dialogs and sheets as requests, keeps them in a stack and runs the single snack bar. The
 * open functions build a request and hand it to _present(), which records and announces it; the
 * awaiting forms then wait in _resultOf() until it closes. The handler of the request's closed
 * signal takes it off the stack and schedules its deletion. The snack bar is separate state, with
 * one timer created at first use and a number that rises with each bar, so that the owner of an
 * old bar cannot take down a newer one.
 */
#include "overlay/overlay_controller.h"

#include "utils/async.h"
#include "utils/log.h"

#include <QQmlEngine>

#include <stdexcept>
#include <utility>

OverlayController::OverlayController(bool tvLayout, QObject *parent)
    : QObject(parent)
    , _tvLayout(tvLayout)
{
}

OverlayController::~OverlayController()
{
    // Loops over a copy, because the closed handler removes requests from _open, which would upset
    // a loop over the list itself.
    const auto open = _open;
    for (auto *request : open)
        request->close();
}

OverlayRequest *OverlayController::_present(OverlayRequest *request)
{
    // The views only borrow the request; the controller deletes it once closed.
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    // Recorded before either signal goes out, so that a listener already finds the request in
    // openRequests().
    _open.append(request);
    connect(request, &OverlayRequest::closed, this, [this, request]() {
        _open.removeOne(request);
        // Uses deleteLater(), not delete: the request is still emitting closed at this point, and
        // code waiting on it may have yet to run.
        request->deleteLater();
        Q_EMIT openCountChanged();
    });
    Q_EMIT openCountChanged();
    Q_EMIT requestOpened(request);
    return request;
}

QCoro::Task<QVariant> OverlayController::_resultOf(OverlayRequest *request)
{
    co_return co_await request->untilClosed();
}

QCoro::Task<std::optional<bool>> OverlayController::confirm(QString title, QString message, QString confirmLabel)
{
    const QVariant result = co_await _resultOf(
        _present(OverlayRequest::confirm(std::move(title), std::move(message), std::move(confirmLabel), this)));
    // Only a real bool counts as an answer: toBool() makes false of an invalid QVariant, which
    // would pass a dismissal off as a press of the cancel button.
    if (result.typeId() == QMetaType::Bool)
        co_return result.toBool();
    co_return std::nullopt;
}

QCoro::Task<> OverlayController::tvAlert(QString title, QString message, QList<TvDialogAction> actions,
                                         std::optional<int> onBackActionIndex)
{
    co_await _resultOf(_present(OverlayRequest::tvAlert(std::move(title), std::move(message), std::move(actions),
                                                     onBackActionIndex, this)));
}

QCoro::Task<QVariant> OverlayController::sheet(QVariant source, QVariantMap properties,
                                               OverlayRequest::SheetHeight height, qreal maxHeightRatio)
{
    co_return co_await _resultOf(openSheet(source, properties, height, maxHeightRatio));
}

QCoro::Task<QVariant> OverlayController::dialog(QVariant source, QVariantMap properties)
{
    co_return co_await _resultOf(openDialog(source, properties));
}

// Takes its parameters by value, as references could dangle once the caller has gone on while the
// coroutine waits.
QCoro::Task<> OverlayController::_answerToQml(QCoro::Task<std::optional<bool>> answer, QJSValue onAnswer,
                                             QPointer<QJSEngine> engine)
{
    const std::optional<bool> value = co_await std::move(answer);
    // The answer may come after the screen that asked, and its engine, are
    // gone: a callback of a dead engine is not called.
    if (!engine || !onAnswer.isCallable())
        co_return;
    const QJSValue result = onAnswer.call({value ? QJSValue(*value) : QJSValue(QJSValue::UndefinedValue)});
    // The caller's log line tells of it.
    if (result.isError())
        throw std::runtime_error(result.toString().toStdString());
}

void OverlayController::confirmThen(const QString &title, const QString &message, const QString &confirmLabel,
                                    const QJSValue &onAnswer)
{
    // Called from QML, so this object has a wrapper in the caller's engine.
    fireAndLog(lcUi, _answerToQml(confirm(title, message, confirmLabel), onAnswer, qjsEngine(this)),
               QStringLiteral("확인 대화상자 처리 실패: "));
}

OverlayRequest *OverlayController::openTvAlert(const QString &title, const QString &message,
                                               const QJSValue &actions, const QVariant &backActionIndex)
{
    QList<TvDialogAction> list;
    // If actions is undefined, so is its length, and toInt() makes 0 of that: the alert then opens
    // without actions.
    const int count = actions.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QJSValue action = actions.property(quint32(i));
        const QJSValue onPressed = action.property(QStringLiteral("onPressed"));
        list.append(TvDialogAction{
            .label = action.property(QStringLiteral("label")).toString(),
            .onPressed = [onPressed]() {
                if (onPressed.isCallable())
                    onPressed.call();
            },
            .isDestructive = action.property(QStringLiteral("isDestructive")).toBool(),
        });
    }
    std::optional<int> backIndex;
    // Both undefined and null from QML have to mean no back action; toInt() would make either of
    // them 0 and give the back key the first action.
    if (backActionIndex.isValid() && !backActionIndex.isNull())
        backIndex = backActionIndex.toInt();
    return _present(OverlayRequest::tvAlert(title, message, std::move(list), backIndex, this));
}

QCoro::Task<QVariant> OverlayController::draggableSheet(QVariant source, QVariantMap properties,
                                                        OverlayRequest::DraggableExtent extent)
{
    co_return co_await _resultOf(openDraggableSheet(source, properties, extent));
}

OverlayRequest *OverlayController::openDraggableSheet(const QVariant &source, const QVariantMap &properties,
                                                      OverlayRequest::DraggableExtent extent)
{
    return _present(OverlayRequest::draggableSheet(source, properties, extent, this));
}

OverlayRequest *OverlayController::openSheet(const QVariant &source, const QVariantMap &properties,
                                             OverlayRequest::SheetHeight height, qreal maxHeightRatio)
{
    return _present(OverlayRequest::sheet(source, properties, height, maxHeightRatio, this));
}

OverlayRequest *OverlayController::openDialog(const QVariant &source, const QVariantMap &properties)
{
    return _present(OverlayRequest::dialog(source, properties, this));
}

bool OverlayController::closeTopDialog()
{
    if (_open.isEmpty())
        return false;
    _open.last()->close();
    return true;
}

void OverlayController::closeAll()
{
    // Taken first: closing one may open another, which stays; and a
    // request's handlers may take another one down meanwhile.
    QList<QPointer<OverlayRequest>> open;
    for (auto it = _open.crbegin(); it != _open.crend(); ++it)
        open.append(*it);
    for (const QPointer<OverlayRequest> &request : open) {
        if (request)
            request->close();
    }
    hideSnackBar();
}

void OverlayController::setClock(Clock &clock)
{
    _clock = &clock;
    // The old timer came from the previous clock; dropping it makes _snackBarTimer() create the
    // next one from the new clock. A bar already counting down would lose its time-out.
    _snackBarTimeout.reset();
}

Timer &OverlayController::_snackBarTimer()
{
    if (!_snackBarTimeout) {
        _snackBarTimeout = _clock->createTimer(Clock::Repeat::once);
        connect(_snackBarTimeout.get(), &Timer::timeout, this, qOverload<>(&OverlayController::hideSnackBar));
    }
    return *_snackBarTimeout;
}

void OverlayController::showSnackBar(const QString &text, int durationMs)
{
    showSnackBar({.text = text, .durationMs = durationMs});
}

quint64 OverlayController::showSnackBar(SnackBar bar)
{
    // The time-out of the replaced bar must not run on: a 4000 ms bar replaced after 3000 ms by
    // one with duration 0 would otherwise take the new bar down 1000 ms later.
    _snackBarTimer().stop();
    _snackBar = std::move(bar);
    Q_EMIT snackBarChanged();
    if (_snackBar.durationMs > 0)
        _snackBarTimer().start(std::chrono::milliseconds(_snackBar.durationMs));
    return ++_snackBarNumber;
}

void OverlayController::hideSnackBar(quint64 number)
{
    // Hiding leaves the number as it is, so a second call with the same number is harmless: the
    // bar is already empty and no signal goes out.
    if (number == _snackBarNumber)
        hideSnackBar();
}

void OverlayController::hideSnackBar()
{
    if (_snackBarTimeout)
        _snackBarTimeout->stop();
    // Read before the bar is cleared, as hasSnackBar() goes by the text; the signal goes out only
    // if a bar was really shown.
    const bool shown = hasSnackBar();
    _snackBar = {};
    if (shown)
        Q_EMIT snackBarChanged();
}

void OverlayController::pressSnackBarAction()
{
    // Taken first: the action may show the next snack bar.
    const std::function<void()> action = std::move(_snackBar.onAction);
    hideSnackBar();
    // A bar without an action leaves an empty std::function, and calling that would throw
    // std::bad_function_call.
    if (action)
        action();
}
