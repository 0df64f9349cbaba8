#pragma once

#include "overlay/tv_dialog_action.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <coroutine>
#include <optional>

// One dialog or sheet that the overlay shows, from opening until it closes.
// The rules for the back key and for taps outside live here, so that a flow
// can be driven without any view; the overlay host only draws the request and
// forwards the user's input.
class OverlayRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through OverlayController")
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString confirmLabel READ confirmLabel CONSTANT)
    Q_PROPERTY(QString cancelLabel READ cancelLabel CONSTANT)
    Q_PROPERTY(QList<TvDialogAction> actions READ actions CONSTANT)
    Q_PROPERTY(QVariant source READ source CONSTANT)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT)
    Q_PROPERTY(SheetHeight sheetHeight READ sheetHeight CONSTANT)
    // A content-high sheet grows up to this share of the panel's height; a
    // draggable one is dragged between minHeightRatio and this share,
    // starting at initialHeightRatio.
    Q_PROPERTY(qreal maxHeightRatio READ maxHeightRatio CONSTANT)
    Q_PROPERTY(qreal minHeightRatio READ minHeightRatio CONSTANT)
    Q_PROPERTY(qreal initialHeightRatio READ initialHeightRatio CONSTANT)
    // Set while a page pushed from above the dialogs is on screen: the view
    // draws nothing of the request and takes no input until it is shown again.
    Q_PROPERTY(bool hidden READ isHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool isClosed READ isClosed NOTIFY closed)
    Q_PROPERTY(QVariant result READ result NOTIFY closed)

public:
    // Dialog: a view of the caller's (source and properties, like a sheet's)
    // centred like the confirmation.
    enum class Kind { Confirm, TvAlert, Sheet, Dialog };
    Q_ENUM(Kind)
    // A sheet as high as its content (at most maxHeightRatio of the panel),
    // one that fills the panel's height and lays out its own scrolling, or
    // one whose height the user drags by its handle (see DraggableExtent).
    enum class SheetHeight { Content, Full, Draggable };
    Q_ENUM(SheetHeight)
    static constexpr qreal defaultMaxHeightRatio = 0.9;
    // A TV alert's back index that names no button: the back key leaves the
    // alert open, so only its buttons close it.
    static constexpr int backDoesNothing = -1;

    // A draggable sheet's heights as shares of the panel's: it opens at
    // initial and is dragged between min and max; let go below min, it
    // closes without a result.
    struct DraggableExtent {
        qreal initial = 0.5;
        qreal min = 0.25;
        qreal max = 0.9;
    };

    static OverlayRequest *confirm(QString title, QString message, QString confirmLabel, QObject *parent);
    static OverlayRequest *tvAlert(QString title, QString message, QList<TvDialogAction> actions,
                                   std::optional<int> backActionIndex, QObject *parent);
    static OverlayRequest *sheet(QVariant source, QVariantMap properties, SheetHeight height, qreal maxHeightRatio,
                                 QObject *parent);
    static OverlayRequest *dialog(QVariant source, QVariantMap properties, QObject *parent);
    static OverlayRequest *draggableSheet(QVariant source, QVariantMap properties, DraggableExtent extent,
                                          QObject *parent);

    Kind kind() const { return _kind; }
    QString title() const { return _title; }
    QString message() const { return _message; }
    QString confirmLabel() const { return _confirmLabel; }
    QString cancelLabel() const { return QStringLiteral("취소"); }
    const QList<TvDialogAction> &actions() const { return _actions; }
    std::optional<int> backActionIndex() const { return _backActionIndex; }
    QVariant source() const { return _source; }
    QVariantMap properties() const { return _properties; }
    SheetHeight sheetHeight() const { return _sheetHeight; }
    qreal maxHeightRatio() const { return _maxHeightRatio; }
    qreal minHeightRatio() const { return _minHeightRatio; }
    qreal initialHeightRatio() const { return _initialHeightRatio; }
    bool isHidden() const { return _hiddenBy > 0; }
    bool isClosed() const { return _closed; }
    // A confirm answers true, false or nothing (invalid); a sheet or a dialog
    // whatever it closed with; a TV alert nothing.
    QVariant result() const { return _result; }

    // The confirm dialog's buttons.
    Q_INVOKABLE void answer(bool value);
    // Closes without an answer; a sheet may pass its result.
    Q_INVOKABLE void close(const QVariant &result = QVariant());
    // The back key (Escape inside dialogs).
    Q_INVOKABLE void back();
    Q_INVOKABLE void outsideTap();
    // A sheet dragged down past its threshold, or flicked down: closes it
    // without a result.
    Q_INVOKABLE void dragDismiss();
    // A TV alert's button at that index.
    Q_INVOKABLE void trigger(int index);

    // co_await request->untilClosed() gives result(). A waiter resumes on the
    // next turn of the event loop, never inside the view's input handler
    // that closed the request.
    class Closing {
    public:
        explicit Closing(OverlayRequest *request)
            : _request(request)
        {
        }
        bool await_ready()
        {
            if (_request && !_request->isClosed())
                return false;
            _result = _request ? _request->result() : QVariant();
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter)
        {
            _connection = QObject::connect(_request, &OverlayRequest::closed, _request, [this, waiter]() {
                QObject::disconnect(_connection);
                _result = _request->result();
                if (auto *app = QCoreApplication::instance())
                    QMetaObject::invokeMethod(app, [waiter]() { waiter.resume(); }, Qt::QueuedConnection);
                else
                    waiter.resume();
            });
        }
        QVariant await_resume() { return _result; }

    private:
        QPointer<OverlayRequest> _request;
        QVariant _result;
        QMetaObject::Connection _connection;
    };
    Closing untilClosed() { return Closing(this); }

Q_SIGNALS:
    void closed();
    void hiddenChanged();

private:
    friend class HiddenDialogs;

    OverlayRequest(Kind kind, QObject *parent);
    // Hidden while at least one HiddenDialogs holds it.
    void _hide(int step);
    // A request that goes away unanswered still releases its waiters.
    ~OverlayRequest() override;

    Kind _kind;
    QString _title;
    QString _message;
    QString _confirmLabel;
    QList<TvDialogAction> _actions;
    std::optional<int> _backActionIndex;
    QVariant _source;
    QVariantMap _properties;
    SheetHeight _sheetHeight = SheetHeight::Content;
    qreal _maxHeightRatio = defaultMaxHeightRatio;
    qreal _minHeightRatio = 0;
    qreal _initialHeightRatio = 0;
    int _hiddenBy = 0;
    bool _closed = false;
    QVariant _result;
};
