/*
 * Shows the support state's FAQ entries split over fixed tabs, filtered on the device by the
 * search text. Fetches go to the support notifier without waiting, and their results come back
 * through its state change. That handler raises the revision when the entries differ, which tells
 * the views to call entries() again. The query raises it too, while a tab change does not, since
 * entries() takes the tab as an argument.
 */
#include "pages/faq/faq_controller.h"

#include "config/app_router.h"
#include "providers/support_notifier.h"
#include "utils/async.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

// The position in this table is the tab index used throughout. The category is both sent to the
// server and compared exactly with each entry's own.
const QList<FaqController::Tab> &FaqController::tabs()
{
    static const QList<Tab> table{
        {u"일반"_s, u"usage"_s},
        {u"결제"_s, u"pricing"_s},
        {u"음악"_s, u"recommendation"_s},
        {u"기술"_s, u"support"_s},
    };
    return table;
}

FaqController::FaqController(QObject *parent)
    : QObject(parent)
{
}

FaqController::FaqController(SupportNotifier &support, AppRouter *router, QObject *parent)
    : QObject(parent)
{
    _attach(support, router);
}

void FaqController::setContainer(AppContainer *container)
{
    if (!container || _container)
        return;
    _container = container;
    _attach(container->supportProvider(), &container->routerProvider());
}

void FaqController::_attach(SupportNotifier &support, AppRouter *router)
{
    _support = &support;
    _router = router;
    connect(&support, &SupportNotifier::stateChanged, this,
            [this](const SupportState &previous, const SupportState &current) {
                // A change of the loading flag or the error alone leaves the revision as it is, so
                // the lists are not rebuilt for it.
                if (previous.faqItems != current.faqItems) {
                    ++_revision;
                    Q_EMIT entriesChanged();
                }
                Q_EMIT stateChanged();
            });
    // The state may already hold entries that no change will announce, so attaching counts as a
    // change.
    ++_revision;
    Q_EMIT attached();
    Q_EMIT entriesChanged();
    Q_EMIT stateChanged();
}

QStringList FaqController::tabLabels() const
{
    QStringList labels;
    for (const Tab &tab : tabs())
        labels << tab.label;
    return labels;
}

// The order matters: loading hides even held entries, and an error shows only when there are none
// to show instead.
FaqController::View FaqController::view() const
{
    if (!_support)
        return View::Pages;
    const SupportState &state = _support->state();
    if (state.isLoading)
        return View::Spinner;
    if (state.errorMessage && state.faqItems.isEmpty())
        return View::Error;
    return View::Pages;
}

// An index outside the table or a missing notifier gives an empty list. On tab 1 only "pricing"
// entries pass, and a query "AI" then drops those that hold only "ai".
QList<FaqItemResponse> FaqController::entries(int tab) const
{
    QList<FaqItemResponse> shown;
    if (!_support || tab < 0 || tab >= tabs().size())
        return shown;
    const QString &category = tabs().at(tab).category;
    for (const FaqItemResponse &item : _support->state().faqItems) {
        if (item.category != category)
            continue;
        if (!_query.isEmpty() && !item.question.contains(_query, Qt::CaseSensitive)
            && !item.answer.contains(_query, Qt::CaseSensitive))
            continue;
        shown << item;
    }
    return shown;
}

QString FaqController::emptyText() const
{
    if (_query.isEmpty())
        return u"등록된 FAQ가 없습니다."_s;
    return u"'"_s + _query + u"'에 대한 검색 결과가 없습니다."_s;
}

void FaqController::start()
{
    // An empty category asks for all of them, see _fetch().
    _fetch(QString());
}

void FaqController::retry()
{
    _fetch(QString());
}

void FaqController::tapTab(int index)
{
    // The current tab is refused here, before the fetch, and not left to _setCurrentTab(), which
    // would only hold back the signal.
    if (index < 0 || index >= tabs().size() || index == _currentTab)
        return;
    _setCurrentTab(index);
    _fetch(tabs().at(index).category);
}

// Naming the tab that is already current is harmless: _setCurrentTab() drops it without a signal.
void FaqController::swipeTo(int index)
{
    if (index < 0 || index >= tabs().size())
        return;
    _setCurrentTab(index);
}

void FaqController::_setCurrentTab(int index)
{
    if (_currentTab == index)
        return;
    _currentTab = index;
    Q_EMIT currentTabChanged();
}

void FaqController::setQuery(const QString &query)
{
    if (_query == query)
        return;
    _query = query;
    // Raised before the signals, so whoever reads the revision in response sees the new value.
    ++_revision;
    Q_EMIT queryChanged();
    Q_EMIT entriesChanged();
}

void FaqController::_fetch(const QString &category)
{
    if (!_support)
        return;
    // The notifier takes "no category" as an empty optional, not as an empty string.
    std::optional<QString> wanted;
    if (!category.isEmpty())
        wanted = category;
    fireAndLog(lcSupport, _support->fetchFaq(wanted), u"[FAQ] 목록 조회 실패 (무시): "_s);
}

void FaqController::openInquiry()
{
    if (_router)
        _router->push(u"/inquiry"_s);
}
