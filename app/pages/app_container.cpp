/*
 * Gives the abstract container interface its constructor and its out-of-line destructor.
 */
#include "pages/app_container.h"

AppContainer::AppContainer(QObject *parent)
    : QObject(parent)
{
}

AppContainer::~AppContainer() = default;
