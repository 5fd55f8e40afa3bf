// The table from character id to kit set-up.
#include "battle/character_kit.h"
#include "characters/norterm.h"
#include "characters/stigma.h"
#include "characters/stillalive.h"
#include "characters/zunu.h"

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
    {"zunu", buildKit<CcharacterKit, initKitZunu>},
    {"lycorita", nullptr},
    {"norterm", buildKit<CcharacterKit, initKitNorterm>},
    {"fersa", nullptr},
    {"ancie", nullptr},
    {"mold", nullptr},
    {"chan", nullptr},
    {"vase", nullptr},
    {"TRE", nullptr},
    {"explotia", nullptr},
    {"stillalive", buildKit<CcharacterKit, initKitStillalive>},
    {"loscod", nullptr},
    {"kZeridi", nullptr},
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
