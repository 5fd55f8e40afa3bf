// The table from character id to kit set-up.
#include "battle/character_kit.h"
#include "characters/ancie.h"
#include "characters/chan.h"
#include "characters/explotia.h"
#include "characters/fersa.h"
#include "characters/kzeridi.h"
#include "characters/loscod.h"
#include "characters/lycorita.h"
#include "characters/mold.h"
#include "characters/nisq.h"
#include "characters/norterm.h"
#include "characters/stigma.h"
#include "characters/stillalive.h"
#include "characters/tre.h"
#include "characters/vase.h"
#include "characters/zunu.h"

namespace {

// One row of the table. A plain function pointer is enough because the kit class and its set-up
// are both fixed in the buildKit instance.
struct CkitEntry {
    const char* id;
    // The character's set-up; null until its character is built (the id then
    // gets the default kit).
    std::unique_ptr<CcharacterKit> (*make)();
};

// Ids must match exactly, including case, as in "nISq" and "TRE". A character with its own kit
// class must name that class here together with its set-up function.
const CkitEntry kKits[] = {
    {"stigma", buildKit<CcharacterKit, initKitStigma>},
    {"nISq", buildKit<CcharacterKit, initKitNISq>},
    {"zunu", buildKit<CcharacterKit, initKitZunu>},
    {"lycorita", buildKit<ClycoritaKit, initKitLycorita>},
    {"norterm", buildKit<CcharacterKit, initKitNorterm>},
    {"fersa", buildKit<CfersaKit, initKitFersa>},
    {"ancie", buildKit<CcharacterKit, initKitAncie>},
    {"mold", buildKit<CcharacterKit, initKitMold>},
    {"chan", buildKit<CcharacterKit, initKitChan>},
    {"vase", buildKit<CcharacterKit, initKitVase>},
    {"TRE", buildKit<CcharacterKit, initKitTRE>},
    {"explotia", buildKit<CexplotiaKit, initKitExplotia>},
    {"stillalive", buildKit<CcharacterKit, initKitStillalive>},
    {"loscod", buildKit<CcharacterKit, initKitLoscod>},
    {"kZeridi", buildKit<CcharacterKit, initKitKZeridi>},
};

} // namespace

// Searches from the top, so the first of two equal ids would win. Every call builds a new kit,
// which the caller owns; an unknown id gets the default kit instead of an error.
std::unique_ptr<CcharacterKit> makeCharacterKit(const std::string& id) {
    for (const CkitEntry& entry : kKits)
        if (id == entry.id) {
            // A row without a set-up leaves the loop and ends at the same default kit.
            if (entry.make) return entry.make();
            break;
        }
    return std::make_unique<CcharacterKit>();
}
