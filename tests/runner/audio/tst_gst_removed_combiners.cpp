#include "gst_log_seen.h"

#include "plugins/gst_removed_combiners.h"

#include <QTest>

#include <gst/gst.h>

#include <thread>

namespace {

// A bin's walk over its children taking one of them: the sorted walk of a
// state change logs each child as it hands it out, right before it waits
// for that child's state lock.
GstLogSeen::Match walkTakes(GstElement *bin, GstElement *child)
{
    const QByteArray line = "queue head gives " + QByteArray(GST_OBJECT_NAME(child));
    return [bin, line](GObject *object, const char *text) { return object == G_OBJECT(bin) && line == text; };
}

} // namespace

class TestGstRemovedCombiners : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { gst_init(nullptr, nullptr); }

    void combinerRemovedDuringAStateChangeStaysStopped_data()
    {
        QTest::addColumn<bool>("walkGoesOnBeforeTheRemoval");
        QTest::newRow("removed while the walk waits for it") << false;
        QTest::newRow("set running between its stop and its removal") << true;
    }

    // The race of a hand-over, made to happen every time: a change of the
    // whole pipeline to PLAYING holds the combiner from its walk when playbin
    // takes it to NULL and removes it. The combiner stays in NULL, where it
    // can let go of its pads and contexts.
    void combinerRemovedDuringAStateChangeStaysStopped()
    {
        QFETCH(bool, walkGoesOnBeforeTheRemoval);
        GstElement *pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr)));
        keepRemovedCombinersStopped(pipeline);
        GstElement *made = gst_element_factory_make("input-selector", nullptr);
        QVERIFY(made);
        // Held past its removal, for its state to be read at the end.
        GstElement *combiner = GST_ELEMENT(gst_object_ref_sink(made));
        gst_bin_add(GST_BIN(pipeline), combiner);
        QCOMPARE(gst_element_set_state(pipeline, GST_STATE_PAUSED), GST_STATE_CHANGE_SUCCESS);

        bool taken = false;
        {
            const GstLogSeen walkTook("bin", GST_LEVEL_DEBUG, walkTakes(pipeline, combiner));
            GST_STATE_LOCK(combiner);
            std::thread walk([pipeline] { gst_element_set_state(pipeline, GST_STATE_PLAYING); });
            taken = QTest::qWaitFor([&walkTook] { return walkTook.seen(); });
            // What playbin does with the finished child's combiner.
            gst_element_set_state(combiner, GST_STATE_NULL);
            if (walkGoesOnBeforeTheRemoval) {
                GST_STATE_UNLOCK(combiner);
                walk.join();
                gst_bin_remove(GST_BIN(pipeline), combiner);
            } else {
                gst_bin_remove(GST_BIN(pipeline), combiner);
                GST_STATE_UNLOCK(combiner);
                walk.join();
            }
        }
        const GstState state = GST_STATE(combiner);

        gst_element_set_state(combiner, GST_STATE_NULL);
        gst_object_unref(combiner);
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
        QVERIFY(taken);
        QCOMPARE(state, GST_STATE_NULL);
    }
};

QTEST_GUILESS_MAIN(TestGstRemovedCombiners)
#include "tst_gst_removed_combiners.moc"
