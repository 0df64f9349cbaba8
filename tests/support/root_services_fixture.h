#pragma once

#include "main/root_services.h"
#include "services/auth/token_manager.h"
#include "services/window/background_mode_service.h"
#include "services/window/keyboard_hub.h"

class SecureKeyStore;

// What the entry owns for a run, the test's own: the token store over the
// test's keychain, a key hub (on no window until the test attaches it) and
// the background mode over it, and the TV flag.
struct RootServicesFixture {
    explicit RootServicesFixture(SecureKeyStore &keyStore, bool tv = false)
        : tokens(keyStore)
        , tv(tv)
    {
    }

    RootServices services()
    {
        return RootServices{.tokens = &tokens, .keyboard = keyboard, .backgroundMode = backgroundMode, .tv = tv};
    }

    TokenManager tokens;
    KeyboardHub keyboard;
    BackgroundModeService backgroundMode{keyboard};
    bool tv;
};
