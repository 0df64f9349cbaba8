#include "plugins/gst_removed_combiners.h"

#include <cstring>

namespace {

// On the thread that removes it, while the bin still holds its reference.
void onElementRemoved(GstBin *, GstElement *element, gpointer)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory || std::strcmp(GST_OBJECT_NAME(factory), "input-selector") != 0)
        return;
    // A walk over the bin's children reads the lock under the element's
    // state lock, which the change to NULL takes too: a walk that read it
    // before has finished its change by then, one that reads it after
    // leaves the element alone.
    gst_element_set_locked_state(element, TRUE);
    gst_element_set_state(element, GST_STATE_NULL);
}

} // namespace

void keepRemovedCombinersStopped(GstElement *playbin)
{
    g_signal_connect(playbin, "element-removed", G_CALLBACK(onElementRemoved), nullptr);
}
