/*
 * Defines the logging categories under the shared prefix "lumo.", so a filter rule on "lumo.*"
 * reaches them all at once.
 */
#include "utils/log.h"

Q_LOGGING_CATEGORY(lcApi, "lumo.api")
Q_LOGGING_CATEGORY(lcAuth, "lumo.auth")
Q_LOGGING_CATEGORY(lcStartup, "lumo.startup")
Q_LOGGING_CATEGORY(lcPlatform, "lumo.platform")
Q_LOGGING_CATEGORY(lcPlayback, "lumo.playback")
Q_LOGGING_CATEGORY(lcPush, "lumo.push")
Q_LOGGING_CATEGORY(lcStore, "lumo.store")
Q_LOGGING_CATEGORY(lcContent, "lumo.content")
Q_LOGGING_CATEGORY(lcSettings, "lumo.settings")
Q_LOGGING_CATEGORY(lcSupport, "lumo.support")
Q_LOGGING_CATEGORY(lcUi, "lumo.ui")
