#include "plugins/mpris_root_adaptor.h"

MprisRootAdaptor::MprisRootAdaptor(QObject *object) : QDBusAbstractAdaptor(object) {}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("루모뮤직");
}

QString MprisRootAdaptor::desktopEntry() const
{
    // The installed desktop file's name without ".desktop": the desktop finds the
    // icon and the application name through it.
    return QStringLiteral("com.dalwen.lumomusic");
}
