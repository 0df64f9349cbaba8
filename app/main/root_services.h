#pragma once

class BackgroundModeService;
class KeyboardHub;
class TokenManager;

// What the entry owns for the whole run and makes before the container,
// which hands it on: the token store over the platform's keychain (none
// without one), the window's key handlers and its background mode, and the
// TV flag of the start-up's probe. Tests hand in their own.
struct RootServices {
    TokenManager *tokens = nullptr;
    KeyboardHub &keyboard;
    BackgroundModeService &backgroundMode;
    bool tv = false;
};
