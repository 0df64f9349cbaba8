/*
 * Drops a failure's texts in place; the sign-in and loading flags stay.
 */
#include "providers/auth_state.h"

void AuthState::clearError()
{
    errorMessage.reset();
    errorCode.reset();
    sessionExpiredMessage.reset();
}
