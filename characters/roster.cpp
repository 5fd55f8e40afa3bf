// The table from character id to kit set-up.
#include "battle/character_kit.h"
#include "characters/fersa.h"
#include "characters/kzeridi.h"
#include "characters/loscod.h"
#include "characters/stigma.h"

namespace {

struct CkitEntry {
    const char* id;
    // The character's set-up; null until its character is built (the id then
    // gets the default kit).
    std::unique_ptr<CcharacterKit> (*make)();
};

const CkitEntry kKits[] = {
    {"stigma", buildKit<CcharacterKit, initKitStigma>},
    {"nISq", nullptr},
    {"zunu", nullptr},
    {"lycorita", nullptr},
    {"norterm", nullptr},
    {"fersa", buildKit<CfersaKit, initKitFersa>},
    {"ancie", nullptr},
    {"mold", nullptr},
    {"chan", nullptr},
    {"vase", nullptr},
    {"TRE", nullptr},
    {"explotia", nullptr},
    {"stillalive", nullptr},
    {"loscod", buildKit<CcharacterKit, initKitLoscod>},
    {"kZeridi", buildKit<CcharacterKit, initKitKZeridi>},
};

} // namespace

std::unique_ptr<CcharacterKit> makeCharacterKit(const std::string& id) {
    for (const CkitEntry& entry : kKits)
        if (id == entry.id) {
            if (entry.make) return entry.make();
            break;
        }
    return std::make_unique<CcharacterKit>();
}
