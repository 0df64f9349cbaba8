#include "idle_wait.h"
#include "layout_gaps.h"
#include "qml_fixture.h"
#include "tv_home_fixture.h"

#include "models/mood_playlist.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The TV home at the right of an 80-wide stand-in for the rail's "홈"
// button, above the overlay host that moves the focus for arrows nobody
// used, in a 1920 x 1080 window. Keys that travel past the host are counted.
struct TvHomeView : TvHomeFixture {
    QmlFixture qml;
    QQuickItem *root = nullptr;

    bool show()
    {
        qml.window.resize(1920, 1080);
        root = qml.create(
            "Item { id: root; width: 1920; height: 1080\n"
            "  property AppContainer container\n"
            "  property int travelled: 0\n"
            "  property int navCalls: 0\n"
            "  Keys.onPressed: (event) => { root.travelled++; event.accepted = true }\n"
            "  OverlayHost { anchors.fill: parent\n"
            "    controller: root.container.overlayProvider\n"
            "    appNotifier: root.container.appProvider\n"
            "    TvFocusable { id: rail; objectName: \"rail\"; y: 500; width: 80; height: 80 }\n"
            "    TvHomePage { objectName: \"home\"; x: 80; width: 1840; height: 1080\n"
            "      container: root.container\n"
            "      requestNavFocus: function() { root.navCalls++; rail.forceActiveFocus() } } } }",
            {{u"container"_s, QVariant::fromValue(container.get())}});
        return root && qml.ready();
    }

    QQuickItem *home() const { return qml.find(u"home"_s); }
    QQuickItem *rail() const { return qml.find(u"rail"_s); }
    QQuickItem *themeList() const { return qml.find(u"tvThemeList"_s); }
    QQuickItem *row(int index) const { return qml.find(u"tvThemeRow"_s + QString::number(index)); }
    QQuickItem *cardList(int rowIndex) const
    {
        QQuickItem *r = row(rowIndex);
        return r ? QmlFixture::find(r, u"tvCardList"_s) : nullptr;
    }
    QQuickItem *card(int rowIndex, int index) const
    {
        QQuickItem *r = row(rowIndex);
        return r ? QmlFixture::find(r, u"tvThemeCard"_s + QString::number(index)) : nullptr;
    }
    QQuickItem *fallbackCard(int index) const { return qml.find(u"tvPlaylistCard"_s + QString::number(index)); }

    // "row/card" of the theme card that holds the focus, else the focused
    // item's name.
    QString focused() const
    {
        for (QQuickItem *item = qml.window.activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName().startsWith(u"tvThemeCard"_s)) {
                for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
                    if (up->objectName().startsWith(u"tvThemeRow"_s))
                        return up->objectName().mid(10) + u'/' + item->objectName().mid(11);
                }
            }
            if (!item->objectName().isEmpty())
                return item->objectName();
        }
        return QString();
    }

    int travelled() const { return root->property("travelled").toInt(); }
    int navCalls() const { return root->property("navCalls").toInt(); }

    // Where the home's rule places a row: 30 % into the room the list leaves
    // around it, within the list's bounds.
    qreal revealedContentY(int rowIndex) const
    {
        QQuickItem *list = themeList();
        QQuickItem *r = row(rowIndex);
        const qreal lowest = list->property("originY").toReal() - list->property("topMargin").toReal();
        const qreal highest = std::max(lowest, list->property("originY").toReal()
                                                   + list->property("contentHeight").toReal()
                                                   + list->property("bottomMargin").toReal() - list->height());
        return std::clamp(r->y() - 0.3 * (list->height() - r->height()), lowest, highest);
    }

    void grab(const QString &name) { saveScreenshot(qml.window, name, 1500, QPoint(1900, 1060)); }

    QStringList warnings() const { return qml.warnings; }
};

} // namespace

class TestTvHomePage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // Rows of cards; the arrows move along a row and between rows to the same
    // card (clamped), the list scrolls the focused row into place, nothing
    // moves past the ends and every arrow stays with the row.
    void arrowsMoveBetweenRowsAndTheListFollows()
    {
        TvHomeView f;
        f.answerThemes(tvThemesOfSizes({6, 3, 4, 12, 5, 3}));
        QVERIFY2(f.show(), qPrintable(f.warnings().join(u'\n')));
        QTRY_COMPARE(f.focused(), u"0/0"_s);
        QCOMPARE(QmlFixture::find(f.row(0), u"tvThemeTitle"_s)->property("text").toString(), u"Theme r0"_s);
        QCOMPARE(f.cardList(0)->property("count").toInt(), 6);
        QCOMPARE(QmlFixture::find(f.card(0, 0), u"tvCardName"_s)->property("text").toString(), u"List r0c0"_s);
        QCOMPARE(QmlFixture::find(f.card(0, 0), u"tvCardCount"_s)->property("text").toString(), u"3곡"_s);
        QCOMPARE(f.themeList()->property("contentY").toReal(), -48.0);

        for (int i = 0; i < 4; ++i)
            f.qml.key(Qt::Key_Right);
        f.qml.key(Qt::Key_Right, true); // a held key moves too
        QCOMPARE(f.focused(), u"0/5"_s);
        f.qml.key(Qt::Key_Right);
        f.qml.key(Qt::Key_Up);
        QCOMPARE(f.focused(), u"0/5"_s);
        QCOMPARE(f.travelled(), 0);

        f.qml.key(Qt::Key_Down);
        QCOMPARE(f.focused(), u"1/2"_s);
        f.qml.key(Qt::Key_Down);
        QCOMPARE(f.focused(), u"2/2"_s);
        f.qml.key(Qt::Key_Down, true);
        QCOMPARE(f.focused(), u"3/2"_s);
        const qreal rowThree = f.revealedContentY(3);
        QVERIFY(rowThree > 0);
        QTRY_COMPARE(qRound(f.themeList()->property("contentY").toReal()), qRound(rowThree));

        f.qml.key(Qt::Key_Up);
        QCOMPARE(f.focused(), u"2/2"_s);
        QTRY_COMPARE(qRound(f.themeList()->property("contentY").toReal()), qRound(f.revealedContentY(2)));
        f.qml.key(Qt::Key_Down);
        for (int i = 0; i < 3; ++i)
            f.qml.key(Qt::Key_Down);
        QCOMPARE(f.focused(), u"5/2"_s);
        f.qml.key(Qt::Key_Down);
        QCOMPARE(f.focused(), u"5/2"_s);
        // The last row cannot come up to 30 %: the list stops at its end.
        QTRY_COMPARE(qRound(f.themeList()->property("contentY").toReal()), qRound(f.revealedContentY(5)));
        QCOMPARE(qRound(f.revealedContentY(5)),
                 qRound(f.themeList()->property("contentHeight").toReal() + 120 - f.themeList()->height()));
        QCOMPARE(f.travelled(), 0);
        QVERIFY2(f.warnings().isEmpty(), qPrintable(f.warnings().join(u'\n')));
    }

    // Arrow left on a first card goes to the rail; coming back from the rail
    // focuses the first card of the row left last, scrolled back to its start.
    void railAndBack()
    {
        TvHomeView f;
        f.answerThemes(tvThemesOfSizes({3, 2, 3, 24}));
        QVERIFY2(f.show(), qPrintable(f.warnings().join(u'\n')));
        QTRY_COMPARE(f.focused(), u"0/0"_s);
        f.qml.key(Qt::Key_Left);
        QCOMPARE(f.navCalls(), 1);
        QCOMPARE(f.focused(), u"rail"_s);

        QMetaObject::invokeMethod(f.home(), "requestFocusFirstCard");
        QCOMPARE(f.focused(), u"0/0"_s);
        for (int i = 0; i < 3; ++i)
            f.qml.key(Qt::Key_Down);
        QCOMPARE(f.focused(), u"3/0"_s);
        for (int i = 0; i < 11; ++i)
            f.qml.key(Qt::Key_Right);
        QCOMPARE(f.focused(), u"3/11"_s);
        // Card 11 comes 30 % into the room the row leaves around it.
        QQuickItem *cards = f.cardList(3);
        QQuickItem *eleven = f.card(3, 11);
        const auto placed = [&] { return eleven->x() - cards->property("contentX").toReal(); };
        QTRY_VERIFY2(qAbs(placed() - 0.3 * (cards->width() - eleven->width())) < 1.5,
                     qPrintable(QString::number(placed())));

        f.rail()->forceActiveFocus();
        QMetaObject::invokeMethod(f.home(), "requestFocusFirstCard");
        QCOMPARE(f.focused(), u"3/0"_s);
        QTRY_COMPARE(cards->property("contentX").toReal(), -48.0);
        QCOMPARE(f.navCalls(), 1);
        QVERIFY2(f.warnings().isEmpty(), qPrintable(f.warnings().join(u'\n')));
    }

    // Select on a card hands its lumolist to the shell, keyed as
    // MoodPlaylist's JSON: the demo catalogue, as the screenshot shows it.
    void selectHandsOnTheLumolist()
    {
        TvHomeView f;
        QVERIFY2(f.show(), qPrintable(f.warnings().join(u'\n')));
        QTRY_COMPARE(f.focused(), u"0/0"_s);
        QSignalSpy tapped(f.home(), SIGNAL(playlistTapped(MoodPlaylist)));
        f.qml.key(Qt::Key_Return);
        f.qml.key(Qt::Key_Right);
        f.qml.key(Qt::Key_Select);
        f.qml.key(Qt::Key_Enter, true); // a held key chooses nothing more
        QCOMPARE(tapped.count(), 2);
        const QVariantMap first = tapped.at(0).at(0).value<MoodPlaylist>().toJson().toVariantMap();
        QCOMPARE(first.value(u"id"_s).toString(), u"lumo-morning-cafe"_s);
        QCOMPARE(first.value(u"title"_s).toString(), u"아침 카페"_s);
        QCOMPARE(first.value(u"songCount"_s).toInt(), 3);
        QCOMPARE(first.value(u"emoji"_s).toString(), QString());
        QCOMPARE(first.value(u"songIds"_s).toList(), QVariantList());
        QVERIFY(first.value(u"coverUrl"_s).toString().contains(u"/covers/lumo-morning-cafe"_s));
        QCOMPARE(QStringList(first.keys()),
                 (QStringList{u"coverUrl"_s, u"description"_s, u"emoji"_s, u"id"_s, u"songCount"_s, u"songIds"_s,
                              u"title"_s}));
        QCOMPARE(tapped.at(1).at(0).value<MoodPlaylist>().id, u"lumo-rainy-jazz"_s);

        f.qml.key(Qt::Key_Left);
        f.grab(u"tv_home_themes"_s);
        QVERIFY2(f.warnings().isEmpty(), qPrintable(f.warnings().join(u'\n')));
    }

    // The gaps the home names, as drawn with no card focused (a focused
    // card grows): 48 above the first row, the name 48 in from the left, the
    // cards 10 under it, 20 apart and 48 in, 16 below a row; without themes
    // the title 48 in and 16 above the row, whose cards have 16 above them.
    void namedGaps_data()
    {
        QTest::addColumn<QList<int>>("themes"); // the rows' sizes
        QTest::addColumn<QString>("firstFocus");
        QTest::addColumn<QList<LayoutGap>>("gaps");
        QTest::newRow("themes") << QList<int>{6, 3} << u"0/0"_s << QList<LayoutGap>{
            {u"space above the first row"_s, u"tvThemeList"_s, u"tvThemeRow0"_s, LayoutGap::Top, 48},
            {u"name from the left"_s, u"tvThemeRow0"_s, u"tvThemeTitle"_s, LayoutGap::Left, 48},
            {u"name to the cards"_s, u"tvThemeTitle"_s, u"tvThemeCard1"_s, LayoutGap::Below, 10},
            {u"first card from the left"_s, u"tvThemeRow0"_s, u"tvThemeCard0"_s, LayoutGap::Left, 48},
            {u"card to card"_s, u"tvThemeCard0"_s, u"tvThemeCard1"_s, LayoutGap::After, 20},
            {u"space below the row"_s, u"tvThemeRow0"_s, u"tvCardList"_s, LayoutGap::Bottom, 16},
            {u"row to row"_s, u"tvThemeRow0"_s, u"tvThemeRow1"_s, LayoutGap::Below, 0},
        };
        QTest::newRow("no themes") << QList<int>{} << u"tvPlaylistCard0"_s << QList<LayoutGap>{
            {u"title from the left"_s, u"home"_s, u"tvFallbackTitle"_s, LayoutGap::Left, 48},
            {u"title from the top"_s, u"home"_s, u"tvFallbackTitle"_s, LayoutGap::Top, 48},
            {u"title to the row"_s, u"tvFallbackTitle"_s, u"tvFallbackList"_s, LayoutGap::Below, 16},
            {u"space above the cards"_s, u"tvFallbackList"_s, u"tvPlaylistCard0"_s, LayoutGap::Top, 16},
            {u"first card from the left"_s, u"tvFallbackList"_s, u"tvPlaylistCard0"_s, LayoutGap::Left, 48},
            {u"card to card"_s, u"tvPlaylistCard0"_s, u"tvPlaylistCard1"_s, LayoutGap::After, 20},
        };
    }

    void namedGaps()
    {
        QFETCH(QList<int>, themes);
        QFETCH(QString, firstFocus);
        QFETCH(QList<LayoutGap>, gaps);
        TvHomeView f;
        f.answerThemes(tvThemesOfSizes(themes));
        QVERIFY2(f.show(), qPrintable(f.warnings().join(u'\n')));
        QTRY_COMPARE(f.focused(), firstFocus);
        QQuickItem *first = themes.isEmpty() ? f.fallbackCard(0) : f.card(0, 0);
        f.rail()->forceActiveFocus();
        QTRY_COMPARE(first->scale(), 1.0);
        QVERIFY(frameDrawn(f.qml.window));
        VERIFY_GAPS(f.home(), gaps);
    }

    // Without themes: one row of every lumolist, moved through by the
    // directional focus, descriptions without their tags; left from the
    // first card reaches the rail.
    void fallbackRow()
    {
        TvHomeView f;
        f.answerThemes({});
        QVERIFY2(f.show(), qPrintable(f.warnings().join(u'\n')));
        QTRY_COMPARE(f.focused(), u"tvPlaylistCard0"_s);
        QVERIFY(f.qml.find(u"tvFallbackTitle"_s)->isVisible());
        QVERIFY(!f.themeList()->isVisible());
        QQuickItem *first = f.fallbackCard(0);
        QCOMPARE(QmlFixture::find(first, u"tvCardTitle"_s)->property("text").toString(), u"☕ 아침 카페"_s);
        QCOMPARE(QmlFixture::find(first, u"tvCardDescription"_s)->property("text").toString(),
                 u"하루를 여는 따뜻한 어쿠스틱"_s);
        QCOMPARE(QmlFixture::find(first, u"tvCardCount"_s)->property("text").toString(), u"3곡"_s);

        QSignalSpy tapped(f.home(), SIGNAL(playlistTapped(MoodPlaylist)));
        f.qml.key(Qt::Key_Right);
        QCOMPARE(f.focused(), u"tvPlaylistCard1"_s);
        f.qml.key(Qt::Key_Return);
        QCOMPARE(tapped.count(), 1);
        const QVariantMap chosen = tapped.at(0).at(0).value<MoodPlaylist>().toJson().toVariantMap();
        QCOMPARE(chosen.value(u"id"_s).toString(), u"lumo-rainy-jazz"_s);
        QCOMPARE(chosen.value(u"emoji"_s).toString(), u"🌧"_s);
        QVERIFY(chosen.contains(u"backgroundImageUrl"_s));

        f.qml.key(Qt::Key_Left);
        QCOMPARE(f.focused(), u"tvPlaylistCard0"_s);
        f.grab(u"tv_home_fallback"_s);
        f.qml.key(Qt::Key_Left);
        QCOMPARE(f.focused(), u"rail"_s);
        QVERIFY2(f.warnings().isEmpty(), qPrintable(f.warnings().join(u'\n')));
    }

    // Nothing to show: the message and the retry, which has the focus and
    // loads again.
    void emptyViewRetries()
    {
        TvHomeView f;
        f.answerThemes({});
        f.answer(u"/lumolists"_s, DevAnswer::data(QJsonArray()));
        f.answer(u"/lumolists/all"_s, DevAnswer::data(QJsonArray()));
        QVERIFY2(f.show(), qPrintable(f.warnings().join(u'\n')));
        QTRY_COMPARE(f.focused(), u"tvHomeRetry"_s);
        QCOMPARE(f.qml.find(u"tvHomeEmptyMessage"_s)->property("text").toString(), u"루모리스트가 없습니다."_s);
        f.grab(u"tv_home_empty"_s);

        f.qml.key(Qt::Key_Return);
        QTRY_VERIFY(f.row(2));
        QCOMPARE(f.requests(u"/home-themes"_s), 2);
        QVERIFY(!f.qml.find(u"tvHomeEmptyMessage"_s));
        QVERIFY2(f.warnings().isEmpty(), qPrintable(f.warnings().join(u'\n')));
    }

    // While the rail has the focus the first card does not take it when it
    // comes; the rail handing the focus over before the data did gets it
    // there once loading ends.
    void focusRequestedBeforeTheData_data()
    {
        QTest::addColumn<bool>("requested");
        QTest::addColumn<QString>("focused");
        QTest::newRow("not asked: the rail keeps it") << false << u"rail"_s;
        QTest::newRow("asked before the data") << true << u"0/0"_s;
    }
    void focusRequestedBeforeTheData()
    {
        QFETCH(bool, requested);
        TvHomeView f;
        DevHold *themes = f.server.holdNext("GET", DevServer::api(u"/home-themes"_s));
        DevHold *featured = f.server.holdNext("GET", DevServer::api(u"/lumolists"_s));
        f.answer(u"/lumolists/all"_s, DevAnswer::data(QJsonArray()));
        QVERIFY2(f.show(), qPrintable(f.warnings().join(u'\n')));
        QTRY_VERIFY(f.qml.find(u"tvHomeSpinner"_s));
        f.rail()->forceActiveFocus();
        if (requested)
            QMetaObject::invokeMethod(f.home(), "requestFocusFirstCard");
        QCOMPARE(f.focused(), u"rail"_s);

        QTRY_VERIFY(themes->hasArrived() && featured->hasArrived());
        themes->release(DevAnswer::data(tvThemesOfSizes({2, 2})));
        QTRY_VERIFY(f.card(0, 0));
        idle(f);
        // Loading still runs: the request waits for its end.
        QCOMPARE(f.focused(), u"rail"_s);
        featured->release(DevAnswer::data(QJsonArray()));
        QTRY_VERIFY(!f.home()->property("controller").value<QObject *>()->property("loading").toBool());
        idle(f);
        QTEST(f.focused(), "focused");
        QVERIFY2(f.warnings().isEmpty(), qPrintable(f.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestTvHomePage)
#include "tst_tv_home_page.moc"
