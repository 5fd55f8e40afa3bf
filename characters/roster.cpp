// The table from character id to kit set-up.
#include "battle/character_kit.h"
#include "characters/explotia.h"
#include "characters/lycorita.h"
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
    {"lycorita", buildKit<ClycoritaKit, initKitLycorita>},
    {"norterm", nullptr},
    {"fersa", nullptr},
    {"ancie", nullptr},
    {"mold", nullptr},
    {"chan", nullptr},
    {"vase", nullptr},
    {"TRE", nullptr},
    {"explotia", buildKit<CexplotiaKit, initKitExplotia>},
    {"stillalive", nullptr},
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
