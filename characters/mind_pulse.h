#pragma once
// The mind shot of TRE's unit and the pulse it bursts into: an expanding
// ring that hurts what it overlaps and takes over opponent drones of the
// capturable classes. A touched drone with a capture tag is copied and
// killed; in the pulse's next update the copy comes back in the capturer's
// list, on the capturer's side and moving the other way.
#include "battle/bullet.h"
#include "characters/shared_bodies.h"

#include <memory>
#include <string>

// Flies straight at 4 units per frame; nothing reacts to it, and its first
// touch (through any of its kill tags) only marks it hit: it then bursts.
class CmindShot : public CpassThrough<Cbullet> {
public:
    CmindShot(int x, int y, int level);
    bool update() override;
    void draw() override;

    int level = 1;
};

class CmindPulse : public CpulseRing<Cbullet> {
public:
    CmindPulse(int x, int y, int size);
    ~CmindPulse() override;
    CmindPulse(const CmindPulse&) = delete;
    CmindPulse& operator=(const CmindPulse&) = delete;

    bool update() override;

    // The capture handler of class T under its capture tag.
    template <class T>
    bool capture(Clives* other);

    std::string shortName; // empty while nothing is held
    std::unique_ptr<Clives> held; // the copy of the last captured object
};
