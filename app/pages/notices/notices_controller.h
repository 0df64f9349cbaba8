#pragma once

#include "pages/app_container.h"
#include "overlay/screen_dialogs.h"
#include "widgets/row_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class OverlayController;
class SupportNotifier;

// The notices screen's logic: the first page of notices, searched on the
// server at every keystroke, and a tapped notice's detail in a draggable
// sheet. The detail's HTML body is shown without anything it would fetch
// from elsewhere (images, style sheets); its links open nothing. The sheet
// closes with the screen.
class NoticesController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(View view READ view NOTIFY stateChanged)
    // The rows: noticeId, title, category, isPinned, dateText.
    Q_PROPERTY(RowListModel *notices READ notices CONSTANT)

public:
    enum class View { Spinner, Empty, List };
    Q_ENUM(View)

    // The sheet's heights as shares of the panel's.
    static constexpr qreal sheetInitial = 0.7;
    static constexpr qreal sheetMin = 0.4;
    static constexpr qreal sheetMax = 0.9;

    explicit NoticesController(QObject *parent = nullptr);
    NoticesController(SupportNotifier &support, OverlayController &overlay, QObject *parent = nullptr);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    View view() const;
    RowListModel *notices() const { return _rows; }

    // After the first frame: the list without a search, without waiting.
    Q_INVOKABLE void start();
    // The field's text after every change: an empty text searches nothing,
    // any other is sent as it is.
    Q_INVOKABLE void search(const QString &text);
    // A tapped row: its detail, then the sheet.
    Q_INVOKABLE void open(const QString &noticeId);
    // The same, awaitable. Opens nothing when this screen went meanwhile.
    QCoro::Task<> showDetail(QString noticeId);

Q_SIGNALS:
    void attached();
    void stateChanged();

private:
    void _attach(SupportNotifier &support, OverlayController &overlay);
    void _updateRows();

    QPointer<AppContainer> _container;
    QPointer<SupportNotifier> _support;
    QPointer<OverlayController> _overlay;
    RowListModel *_rows;
    ScreenDialogs _dialogs;
};
