#pragma once
// Short-lived decorations: wall flashes, bubbles, sparks, burst fragments and
// smoke, popping numbers and the summon mark. They carry no tags or handlers,
// end by themselves and draw at their screen position (arena + (144, 48)).
// Their appearance draws from C rand(); only a fragment's spin axis comes
// from g_random, so both peers make the same draws.
#include "battle/lives.h"
#include "media/random.h"

#include <cstdint>
#include <string>

// Flash where a shot bounces off a side wall; ends at age 30.
class CatLine : public Clives {
public:
    CatLine(int x, int y);
    bool update() override;
    void draw() override;
};

// A ring that grows while it fades; ends when phase (720) -= rate is <= 0.
class Cbubble : public Clives {
public:
    Cbubble(int x, int y, int radius, int colour, int rate);
    bool update() override;
    void draw() override;

    int phase = 720;
    int rate = 0;
    int colour = 0; // 0xRRGGBB
};

// A star burst where a drone dies; lives as a bubble.
class Cspark : public Cbubble {
public:
    Cspark(int x, int y, int radius, int colour, int rate);
    void draw() override;
};

struct Cquaternion {
    float x = 0, y = 0, z = 0, w = 1;
    // A rotation of `angle` radians about the (unit) axis.
    static Cquaternion rotation(const Cvector3& axis, float angle);
    Cquaternion operator*(const Cquaternion& q) const;
    Cvector3 rotate(const Cvector3& v) const;
};

// A tumbling splinter of a burst cell; ends at age 30.
class CfragmentTri : public Clives {
public:
    CfragmentTri(int x, int y);
    bool update() override;
    void draw() override;

    Cquaternion spin;
    Cvector3 corners[3];
};

// A puff in the burst cell's colour; ends at age 30.
class Csmoke : public Clives {
public:
    Csmoke(int x, int y, int colour);
    bool update() override;
    void draw() override;

    int colour = 0; // 0xRRGGBB
};

// A popping number from the "textfieldFro" atlas (digits, "+" the chain
// word); ends at age 40.
class Cpopstr : public Clives {
public:
    static constexpr int kMaxText = 63;
    Cpopstr(int x, int y, const char* text, int colour);
    bool update() override;
    void draw() override;

    // The advance of a character, 0 for characters the atlas lacks.
    static int advance(char c);
    // The sum of the advances.
    int width() const;

    char text[kMaxText + 1] = {};
    int colour = 0; // 0xRRGGBB
};

// The mark of a summoned unit; ends at age 120.
class Csaint : public Clives {
public:
    Csaint(int x, int y, int size);
    bool update() override;
    void draw() override;

    int size = 0;
};
