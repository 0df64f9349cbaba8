/*
 * Builds a changed copy of the notification state from a set of optional changes, leaving the
 * original untouched.
 */
#include "providers/notification_state.h"

NotificationState NotificationState::copyWith(const Changes &changes) const
{
    NotificationState copy = *this;
    if (changes.notifications)
        copy.notifications = *changes.notifications;
    // Unset means keep, so a change can fill an optional field but not empty it. Only the filter
    // and the error have a flag for that.
    if (changes.pagination)
        copy.pagination = changes.pagination;
    if (changes.unreadCount)
        copy.unreadCount = *changes.unreadCount;
    if (changes.currentFilter)
        copy.currentFilter = changes.currentFilter;
    if (changes.settings)
        copy.settings = changes.settings;
    if (changes.isLoading)
        copy.isLoading = *changes.isLoading;
    if (changes.isLoadingMore)
        copy.isLoadingMore = *changes.isLoadingMore;
    if (changes.isSettingsLoading)
        copy.isSettingsLoading = *changes.isSettingsLoading;
    if (changes.errorMessage)
        copy.errorMessage = changes.errorMessage;
    // The two clearing flags win over any value passed with them.
    if (changes.clearFilter)
        copy.currentFilter.reset();
    if (changes.clearError)
        copy.errorMessage.reset();
    return copy;
}
