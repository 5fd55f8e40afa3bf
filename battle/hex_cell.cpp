/*
 * Places, damages, counts down and draws one cell of a player's grid. The constructor ties three
 * contact tags to handlers, which change shield, hit points and value. A hit that uses up the hit
 * points, or a wall's shield, ends in a burst that empties the slot through reset. The countdown
 * set on a marked cell drives both its removal, through update, and its blinking in drawAt.
 * Column, row and side give the position, and the offset shifts only the drawn figure, not the
 * centre used for contacts and effects.
 */
#include "battle/hex_cell.h"

#include "battle/battle_globals.h"
#include "battle/effects.h"
#include "battle/object_list.h"
#include "media/colour.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/input_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Indexed by value. Entry 0 only fills the place of the empty cell, which drawAt leaves before
// reading the table.
const int g_cellColours[10] = {0,        0xf02020, 0x20f0f0, 0x20f020, 0xf020f0,
                               0xf0f020, 0x8020f0, 0xffffff, 0x808080, 0x808080};

// Side 1 is side 0 turned by half a circle, so both players count columns from their own left.
// Column 0 is centred at 16 for side 0 and at 176 for side 1; row 0 lies at y 752 and 16.
float cellCentreX(int side, int column) {
    float x = float(32 * column + 16);
    return side == 0 ? x : 192 - x;
}

float cellCentreY(int side, int row) {
    float y = float(32 * row + 16);
    return side == 0 ? 768 - y : y;
}

Chex::Chex() {
    hp = 6;
    collidable = true;
    // Half of the 32-pixel slot pitch, so neighbouring resting cells touch without a gap.
    halfWidth = 16.0f;
    halfHeight = 16.0f;
    mass = -2.0f;
    addHandler("metamol", &Chex::onMetamol);
    addHandler("hex_attack", &Chex::feedVine);
    addHandler("attack", &Chex::onAttack);
    tags.push_back("drone");
    tags.push_back("hexdrone");
}

// The age runs on through a reset.
void Chex::reset(int newValue) {
    marked = false;
    removeCountdown = 0;
    hp = 6;
    shield = 0;
    runDirections = 0;
    chain = 0;
    collidable = true;
    contactMemory.clear();
    value = newValue;
}

// A countdown of 30 comes due on the thirtieth call; an unmarked cell only ages.
bool Chex::update() {
    ++age;
    if (!marked) return false;
    --removeCountdown;
    // A cell marked with no countdown left is removed rather than kept forever.
    return removeCountdown <= 0;
}

float Chex::getX(bool) const { return cellCentreX(side, column); }
float Chex::getY(bool) const { return cellCentreY(side, row); }

void Chex::draw() {
    // The offset moves the figure in fractions of a row: row 3 with offset 16 is drawn at row 2.5.
    float r = float(row) - float(offset) / 32.0f;
    float x = side == 0 ? 32.0f * column + 16 : 192 - (32.0f * column + 16);
    float y = side == 0 ? 768 - (32.0f * r + 16) : 32.0f * r + 16;
    drawAt(x + 144, y + 48, 1.0f, false);
}

void Chex::addShield(int amount) {
    if (value == 0 || value == -1 || marked) return;
    // The stored shield is capped but the popup shows the full amount: 60 plus 30 on a coloured
    // cell stores 72 and shows 30.
    shield = std::min(shield + amount, value == 9 ? 144 : 72);
    hp = 6;
    spawnEffect(new Cpopstr(int(getX(false)), int(getY(false)), formatText("%d", amount), 0xff00));
}

bool Chex::onAttack(Clives* other) {
    // A slot just emptied (-1) is hit too: the contact pass of its frame
    // still finds it, and its hit points decide whether it bursts.
    if (other->power == 0 || !collidable || marked) return false;
    int damage = other->power * g_handicapFactor[side ? 1 : 0] / 3;
    int cx = int(getX(false)), cy = int(getY(false));
    spawnEffect(new Cpopstr(cx, cy, formatText("%d", damage), 0xff0000));
    // A shield takes the whole hit, even the one that breaks it: shield 10 against damage 25
    // leaves shield 0 and hit points untouched. A wall has no second layer and bursts with its
    // shield.
    if (shield != 0) {
        shield = std::max(shield - damage, 0);
        if (shield > 0) return false;
        if (value == 9) burst();
        return false;
    }
    // Damage adds up over hits, since only reset, addShield and onMetamol restore the 6 points:
    // hits of 4 and then 2 burst the cell.
    hp -= damage;
    if (hp <= 0) burst();
    return false;
}

void Chex::burst() {
    int cx = int(getX(false)), cy = int(getY(false));
    for (int i = 0; i < 24; ++i) {
        int j = (std::rand() >> 4) % 32;
        int k = (std::rand() >> 4) % 32;
        spawnEffect(new CfragmentTri(cx + j - 16, cy + k - 16));
    }
    // A just-removed slot (-1) has no colour of its own.
    int colour = value >= 0 && value <= 9 ? g_cellColours[value] : kNeutralCellColour;
    for (int i = 0; i < 24; ++i) {
        int j = (std::rand() >> 4) % 24;
        int k = (std::rand() >> 4) % 24;
        spawnEffect(new Csmoke(cx + j - 12, cy + k - 12, colour));
    }
    // Comes last because the smoke colour above is taken from the value that this clears.
    reset(0);
}

bool Chex::onMetamol(Clives* other) {
    if (!collidable || marked || value == 8) return false;
    // A wall may hold up to 144, but the cell stops being one here, so the lower cap applies.
    shield = std::min(shield, 72);
    hp = 6;
    value = 8;
    spawnEffect(new Cspark(int(getX(false)), int(getY(false)), 18, 0x808080, 24));
    other->kill(nullptr);
    return false;
}

bool feedVineFrom(Clives* other) {
    // The feeder interface is not a base of Clives, so only a runtime cast can find it; it yields
    // null for other objects.
    auto* vine = dynamic_cast<CvineFeeder*>(other);
    if (!vine) return false;
    vine->takeVineFeed();
    return true;
}

bool Chex::feedVine(Clives* other) {
    if (!feedVineFrom(other)) return false;
    onAttack(other);
    return false;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

uint32_t withAlpha(uint32_t rgb, uint32_t alpha) { return (alpha << 24) | (rgb & 0xffffff); }

void pushVertex(float x, float y, uint32_t colour) {
    g_vertexList.push_back(CscreenVertex{x, y, 0.0f, 1.0f, colour, 0.0f, 0.0f});
}

// The lightning bolt of value 4, as a strip about (0, 0).
void drawBolt(float x, float y, float scale, uint32_t outer, uint32_t inner, bool shadow) {
    // The first point is repeated at the end to close the strip.
    static const float kOutline[7][2] = {{6, -16}, {-13, 2}, {-3, 4}, {-6, 16}, {13, -2}, {3, -4}, {6, -16}};
    for (const auto& p : kOutline) {
        pushVertex(p[0], p[1], outer);
        if (shadow)
            pushVertex(0, 0, inner);
        else
            pushVertex(p[0] * 0.5f, p[1] * 0.5f, inner);
    }
    // The points were laid out about the origin, so scaling has to happen before the strip is
    // flushed.
    transformVertices(x, y, 0.0f, scale);
    g_graphics.draw.flushVertices(kTriangleStrip, "");
}

// The almond of value 6: an upper and a mirrored lower arc.
void drawAlmond(float x, float y, float scale, uint32_t outer, uint32_t inner, bool shadow) {
    const float q = 22.0f * scale;
    // This is the arc's height at 45 and 135 degrees. Subtracting it puts both tips on the centre
    // line, while at scale 1 the middle rises 1.5 * (22 - 15.56), about 9.7 pixels.
    const float k = q * std::sqrt(2.0f) / 2.0f;
    pushVertex(x, y, inner);
    for (int mirror = 1; mirror >= -1; mirror -= 2) {
        for (int a = 45; a <= 135; a += 15) {
            float c = g_graphics.draw.cosDeg(a), s = g_graphics.draw.sinDeg(a);
            // The sign flips x as well as y, so the second arc starts at the tip where the first
            // ended and the strip continues unbroken.
            float m = float(mirror);
            pushVertex(x + m * q * c, y + m * 1.5f * (q * s - k), outer);
            if (shadow)
                pushVertex(x + m * 0.5f * q * c, y, inner);
            else
                pushVertex(x + m * 0.5f * q * c, y + m * 0.75f * (q * s - k), inner);
        }
    }
    g_graphics.draw.flushVertices(kTriangleStrip, "");
}

} // namespace

void Chex::drawAt(float fx, float fy, float scale, bool shadow) {
    if (value <= 0) return;
    CdrawContext& g = g_graphics.draw;
    const int x = int(fx), y = int(fy);
    const int R = int(15 * scale);

    if (shadow) g.drawPolygon(x, y, 24, 0xC0000000, 0, 2.0f, 0, 24, 4.0f, "");

    uint32_t C = uint32_t(g_cellColours[std::min(value, 9)]);
    // Blinks in steps of two frames: countdowns 30, 7, 6, 3 and 2 show white, 5 and 4 the cell's
    // colour.
    if ((removeCountdown / 2) % 2 == 1) C = 0xFFFFFF;
    // Runs after the blink and replaces its white, so a marked 7 flickers through random colours 1
    // to 6.
    if (value == 7 && (age % 3 == 0 || removeCountdown > 0)) C = uint32_t(g_cellColours[1 + ((std::rand() >> 4) % 6)]);
    uint32_t E = withAlpha(C, 0xC0);

    if (shadow) {
        C = E = 0xCC000000;
    } else {
        g_graphics.states.setBlendMode(1);
        g.drawPolygon(x, y, 2.5f * R, withAlpha(C, 0x80), withAlpha(C, 0), 2.0f, 0, 24, 4.0f, "");
        if (value <= 7) g.drawPolygon(x, y, 6, 0xCCFFFFFF, C, 2.0f, 0, 24, 4.0f, "");
    }

    const float band = shadow ? 0.0f : 0.5f;
    switch (value) {
    case 1: g.drawRing(x, y, R, band, 1.0f, 0, E, C, -90, 360, 90); break;
    case 2: g.drawRing(x, y, int(1.05f * R), band, 1.0f, 0, E, C, -90, 360, 60); break;
    case 3: g.drawRing(x, y, int(0.95f * R), band, 1.0f, 0, E, C, 0, 360, 15); break;
    case 4: drawBolt(fx, fy, scale, E, C, shadow); break;
    case 5:
        // The points face the opponent.
        g.drawRing(x, y, int(1.2f * R), shadow ? 0.0f : 0.33f, 1.0f, 0, E, C, side * 180 - 90, 720, 144);
        break;
    case 6: drawAlmond(fx, fy, scale, E, C, shadow); break;
    case 7:
        g.drawRing(x, y, int(1.4f * R), band, 0.3f, 45, E, C, 0, 360, 15);
        g.drawRing(x, y, int(1.4f * R), band, 0.3f, 135, E, C, 0, 360, 15);
        break;
    case 8:
        g.fillRect(x - R, y - R, 2 * R, 2 * R, 0x80FFFFFF, 0);
        // The sprite is drawn in mode 0; mode 1 returns afterwards for the shield rings below.
        g_graphics.states.setBlendMode(0);
        g.drawSprite(x - 32, y - 32, 64, 64, 0xFFFFFFFF, 64, 0, 0.75f * scale, 0, 0.5f, 0.5f, 0, 0, "obj/myprops.bmp");
        g_graphics.states.setBlendMode(1);
        break;
    case 9: g.drawRing(x, y, R, band, 1.0f, 0, shadow ? 0xCC000000 : withAlpha(C, 0x40), C, -45, 360, 90); break;
    default: break;
    }

    if (!shadow && shield != 0) {
        const int s = shield;
        const int frame = g_input.frameCount;
        uint32_t K, A;
        if (s < 36) {
            K = 0xFFFFFF;
            // The pulse swings between 3s - 1 and 7s - 1 over 120 frames. At s = 35 that is 104 to
            // 244, so it still fits the alpha byte.
            A = uint32_t(int(2.0f * s * g.cosDeg(3 * frame) + 5.0f * s - 1));
        } else {
            // The second argument grows from 0 at shield 36 to 1 at 72 and stays there for
            // stronger walls.
            K = hueColour(frame * 0.1f, (std::min(s, 72) - 36) / 36.0f);
            A = 255;
        }
        g.drawRing(x, y, int(1.5f * R), 0.75f, 1.0f, 45, withAlpha(K, A & 0xff), K & 0xffffff, 0, 360, 90);
        if (s > 72) {
            // The two extra rings fade in above 72, which addShield allows only for walls: alpha 3
            // at 73, 216 at 144.
            uint32_t a = uint32_t(std::min(3 * (s - 72), 255));
            uint32_t k1 = hueColour(frame * 0.1f + 2, 1.0f), k2 = hueColour(frame * 0.1f + 4, 1.0f);
            g.drawRing(x, y, R, 0.66f, 1.0f, 0, withAlpha(k1, a), withAlpha(k1, a), -90, 360, 90);
            g.drawRing(x, y, int(0.55f * R), 0.33f, 1.0f, 0, withAlpha(k2, a), withAlpha(k2, a), -90, 360, 90);
        }
    }
    g_graphics.states.setBlendMode(0);
}
