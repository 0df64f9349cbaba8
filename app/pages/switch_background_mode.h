#pragma once

class BackgroundModeService;

// The user's switch of the background mode from a screen (the main layout's
// button, the settings' switch): a window that refuses it leaves the mode as
// it was, and the failure is logged, never thrown at the view.
void switchBackgroundMode(BackgroundModeService &mode);
