/*
 * Carries a slow shot that bursts at its first touch into a growing ring, and the ring's takeover
 * of opponent drones. The takeover runs off kWashTable, where a row ties a tag and a name to two
 * functions for one class: one copies and kills a touched drone, the other builds its replacement.
 * The held copy and its short name pass the drone from the contact to the ring's next update, and
 * they are set and dropped together. A new capturable class needs a CcaptureTraits specialization
 * and a row in the table.
 */
#include "characters/mind_pulse.h"

#include "battle/drone.h"
#include "battle/effects.h"
#include "characters/ancie.h"
#include "characters/angles.h"
#include "characters/chan.h"
#include "characters/explotia.h"
#include "characters/kzeridi.h"
#include "characters/loscod.h"
#include "characters/lycorita.h"
#include "characters/mold.h"
#include "characters/object_drawing.h"
#include "characters/stigma.h"
#include "characters/vase.h"
#include "characters/zunu.h"
#include "media/draw_context.h"

#include <cmath>
#include <type_traits>

namespace {

// What the capture needs of a capturable class: its fresh object at capture
// (arguments that make no children and touch no list or owner) and at
// re-creation (where a child of its own is wanted, it comes now, in the
// capturer's list).
template <class T>
struct CcaptureTraits;

// The third argument tells the two moments apart: 0 for the copy made during a contact, -1 for the
// object that joins the list, so that no child is made for a copy that is only held.
template <>
struct CcaptureTraits<CbokkenMatter> {
    static CbokkenMatter* atCapture() { return new CbokkenMatter(0, 0, 0); }
    static CbokkenMatter* atRecreation() { return new CbokkenMatter(0, 0, -1); }
};

template <>
struct CcaptureTraits<Cvalkyrie> {
    static Cvalkyrie* atCapture() { return new Cvalkyrie(0, 0, 0); }
    static Cvalkyrie* atRecreation() { return new Cvalkyrie(0, 0, -1); }
};

// Classes whose fresh object is the same at capture and at re-creation.
template <class T>
struct CsameFreshObject {
    // CcaptureTraits<T> is still incomplete while it derives from this base. That works because
    // this body is only instantiated when it is called, and by then atCapture is known.
    static T* atRecreation() { return CcaptureTraits<T>::atCapture(); }
};

template <>
struct CcaptureTraits<CvampireLord> : CsameFreshObject<CvampireLord> {
    static CvampireLord* atCapture() { return new CvampireLord(0, 0, 0, 0); }
};
template <>
struct CcaptureTraits<Chascoralgun> : CsameFreshObject<Chascoralgun> {
    static Chascoralgun* atCapture() { return new Chascoralgun(0, 0, 0, 0); }
};
template <>
struct CcaptureTraits<Cillegal> : CsameFreshObject<Cillegal> {
    static Cillegal* atCapture() { return new Cillegal(0, 0, 0); }
};
template <>
struct CcaptureTraits<Corder> : CsameFreshObject<Corder> {
    // No counter and no claim table: the copy brings the captured one's.
    static Corder* atCapture() { return new Corder(0, 0, nullptr, 0, nullptr, 0); }
};
template <>
struct CcaptureTraits<CquadroCopter> : CsameFreshObject<CquadroCopter> {
    static CquadroCopter* atCapture() { return new CquadroCopter(0, 0, 0); }
};
template <>
struct CcaptureTraits<CzunuBaloon> : CsameFreshObject<CzunuBaloon> {
    static CzunuBaloon* atCapture() { return new CzunuBaloon(0, 0, 0); }
};
template <>
struct CcaptureTraits<CcoldAssassin> : CsameFreshObject<CcoldAssassin> {
    static CcoldAssassin* atCapture() { return new CcoldAssassin(0, 0, 0, 0, 0, 0); }
};
template <>
struct CcaptureTraits<CvectorPod> : CsameFreshObject<CvectorPod> {
    static CvectorPod* atCapture() { return new CvectorPod(0, 0, 0, 0); }
};
template <>
struct CcaptureTraits<CchanShip> : CsameFreshObject<CchanShip> {
    static CchanShip* atCapture() { return new CchanShip(0, 0, 0); }
};
template <>
struct CcaptureTraits<CchanGun> : CsameFreshObject<CchanGun> {
    static CchanGun* atCapture() { return new CchanGun(0, 0, 0, 0); }
};
template <>
struct CcaptureTraits<CchanBall> : CsameFreshObject<CchanBall> {
    static CchanBall* atCapture() { return new CchanBall(0, 0, 0, 0); }
};
template <>
struct CcaptureTraits<CdogVirus> : CsameFreshObject<CdogVirus> {
    static CdogVirus* atCapture() { return new CdogVirus(0, 0, 0, nullptr, 0); }
};

// A fresh object of the held copy's class, spawned into the current list
// and made a copy of it; null when the class is not the entry's.
template <class T>
Cdrone* recreate(const Clives& held) {
    static_assert(std::is_base_of_v<Cdrone, T>, "only drones are taken over");
    // The held copy is known only as a Clives, so its real class is checked here before its fields
    // are read as those of T.
    const T* source = dynamic_cast<const T*>(&held);
    if (!source) return nullptr;
    // The list owns the new object. The assignment comes after the spawn, so the captured drone's
    // state replaces what the constructor set; the pointer is returned so that update can turn the
    // drone round.
    T* fresh = spawnObject(CcaptureTraits<T>::atRecreation());
    *fresh = *source;
    return fresh;
}

struct CwashEntry {
    const char* tag;
    const char* shortName;
    // Both functions of a row must be instantiated for the same class. With two unrelated classes
    // the cast in recreate would fail, and the captured drone would be gone without a replacement.
    bool (CmindPulse::*capture)(Clives*);
    Cdrone* (*recreate)(const Clives& held);
};

// In the order the pulse registers its handlers.
const CwashEntry kWashTable[] = {
    {"wash_valkyrie", "val", &CmindPulse::capture<Cvalkyrie>, &recreate<Cvalkyrie>},
    {"wash_vampire", "vam", &CmindPulse::capture<CvampireLord>, &recreate<CvampireLord>},
    {"wash_bokken", "bokken", &CmindPulse::capture<CbokkenMatter>, &recreate<CbokkenMatter>},
    {"wash_order", "order", &CmindPulse::capture<Corder>, &recreate<Corder>},
    {"wash_copter", "copter", &CmindPulse::capture<CquadroCopter>, &recreate<CquadroCopter>},
    {"wash_baloon", "baloon", &CmindPulse::capture<CzunuBaloon>, &recreate<CzunuBaloon>},
    {"wash_assassin", "assassin", &CmindPulse::capture<CcoldAssassin>, &recreate<CcoldAssassin>},
    {"wash_gun", "gun", &CmindPulse::capture<Chascoralgun>, &recreate<Chascoralgun>},
    {"wash_illegal", "illegal", &CmindPulse::capture<Cillegal>, &recreate<Cillegal>},
    {"wash_pod", "pod", &CmindPulse::capture<CvectorPod>, &recreate<CvectorPod>},
    {"wash_ship", "ship", &CmindPulse::capture<CchanShip>, &recreate<CchanShip>},
    {"wash_police", "police", &CmindPulse::capture<CchanGun>, &recreate<CchanGun>},
    {"wash_ball", "ball", &CmindPulse::capture<CchanBall>, &recreate<CchanBall>},
    {"wash_dog", "dog", &CmindPulse::capture<CdogVirus>, &recreate<CdogVirus>},
};

// Finds the row by its handler, so the names are written in the table alone. A class without a row
// gets an empty name, which update takes as nothing held.
template <class T>
const char* shortNameOf() {
    for (const CwashEntry& e : kWashTable)
        if (e.capture == &CmindPulse::capture<T>) return e.shortName;
    return "";
}

} // namespace

// ---------------------------------------------------------------------------
// CmindShot

CmindShot::CmindShot(int px, int py, int level_) : CpassThrough<Cbullet>(0), level(level_) {
    x = float(px);
    y = float(py);
    hit = false;
    vx = 0;
    vy = -4.0f * float(side);
    radius = 12;
    rehitInterval = -1;
    power = 0;
    tags.clear(); // nothing reacts to the shot
}

// The pulse size grows with the square root of the level, cut to a whole number: level 1 gives 16,
// level 2 gives 22 and level 4 gives 32. The shot ends in the same update that leaves the pulse.
bool CmindShot::update() {
    if (!hit) return false;
    spawnObject(new CmindPulse(int(getX(false)), int(getY(false)), int(std::sqrt(float(level)) * 16)));
    return true;
}

void CmindShot::draw() {
    const float sx = getX(false) + 144, sy = getY(false) + 48;
    g_graphics.draw.drawSprite(int(sx - 16), int(sy - 16), 32, 32, 0xffffffff, 192, 32, 1, 0, 0.5f, 0.5f,
                               upperTurn(*this), 0, "obj/myprops.bmp");
}

// ---------------------------------------------------------------------------
// CmindPulse

CmindPulse::CmindPulse(int px, int py, int size) : CpulseRing<Cbullet>(5) {
    x = float(px);
    y = float(py);
    radius = 0;
    halfWidth = 0;
    halfHeight = 0;
    pushMode = 1;
    pushStrength = 0;
    // Power doubles as the pulse's clock, since update ends it when less than 1 is left. Size 16
    // starts with 8, size 22 with 11.
    power = size / 2;
    rehitInterval = -1;
    for (const CwashEntry& e : kWashTable) addHandler(e.tag, e.capture);
}

CmindPulse::~CmindPulse() = default;

template <class T>
bool CmindPulse::capture(Clives* other) {
    T* source = dynamic_cast<T*>(other);
    if (!source) return false;
    // The copy is built outside the object list, owned by held, and filled before the kill, so it
    // keeps the state the drone had when it was touched.
    std::unique_ptr<T> copy(CcaptureTraits<T>::atCapture());
    *copy = *source;
    held = std::move(copy); // a second capture in one frame replaces the first
    shortName = shortNameOf<T>();
    other->kill(this);
    return false;
}

bool CmindPulse::update() {
    if (!shortName.empty() && held) {
        for (const CwashEntry& e : kWashTable) {
            // Names are compared by their text, and the first match ends the search, so two rows
            // must not share a name.
            if (shortName != e.shortName) continue;
            if (Cdrone* fresh = e.recreate(*held)) {
                spawnEffect(new Cspark(int(held->getX(false)), int(held->getY(false)), 18, 0x80FF40, 24));
                // Now on the capturer's side, moving the other way.
                fresh->side = -fresh->side;
                // Forward is negative y for side 1 and positive y for side -1, so velocity has to
                // flip along with side. A drone of side 1 with vy -8 comes back as side -1 with vy
                // 8, again heading for its new opponent.
                fresh->vx = -fresh->vx;
                fresh->vy = -fresh->vy;
            }
            break;
        }
    }
    // Cleared whether or not a drone was rebuilt, so a capture is used once at most. Dropping the
    // copy runs the drone's own destructor too: for a CcoldAssassin that is another leaveBubble
    // call.
    shortName.clear();
    held.reset();
    // One point goes at each age divisible by 6. A pulse that starts with 8 points lasts through
    // eight such ages, a little under 50 frames, and its radius grows to about the same number of
    // units.
    if (power > 0 && age % 6 == 0) power -= 1;
    radius += 1;
    return power < 1;
}
