#pragma once
// The title screen, the main menu and the talk test are screens of CgameApp
// (screens/game_app.h); this module also builds the talk test's script.
#include <string>

// The one-section script that plays a quote in the talk test.
std::string talkTestScript(const std::string& quote);
