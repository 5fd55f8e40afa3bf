#pragma once
// Attack objects that are not drones. The kind decides the tags and the
// default reactions:
//   0 invisible  "attack" "invisible_bullet"  common set
//   1 weak       "attack" "weak_bullet"       common set, dies on weak, strong, pierce bullets
//   2 strong     "attack" "strong_bullet"     common set, dies on strong, pierce bullets
//   3 strong     "attack" "strong_bullet"     common set (not hurt by bullets)
//   4 pierce     "attack" "pierce_bullet"     none
//   5 inco       "attack" "inco_bullet"       none
// Common set: pulled by "vacuum"; dies on "erase", "drone", "block", "freeze", "magic".
#include "battle/lives.h"

class Cbullet : public Clives {
public:
    explicit Cbullet(int kind);
    ~Cbullet() override;

    bool isTarget() override { return false; } // homing attacks never choose a bullet

    // The pull of a vacuum; false.
    bool onVacuum(Clives* vacuum);

    int side = 0; // from g_currentSide; the bullet flies toward -side along y
    int kind = 0;
};
