#include "providers/auth_state.h"

AuthState AuthState::copyWith(const Changes &changes) const
{
    AuthState next = *this;
    if (changes.isLoading)
        next.isLoading = *changes.isLoading;
    if (changes.isNewUser)
        next.isNewUser = *changes.isNewUser;

    // clearError wins over any message or code passed with it.
    if (changes.clearError) {
        next.errorMessage.reset();
        next.errorCode.reset();
        next.sessionExpiredMessage.reset();
    } else {
        if (changes.errorMessage)
            next.errorMessage = *changes.errorMessage;
        if (changes.errorCode)
            next.errorCode = *changes.errorCode;
    }

    if (changes.clearForceLogout)
        next.forceLogoutMessage.reset();

    if (changes.clearPending)
        next.pendingDeviceCodeResult.reset();
    else if (changes.pendingDeviceCodeResult)
        next.pendingDeviceCodeResult = changes.pendingDeviceCodeResult;
    return next;
}
