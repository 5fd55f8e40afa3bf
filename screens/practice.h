#pragma once
// Practice: a one-sided match on field 0, played with the mouse in the left
// half of the window, the tutorial browser in the right half, and a target
// dummy near the bottom of the arena that counts the damage dealt to it.
// It ends through the browser's last index link or with Escape.
#include "battle/drone.h"
#include "battle/match.h"
#include "screens/tutorial_browser.h"

#include <memory>
#include <string>

// Character ids of a practice match: an id no character has, so both sides
// get the default kit.
extern const std::string g_practiceCharacterIds[2];

// The target dummy: never loses hit points, sums the damage of hits that come
// within 120 frames of each other, and eases back to (96, 432) after a push.
class CpracCounter : public Cdrone {
public:
    CpracCounter();

    bool update() override;
    void draw() override;
    // Always counts the damage as taken.
    bool takeDamage(int amount) override;

    int timer = 0; // frames until the total resets
    int total = 0; // damage since the last reset
};

class Cpractice : public Cmaingame {
public:
    explicit Cpractice(const std::string& languageName);
    // The dummy leaves g_practiceObjects with its match.
    ~Cpractice() override;

    bool update() override;
    void draw() override;
    void stepWorld() override;

    CtutorialBrowser browser;
    std::shared_ptr<CpracCounter> counter;
};
