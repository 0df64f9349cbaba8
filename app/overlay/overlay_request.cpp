/*
 * Builds overlay requests and turns the user's input into at most one close. The factories fill
 * the private fields before handing a request out, so the view can read them as constants. Answers
 * and the dismissals a kind permits end in close, which stores the result and then emits closed; a
 * TV alert's buttons run their callbacks through trigger, which leaves closing to them.
 */
#include "overlay/overlay_request.h"

#include <algorithm>

OverlayRequest::OverlayRequest(Kind kind, QObject *parent)
    : QObject(parent)
    , _kind(kind)
{
}

OverlayRequest::~OverlayRequest()
{
    close();
}

OverlayRequest *OverlayRequest::confirm(QString title, QString message, QString confirmLabel, QObject *parent)
{
    auto *request = new OverlayRequest(Kind::Confirm, parent);
    request->_title = std::move(title);
    request->_message = std::move(message);
    request->_confirmLabel = std::move(confirmLabel);
    return request;
}

OverlayRequest *OverlayRequest::tvAlert(QString title, QString message, QList<TvDialogAction> actions,
                                        std::optional<int> backActionIndex, QObject *parent)
{
    auto *request = new OverlayRequest(Kind::TvAlert, parent);
    request->_title = std::move(title);
    request->_message = std::move(message);
    request->_actions = std::move(actions);
    request->_backActionIndex = backActionIndex;
    return request;
}

OverlayRequest *OverlayRequest::sheet(QVariant source, QVariantMap properties, SheetHeight height,
                                      qreal maxHeightRatio, QObject *parent)
{
    auto *request = new OverlayRequest(Kind::Sheet, parent);
    request->_source = std::move(source);
    request->_properties = std::move(properties);
    request->_sheetHeight = height;
    request->_maxHeightRatio = maxHeightRatio;
    return request;
}

OverlayRequest *OverlayRequest::dialog(QVariant source, QVariantMap properties, QObject *parent)
{
    auto *request = new OverlayRequest(Kind::Dialog, parent);
    request->_source = std::move(source);
    request->_properties = std::move(properties);
    return request;
}

OverlayRequest *OverlayRequest::draggableSheet(QVariant source, QVariantMap properties, DraggableExtent extent,
                                               QObject *parent)
{
    OverlayRequest *request = sheet(std::move(source), std::move(properties), SheetHeight::Draggable,
                                    std::clamp(extent.max, 0.0, 1.0), parent);
    // The maximum is settled first because it bounds the minimum, and both bound the initial
    // height; std::clamp needs its low bound no higher than its high one. With initial 0.2, min
    // 0.95 and max 0.9, all three become 0.9.
    request->_minHeightRatio = std::clamp(extent.min, 0.0, request->_maxHeightRatio);
    request->_initialHeightRatio = std::clamp(extent.initial, request->_minHeightRatio, request->_maxHeightRatio);
    return request;
}

void OverlayRequest::_hide(int step)
{
    const bool wasHidden = isHidden();
    // Holds are counted, so overlapping ones nest: 0 to 1 and 1 to 0 emit, 1 to 2 and back stay
    // silent.
    _hiddenBy += step;
    if (isHidden() != wasHidden)
        Q_EMIT hiddenChanged();
}

void OverlayRequest::answer(bool value)
{
    close(value);
}

void OverlayRequest::close(const QVariant &result)
{
    if (_closed)
        return;
    // Flag and result are set before the signal because handlers read both. A handler that calls
    // close again stops at the check above, so the first result stands.
    _closed = true;
    _result = result;
    Q_EMIT closed();
}

void OverlayRequest::back()
{
    if (_kind != Kind::TvAlert || !_backActionIndex) {
        close();
        return;
    }
    // A back index turns the back key into that button; the dialog itself
    // refuses to close, even when the index names no button.
    trigger(*_backActionIndex);
}

void OverlayRequest::outsideTap()
{
    // A confirm dismissed this way ends with an invalid result, not false.
    if (_kind != Kind::TvAlert)
        close();
}

void OverlayRequest::dragDismiss()
{
    // Draggable sheets have this kind too.
    if (_kind == Kind::Sheet)
        close();
}

void OverlayRequest::trigger(int index)
{
    if (_closed || index < 0 || index >= _actions.size())
        return;
    // The callback may close this request, and its owner may delete it later.
    const auto callback = _actions.at(index).onPressed;
    if (callback)
        callback();
}
