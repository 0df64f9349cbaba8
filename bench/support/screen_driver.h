#pragma once

#include <QString>

class BootstrapApp;

// What the idle benchmark asks of the application child once its root view
// is up: start the music (as the auto-play would, without its wait) and, once
// it plays, open one screen as a user's tap would. Prints "screen NAME NS"
// when the screen is shown (NS: the steady clock in nanoseconds).
//
// Screens: player, home, albums, menu (the shell's tabs), background (the
// desktop background mode over the selected background, a still picture on
// a first run), background-video (background mode over the catalogue's first
// video, selected as the picker would), login (signed out: the sign-in page, past the
// welcome of a first run).
struct ScreenRequest {
    QString screen;
    bool play = false;
};

// False when the screen's name is not one of the above.
bool isKnownScreen(const QString &screen);
// Call once the start-up is ready; the bootstrap outlives what it starts.
void driveScreen(BootstrapApp &bootstrap, const ScreenRequest &request);
