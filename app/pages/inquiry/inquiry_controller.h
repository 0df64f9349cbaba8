#pragma once

#include "pages/app_container.h"
#include "overlay/screen_dialogs.h"
#include "widgets/row_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class AppNotifier;
class Clock;
class OverlayController;
class SupportNotifier;
class Timer;

// The inquiry screen's logic: the write tab's form (category, title,
// content, reply e-mail) with its checks and submission, and the history
// tab's list with a tapped inquiry's detail in a draggable sheet, which
// closes with the screen.
//
// The tabs report as a tab controller does: a tapped label at the start and
// at the end of its animated switch, a swipe once when it settles; every
// report that lands on the history tab fetches the list. A submission taken
// by the server empties the title and content and, a moment later, turns to
// the history tab and fetches it, unless the screen went meanwhile.
class InquiryController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QStringList categoryLabels READ categoryLabels CONSTANT)
    Q_PROPERTY(QString selectedCategory READ selectedCategory NOTIFY selectedCategoryChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString content READ content WRITE setContent NOTIFY contentChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY stateChanged)
    Q_PROPERTY(HistoryView historyView READ historyView NOTIFY stateChanged)
    // The history rows: inquiryId, category, title, isReplied, dateText.
    Q_PROPERTY(RowListModel *inquiries READ inquiries CONSTANT)

public:
    enum class HistoryView { Spinner, Error, Empty, List };
    Q_ENUM(HistoryView)

    struct Category {
        QString label;
        QString code;
    };
    static const QList<Category> &categories();

    static constexpr int writeTab = 0;
    static constexpr int historyTab = 1;
    // The detail sheet's heights as shares of the panel's.
    static constexpr qreal sheetInitial = 0.85;
    static constexpr qreal sheetMin = 0.5;
    static constexpr qreal sheetMax = 0.95;

    struct Delays {
        std::chrono::milliseconds tabSwitch{300};
        std::chrono::milliseconds afterSubmit{1000};
    };

    explicit InquiryController(QObject *parent = nullptr);
    // email: the signed-in user's, the field's text at the start.
    InquiryController(SupportNotifier &support, AppNotifier &toast, OverlayController &overlay, Clock &clock,
                      QString email, Delays delays, QObject *parent = nullptr);
    ~InquiryController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    int currentTab() const { return _currentTab; }
    QStringList categoryLabels() const;
    QString selectedCategory() const { return _selectedCategory; }
    QString title() const { return _title; }
    void setTitle(const QString &title);
    QString content() const { return _content; }
    void setContent(const QString &content);
    QString email() const { return _email; }
    void setEmail(const QString &email);
    bool isSubmitting() const;
    HistoryView historyView() const;
    RowListModel *inquiries() const { return _rows; }

    // A tab label tapped: the animated switch, reported at its start and end.
    Q_INVOKABLE void tapTab(int index);
    // The pages swiped to that tab: reported once.
    Q_INVOKABLE void swipeTo(int index);
    // A label of the drop-down; an empty or unknown one keeps the choice.
    Q_INVOKABLE void selectCategory(const QString &label);
    // The file button: nothing can be attached yet.
    Q_INVOKABLE void attachFile();
    Q_INVOKABLE void submit();
    // The same, awaitable.
    QCoro::Task<> handleSubmit();
    // The history's error view.
    Q_INVOKABLE void retry();
    // A tapped card: its detail, then the sheet.
    Q_INVOKABLE void open(const QString &inquiryId);
    QCoro::Task<> showDetail(QString inquiryId);

Q_SIGNALS:
    void attached();
    void currentTabChanged();
    void selectedCategoryChanged();
    void titleChanged();
    void contentChanged();
    void emailChanged();
    void stateChanged();

private:
    void _attach(SupportNotifier &support, AppNotifier &toast, OverlayController &overlay, Clock &clock,
                 QString email, Delays delays);
    void _updateRows();
    void _report();
    void _fetch();
    void _toast(const QString &message);

    QPointer<AppContainer> _container;
    QPointer<SupportNotifier> _support;
    QPointer<AppNotifier> _toastNotifier;
    QPointer<OverlayController> _overlay;
    Delays _delays;
    // The end of a tapped tab's switch, and the turn to the history after a submission.
    std::unique_ptr<Timer> _switchEnd;
    std::unique_ptr<Timer> _afterSubmit;
    RowListModel *_rows;
    int _currentTab = writeTab;
    QString _selectedCategory;
    QString _title;
    QString _content;
    QString _email;
    ScreenDialogs _dialogs;
};
