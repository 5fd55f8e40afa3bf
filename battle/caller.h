#pragma once
// The jittering caption of a match ("Get Ready", "GameSet!!", "Finish!!"):
// a dark band across the middle of the screen with the text shaking in it.
// The jitter is appearance only and draws from C rand().
#include "battle/stuff.h"

#include <string>

class Ccaller : public Cstuff {
public:
    Ccaller(); // idle: age 120, no text
    ~Ccaller() override;

    // Shows text from now on, restarting a caption still on screen.
    void call(const std::string& text);

    bool update() override; // finished from age 120 on
    void draw() override;

    int shake = 0;
    std::string text;
};
