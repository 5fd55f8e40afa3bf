#pragma once
// The fade to and from black: a grid of black squares that grow and turn in
// a diagonal wave. The counter runs 0..60 in 30 frames; owners read a counter
// of 60 as "idle".
#include "battle/stuff.h"

class Cfader : public Cstuff {
public:
    static constexpr int kIdle = 60;

    // Counter 0, opening, inactive (the screen stack's fader); the match
    // makes its own active so that it opens from black.
    Cfader() = default;
    Cfader(int counter, bool closing, bool active);

    // Runs a fade from its start; doneFlag (may be null) is cleared now and
    // set when the fade ends.
    void start(bool* doneFlag, bool closing);

    bool update() override; // never finishes
    void draw() override;

    // The size of the square at grid point (i, j): 0..15, or below 0 when
    // none is drawn there.
    int squareSize(int i, int j) const;

    bool* doneFlag = nullptr; // not owned
    int counter = 0;
    bool closing = false;
    bool active = false;
};
