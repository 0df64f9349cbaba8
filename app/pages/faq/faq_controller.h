#pragma once

#include "models/support_faq.h"
#include "pages/app_container.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class AppRouter;
class SupportNotifier;

// The FAQ screen's logic: four category tabs over the support state's FAQ
// entries, a search over questions and answers that runs on this device, and
// which tab changes ask the server. A tapped tab label fetches that tab's
// category; a swipe between the pages fetches nothing and filters whatever
// the state holds.
class FaqController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(QStringList tabLabels READ tabLabels CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    Q_PROPERTY(View view READ view NOTIFY stateChanged)
    // Raised whenever the entries of some tab may have changed.
    Q_PROPERTY(int revision READ revision NOTIFY entriesChanged)

public:
    enum class View { Spinner, Error, Pages };
    Q_ENUM(View)

    struct Tab {
        QString label;
        QString category;
    };
    static const QList<Tab> &tabs();

    explicit FaqController(QObject *parent = nullptr);
    // router may be null: the footer's link then opens nothing.
    FaqController(SupportNotifier &support, AppRouter *router, QObject *parent = nullptr);

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    QStringList tabLabels() const;
    int currentTab() const { return _currentTab; }
    QString query() const { return _query; }
    View view() const;
    int revision() const { return _revision; }

    // The tab's entries in the state's order: its
    // category exactly, and with a query only those whose question or
    // answer holds it as it was typed (letter case and spaces count).
    Q_INVOKABLE QList<FaqItemResponse> entries(int tab) const;
    // What the tab's empty view says.
    Q_INVOKABLE QString emptyText() const;

    // After the first frame: every category, without waiting.
    Q_INVOKABLE void start();
    // A tab label tapped: that tab, and its category fetched. The selected
    // tab's own label does nothing.
    Q_INVOKABLE void tapTab(int index);
    // The pages swiped to that tab: nothing is fetched.
    Q_INVOKABLE void swipeTo(int index);
    Q_INVOKABLE void setQuery(const QString &query);
    Q_INVOKABLE void clearQuery() { setQuery(QString()); }
    // The error view's button: every category again.
    Q_INVOKABLE void retry();
    // The footer's link: the inquiry screen above this one.
    Q_INVOKABLE void openInquiry();

Q_SIGNALS:
    void attached();
    void currentTabChanged();
    void queryChanged();
    void stateChanged();
    void entriesChanged();

private:
    void _attach(SupportNotifier &support, AppRouter *router);
    void _fetch(const QString &category);
    void _setCurrentTab(int index);

    QPointer<AppContainer> _container;
    QPointer<SupportNotifier> _support;
    QPointer<AppRouter> _router;
    int _currentTab = 0;
    QString _query;
    int _revision = 0;
};
