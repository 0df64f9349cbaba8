#include "onboarding_fixture.h"
#include "idle_wait.h"
#include "qml_fixture.h"
#include "router_view_fixture.h"

#include <QColor>
#include <QDir>
#include <QPointer>
#include <QFontDatabase>
#include <QTest>

#include <functional>

namespace {

// One onboarding page of a signed-in new user, in a window. With
// LUMO_GRAB_DIR set, each test leaves a picture of its page there.
struct PageView : OnboardingFixture {
    QmlFixture qml;
    QQuickItem *page = nullptr;

    bool show(const QByteArray &type)
    {
        page = qml.create(type + " { width: 450; height: 800 }", {{"container", QVariant::fromValue(container.get())}});
        return page && qml.ready();
    }

    QQuickItem *find(const QString &name) const { return qml.find(name); }

    // Once `shown` holds (an entrance played to its end) and the picture is
    // at rest.
    void grab(const QString &name, const std::function<bool()> &shown = [] { return true; })
    {
        const QString dir = qEnvironmentVariable("LUMO_GRAB_DIR");
        if (dir.isEmpty())
            return;
        if (!QTest::qWaitFor(shown) || !pictureAtRest(qml.window))
            qWarning("%s: taken before the page had settled", qPrintable(name));
        qml.window.grabWindow().save(QDir(dir).filePath(name + u".png"_s));
    }
};

// The router's view with a new user (code 2468, no store yet) signed in.
struct RouterWindow : RouterViewFixture {
    RouterWindow()
    {
        wait(auth().deviceCodeLogin(u"2468"_s));
        answerNoSongs();
    }
};

} // namespace

class TestOnboardingViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The icons of the pictures, as the application loads them.
    void initTestCase() { QFontDatabase::addApplicationFont(u":/fonts/lucide.ttf"_s); }

    void step1ShowsThePresets()
    {
        PageView v;
        QVERIFY(v.show("OnboardingStep1Page"));
        QTRY_VERIFY(v.find(u"businessType_cafe_study"_s));
        // The second card, once the grid has placed it.
        QTRY_VERIFY(v.find(u"businessType_cafe_study"_s)->x() > 0);
        QVERIFY(!v.find(u"onboardingBack"_s)->isVisible());
        QVERIFY(!v.find(u"onboardingNext"_s)->isEnabled());
        // The cards stay across a selection, so that their change animates.
        QPointer<QQuickItem> card = v.find(u"businessType_cafe_study"_s);
        v.qml.click(card);
        QCOMPARE(v.onboarding().businessType(), u"cafe_study");
        QVERIFY(card);
        QCOMPARE(v.find(u"businessType_cafe_study"_s), card.data());
        QTRY_VERIFY(v.find(u"onboardingNext"_s)->isEnabled());
        v.grab(u"onboarding_step1"_s);
        QCOMPARE(v.qml.warnings, QStringList());
    }

    // The name field refuses a 201st character; "다음" follows the name.
    // A tap on the box ticks it once (the row beneath does not flip it
    // back), a tap elsewhere on the row flips it too, and "다음" saves it.
    void step2NameField()
    {
        PageView v;
        QVERIFY(v.show("OnboardingStep2Page"));
        QQuickItem *next = v.find(u"onboardingNext"_s);
        QVERIFY(!next->isEnabled());
        QQuickItem *name = v.find(u"storeNameField"_s);
        auto *input = qobject_cast<QQuickItem *>(name->property("input").value<QObject *>());
        QVERIFY(input);
        input->forceActiveFocus();
        v.qml.type(u" "_s);
        QVERIFY(!next->isEnabled());
        v.qml.type(QString(200, u'a'));
        QCOMPARE(input->property("text").toString().size(), 200);
        QVERIFY(next->isEnabled());
        QQuickItem *box = v.find(u"unmannedBox"_s);
        const auto ticked = [box] {
            const QList<QQuickItem *> marks = box->childItems();
            const bool marked = !marks.isEmpty() && marks.first()->isVisible();
            const bool filled = box->property("color").value<QColor>() == QColor(u"#6C63FF"_s);
            return marked && filled ? 1 : !marked && !filled ? 0 : -1;
        };
        QCOMPARE(ticked(), 0);
        v.qml.click(box);
        QCOMPARE(ticked(), 1);
        v.qml.click(v.find(u"unmannedRow"_s));
        QCOMPARE(ticked(), 0);
        v.qml.click(box);
        QCOMPARE(ticked(), 1);
        v.grab(u"onboarding_step2"_s);
        v.qml.click(next);
        QCOMPARE(v.router().location(), u"/onboarding/step3");
        QVERIFY(v.onboarding().state().isUnmanned);
        QCOMPARE(v.onboarding().state().storeName, std::optional<QString>(input->property("text").toString().trimmed()));
        QCOMPARE(v.qml.warnings, QStringList());
    }

    void step3HidesTheVocalSection()
    {
        PageView v;
        v.onboarding().selectBusinessType(u"cafe_general"_s, u"카페 (일반)"_s);
        wait(v.onboarding().fetchPresets());
        QVERIFY(v.show("OnboardingStep3Page"));
        QTRY_COMPARE(v.onboarding().selectedMoods(), (QStringList{"잔잔한", "따뜻한"}));
        QVERIFY(v.find(u"vocalSection"_s)->isVisible());
        v.grab(u"onboarding_step3"_s);
        QQuickItem *scroller = v.find(u"onboardingScroller"_s);
        scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
        v.grab(u"onboarding_step3_end"_s);
        // Below the fold: its tap, without scrolling there.
        QMetaObject::invokeMethod(v.find(u"lyrics_instrumental"_s), "clicked");
        QTRY_VERIFY(!v.find(u"vocalSection"_s)->isVisible());
        QCOMPARE(v.qml.warnings, QStringList());
    }

    void completeShowsTheSummary()
    {
        PageView v;
        wait(v.onboarding().fetchPresets());
        v.onboarding().selectBusinessType(u"cafe_general"_s, u"카페 (일반)"_s);
        v.onboarding().saveStoreInfo(u"우리동네카페"_s, std::nullopt, std::nullopt, std::nullopt, false);
        v.onboarding().initMoodsFromPreset();
        v.onboarding().setLyricsPref(u"vocal"_s);
        v.router().go(u"/onboarding/complete"_s);
        QVERIFY(v.show("OnboardingCompletePage"));
        QVERIFY(v.find(u"summaryCard"_s));
        QVERIFY(v.find(u"moodRow"_s)->isVisible());
        QVERIFY(v.find(u"vocalRow"_s)->isVisible());
        QVERIFY(v.find(u"languageRow"_s)->isVisible());
        v.grab(u"onboarding_complete"_s, [&] { return v.page->property("_ctaT").toReal() == 1.0; });
        v.qml.click(v.find(u"startMusic"_s));
        QCOMPARE(v.router().location(), u"/home");
        QVERIFY(!v.auth().isNewUser());
        QCOMPARE(v.qml.warnings, QStringList());
    }

    // Through the router's own view: the redirect's step 1 without a back
    // arrow, then the completion screen, whose button ends the onboarding
    // on the home tab; the view takes the screen down on the way.
    void walkThroughTheRouterView()
    {
        RouterWindow w;
        QVERIFY2(w.show(), qPrintable(w.warnings.join(u'\n')));
        QTRY_VERIFY(w.find(u"onboardingStep1Page"_s));
        QVERIFY(!w.find(u"onboardingBack"_s)->isVisible());
        wait(w.onboarding().fetchPresets());
        w.onboarding().selectBusinessType(u"bar"_s, u"바/펍"_s);
        w.onboarding().saveStoreInfo(u"밤의 바"_s, std::nullopt, std::nullopt, std::nullopt, true);
        w.router().push(u"/onboarding/step2"_s);
        QTRY_VERIFY(w.find(u"onboardingStep2Page"_s));
        w.router().go(u"/onboarding/complete"_s);
        QTRY_VERIFY(w.find(u"onboardingCompletePage"_s));
        QTRY_VERIFY(!w.find(u"onboardingStep1Page"_s));

        w.click(w.find(u"startMusic"_s));
        QCOMPARE(w.router().location(), u"/home");
        QVERIFY(!w.auth().isNewUser());
        QTRY_VERIFY(w.find(u"mainTabBar"_s));
        QTRY_VERIFY(!w.find(u"onboardingCompletePage"_s));
        QCOMPARE(w.router().navigator(homeNavigatorKey).depth(), 1);
        w.clock.advance(std::chrono::seconds(6));
        QCOMPARE(w.router().location(), u"/home");
        QVERIFY2(w.warnings.isEmpty(), qPrintable(w.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestOnboardingViews)
#include "tst_onboarding_views.moc"
