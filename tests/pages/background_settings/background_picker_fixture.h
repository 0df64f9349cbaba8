#pragma once

#include "idle_wait.h"
#include "router_view_fixture.h"
#include "row_property.h"
#include "task_wait.h"

#include "pages/background_settings/background_picker_controller.h"
#include "providers/tv_background_notifier.h"
#include "widgets/row_list_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QTest>

#include <memory>
#include <optional>

// The application's container on the loopback server, signed in as the demo
// store 1234, with a background already stored (so that the notifier's
// creation restores it without a server call): the pickers' controllers over
// its background notifier. Requests are counted from the end of the set-up.
struct BackgroundPickerFixture : RouterViewFixture {
    static constexpr auto storedId = "bg-stored";

    std::unique_ptr<BackgroundPickerController> controller;

    BackgroundPickerFixture()
    {
        skipWelcome();
        preferences->values.insert(QStringLiteral("tv_bg_id"), QString::fromUtf8(storedId));
        preferences->values.insert(QStringLiteral("tv_bg_url"), imageUrl(QString::fromUtf8(storedId)));
        preferences->values.insert(QStringLiteral("tv_bg_media_type"), QStringLiteral("image"));
        signInAsStore1234();
        backgrounds();
        idle(*this);
        server.clearRequests();
    }

    ~BackgroundPickerFixture()
    {
        controller.reset();
        view.setSource(QUrl());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TvBackgroundNotifier &backgrounds() { return container->tvBackgroundProvider(); }

    static QString cataloguePath() { return DevServer::api(QStringLiteral("/tv/backgrounds")); }
    qsizetype catalogueRequests() const { return server.requestsTo("GET", cataloguePath()).size(); }

    // A picture of the loopback server's own, one for every name.
    QString imageUrl(const QString &name) const
    {
        return server.rootUrl().toString() + QStringLiteral("/covers/") + name;
    }

    // One catalogue entry as the server sends it; a category of none leaves
    // the key out.
    QJsonObject entry(const QString &id, const QString &title, const std::optional<QString> &category,
                      bool withThumbnail = false) const
    {
        QJsonObject json{{"background_id", id}, {"title", title}, {"image_url", imageUrl(id)}};
        if (category)
            json.insert("category", *category);
        if (withThumbnail)
            json.insert("thumbnail_url", imageUrl(id + QStringLiteral("-thumb")));
        return json;
    }

    // Three in "자연", one in "도시", one without a category: 자연 comes first.
    QJsonArray catalogue() const
    {
        return QJsonArray{entry("bg-forest", "숲", QStringLiteral("자연")),
                          entry("bg-city", "야경", QStringLiteral("도시"), true),
                          entry("bg-sea", "바다", QStringLiteral("자연")),
                          entry("bg-plain", "단색", std::nullopt),
                          entry("bg-snow", "설원", QStringLiteral("자연"))};
    }

    void answerCatalogue(const QJsonArray &entries)
    {
        server.enqueue("GET", cataloguePath(), DevAnswer::data(entries));
    }

    // The catalogue held before a screen opens, as another picker left it.
    void holdCatalogue(const QJsonArray &entries)
    {
        answerCatalogue(entries);
        wait(backgrounds().fetchBackgrounds());
        server.clearRequests();
    }

    BackgroundPickerController &openScreen(bool tv = false)
    {
        controller = std::make_unique<BackgroundPickerController>(backgrounds(), &router(), tv);
        controller->start();
        return *controller;
    }

    bool settled()
    {
        return QTest::qWaitFor([this] { return !backgrounds().state().isLoading; });
    }

    // The categories shown, each with its count: "자연 3".
    static QStringList groupsOf(const BackgroundPickerController &screen)
    {
        QStringList groups;
        for (const BackgroundCategory &row : screen.groups()->rowsOf<BackgroundCategory>())
            groups << row.category + u' ' + QString::number(row.count);
        return groups;
    }

    // One property of every card of every category, in the order shown.
    static QStringList cardsOf(const BackgroundPickerController &screen, const QString &property)
    {
        QStringList values;
        for (const BackgroundCategory &group : screen.groups()->rowsOf<BackgroundCategory>()) {
            for (int row = 0; row < group.cards->count(); ++row)
                values << rowProperty(*group.cards, row, property.toUtf8()).toString();
        }
        return values;
    }

    // The ids of the cards marked as selected.
    static QStringList markedOf(const BackgroundPickerController &screen)
    {
        QStringList marked;
        for (const BackgroundCategory &group : screen.groups()->rowsOf<BackgroundCategory>()) {
            for (const BackgroundChoice &card : group.cards->rowsOf<BackgroundChoice>()) {
                if (card.selected)
                    marked << card.id;
            }
        }
        return marked;
    }
};
