/*
 * Builds a bullet's tags and tag-keyed reactions once, from the kind given at construction, and
 * computes the pull of a vacuum.
 */
#include "battle/bullet.h"

#include "battle/drone.h"
#include "battle/object_list.h"

namespace {

const char* const kKindTags[6] = {"invisible_bullet", "weak_bullet", "strong_bullet",
                                  "strong_bullet",    "pierce_bullet", "inco_bullet"};

} // namespace

Cbullet::Cbullet(int kind_) : kind(kind_) {
    tags.clear();
    tags.push_back("attack");
    if (kind >= 0 && kind < 6) tags.push_back(kKindTags[kind]);
    if (kind >= 0 && kind <= 3) {
        addHandler("vacuum", &Cbullet::onVacuum);
        for (const char* tag : {"erase", "drone", "block", "freeze", "magic"}) addHandler(tag, &Clives::kill);
    }
    if (kind == 1)
        for (const char* tag : {"weak_bullet", "strong_bullet", "pierce_bullet"}) addHandler(tag, &Clives::kill);
    if (kind == 2)
        for (const char* tag : {"strong_bullet", "pierce_bullet"}) addHandler(tag, &Clives::kill);
    side = g_currentSide;
}

Cbullet::~Cbullet() { handlers.clear(); }

bool Cbullet::onVacuum(Clives* vacuum) {
    float d = distanceBetween(vacuum, this);
    float t = (vacuum->radius - d) / vacuum->radius;
    applyPush(this, 1 - 0.25f * t, t, vacuum, 1.0f);
    return false;
}
