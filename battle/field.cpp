#include "battle/field.h"

#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/cpu_player.h"
#include "battle/drone.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/vertex_list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

Cfield::Cfield() {
    resetCpuPlanForMatch(cpuPlan);
    hp = 144;
}

Cfield::~Cfield() {
    // The objects refer to the kit, the cells and the lifeline: they go first.
    clearObjectList(objects);
    map.kit = nullptr;
    kit.reset();
}

void Cfield::init(int newSide, int rules, const std::string& characterId) {
    active = false;
    clearObjectList(objects); // a field used before keeps nothing of it
    map.kit = nullptr;
    kit = makeCharacterKit(characterId);
    if (const CcharacterRecord* record = findCharacter(characterId)) kit->instrument = record->instrument;
    kit->side = uint8_t(newSide);
    side = uint8_t(newSide == 0 ? 0 : 1);
    g_unitPresent[side] = 0;
    // A unit of an earlier match must not colour this one (nor its state hash).
    g_unitColours[side][0] = g_unitColours[side][1] = 0;
    stock.side = side;
    stock.reset(rules);
    lifeLine.init(side);
    dead = false;
    hp = 144;
    map.kit = kit.get();
    map.init(side, rules);
    command = 0;
    backdropAlpha = 0;
    resetCpuPlanForMatch(cpuPlan);
    for (auto& row : buckets)
        for (auto& bucket : row) bucket.clear();
}

void Cfield::stepStock() {
    int dropColumn = -1;
    stock.applyCommand(dropColumn, command);
    if (dropColumn != -1 && map.insertPair(dropColumn, stock.pair)) {
        stock.nextPair(true);
        cpuPlan.reset();
    }
}

bool Cfield::update() {
    if (active) stepStock();
    map.scanMatches();
    map.settle();
    stock.refillTimer += 10 * map.clearedCount;
    map.clearedCount = 0;
    lifeLine.step();
    dead = lifeLine.dead;
    g_currentObjectList = &objects;
    g_currentSide = side == 0 ? 1 : -1;
    if (kit) kit->dispatchEvents();
    // Objects made while the list is walked are appended and step in this walk.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        Clives* obj = it->get();
        if (obj) obj->step();
    }
    fillBuckets();
    return false;
}

void Cfield::collectTargets() {
    g_targets.clear();
    for (CobjectEntry& entry : objects)
        if (entry && entry->isTarget()) g_targets.push_back(&entry);
}

Cfield::Cbox Cfield::boundingBox(const Cmatter& obj) {
    const int e = int((obj.halfWidth + obj.halfHeight) * (std::max(std::fabs(obj.pivotX), std::fabs(obj.pivotY)) + 1));
    const float x = obj.getX(false), y = obj.getY(false);
    return Cbox{int(x - float(e) - obj.radius), int(y - float(e) - obj.radius), int(x + float(e) + obj.radius),
                int(y + float(e) + obj.radius)};
}

void Cfield::fillBuckets() {
    for (auto& row : buckets)
        for (auto& bucket : row) bucket.clear();
    if (side != 0) return;
    for (CobjectEntry& entry : objects) {
        Clives* obj = entry.get();
        if (!obj) continue;
        const Cbox b = boundingBox(*obj);
        const int r0 = std::max(0, (768 - b.y2) / kBucketSize), r1 = std::min(kBucketRows - 1, (768 - b.y1) / kBucketSize);
        const int c0 = std::max(0, b.x1 / kBucketSize), c1 = std::min(kBucketColumns - 1, b.x2 / kBucketSize);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) buckets[r][c].push_back(obj);
    }
}

namespace {

// A set of serials that answers membership in constant time and empties in
// constant time: an object whose box spans many buckets meets the same
// objects in each of them, and a search per bucket entry would make the
// contact pass quadratic in its size. Slots are open-addressed; a slot holds
// a member only while it carries the current stamp.
class CserialSet {
public:
    void clear() {
        count_ = 0;
        if (++stamp_ != 0) return;
        for (Slot& s : slots_) s.stamp = 0; // the stamp wrapped: no old slot may pass for current
        stamp_ = 1;
    }
    // Adds the serial; false when it was a member already.
    bool insert(int serial) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = slotOf(serial);; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) {
                s = Slot{serial, stamp_};
                ++count_;
                return true;
            }
            if (s.serial == serial) return false;
        }
    }

private:
    struct Slot {
        int serial = 0;
        uint32_t stamp = 0;
    };

    std::size_t slotOf(int serial) const {
        return std::size_t((uint32_t(serial) * 2654435761u) >> 8) & (slots_.size() - 1);
    }
    void grow() {
        std::vector<Slot> old(std::max<std::size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        const uint32_t live = stamp_;
        count_ = 0;
        stamp_ = 1;
        for (const Slot& s : old)
            if (s.stamp == live) insert(s.serial);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
    uint32_t stamp_ = 1;
};

} // namespace

void Cfield::collideIncoming(Cfield& other) {
    thread_local CserialSet seen; // serials of this field's objects already tested against O
    for (auto it = other.objects.begin(); it != other.objects.end(); ++it) {
        const CobjectEntry hold = *it; // a handler must not destroy O under us
        Clives* o = hold.get();
        if (!o) continue;
        const Cbox b = boundingBox(*o);
        int r0, r1, c0, c1;
        if (side == 0) {
            r0 = std::max(0, (768 - b.y2) / kBucketSize);
            r1 = std::min(kBucketRows - 1, (768 - b.y1) / kBucketSize + 1);
            c0 = std::max(0, b.x1 / kBucketSize);
            c1 = std::min(kBucketColumns - 1, b.x2 / kBucketSize);
        } else {
            r0 = std::max(0, b.y1 / kBucketSize);
            r1 = std::min(kBucketRows - 1, b.y2 / kBucketSize + 1);
            c0 = std::max(0, (192 - b.x2) / kBucketSize);
            c1 = std::min(kBucketColumns - 1, (192 - b.x1) / kBucketSize);
        }
        seen.clear();
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                for (Clives* q : buckets[r][c])
                    if (seen.insert(q->serial)) contactPair(o, q); // the overlap test, then the contact
                if (r < ChexMap::kRows) {
                    Chex& cell = map.cells[r][c];
                    if (cell.value != 0) contactPair(o, &cell);
                }
            }
    }
    collideListWith(other.objects, &lifeLine);
}

void collideListWith(CobjectList& list, Clives* object) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        const CobjectEntry hold = *it;
        if (hold) contactPair(hold.get(), object);
        if (list.empty()) break;
    }
}

void Cfield::endWorldStep() { lifeLine.dropTagsIfDead(); }

void stepFields(Cfield& field0, Cfield& field1, CobjectList& effects) {
    Cfield* const fields[2] = {&field0, &field1};
    for (int i = 0; i < 2; ++i) {
        fields[1 - i]->collectTargets();
        fields[i]->step();
    }
    // A list iterator survives appends: effects made here step in this frame.
    for (auto it = effects.begin(); it != effects.end(); ++it)
        if (*it) (*it)->step();
    field0.collideIncoming(field1);
    field1.collideIncoming(field0);
    sweepDead(effects);
    sweepDead(field0.objects);
    sweepDead(field1.objects);
    // It points into field 0's list, whose swept entries are gone: later
    // readers (practice, a pause) must find it empty, never dangling.
    g_targets.clear();
    field0.endWorldStep();
    field1.endWorldStep();
}

// ---------------------------------------------------------------------------
// Drawing

void Cfield::drawField(int backgroundFrame, int slide) {
    CdrawContext& draw = g_graphics.draw;
    constexpr float kPi = 3.14159265358979f;
    if (backgroundFrame != -1) {
        const int f = backgroundFrame;
        char name[16];
        std::snprintf(name, sizeof name, "back%d", (f / 12) % 8);
        const int srcX = (f % 3) * 648 + (side == 0 ? 32 : 352);
        const int srcY = ((f % 12) / 3) * 488 + 24 + (side == 0 ? slide : 0);
        if (side == 0)
            draw.drawSprite(112, 432, 256, 432 - slide, 0xFF808080u, srcX, srcY, 1, 1, 0.5f, 0.5f, 0, 0, name);
        else
            draw.drawSprite(112, -slide, 256, 432, 0xFF808080u, srcX, srcY, 1, 1, 0.5f, 0.5f, kPi, 0, name);
    } else if (side == 0) {
        draw.drawSprite(112, 432, 256, 432, 0xFF808080u, -616, 24, 1, 1, 0.5f, 0.5f, 0, 0, g_stagePicturePath);
    } else {
        draw.drawSprite(112, 0, 256, 432, 0xFF808080u, -296, 24, 1, 1, 0.5f, 0.5f, kPi, 0, g_stagePicturePath);
    }
    if (backdropAlpha > 0)
        draw.drawSprite(0, side == 0 ? 432 : 0, 480, 432, 0xFFFFFFFFu, 272, 296, 1, 1, 0.5f, 0.5f, 0, 0,
                        overdriveTargetName(side));
    stock.render();
    map.draw();
}

void Cfield::drawOverdriveBackdrop() {
    // The fade is appearance only (nothing of play reads it), so it moves
    // with the drawn frames, also while the world stands still.
    if (g_unitPresent[side]) {
        if (backdropAlpha < 236) backdropAlpha += 6;
    } else if (backdropAlpha > 0) {
        backdropAlpha -= 6;
    }
    if (backdropAlpha <= 0) return;

    const uint32_t c0 = uint32_t(g_unitColours[side][0]) * 3u / 2u;
    const uint32_t c1 = uint32_t(g_unitColours[side][1]) * 3u / 2u;
    const uint32_t alpha = uint32_t(backdropAlpha) << 24;

    CdrawContext& draw = g_graphics.draw;
    draw.selectRenderTarget(overdriveTargetName(side), true, 0xFF000000u);
    const float t = float(age);
    g_vertexList.clear();
    for (int k = 0; k < 25; ++k) {
        g_vertexList.push_back(CscreenVertex{512, 512, 0, 1, alpha + c0, 1 + t * 0.0025f, 1 + t * 0.01f});
        const float a = (t + 15.0f * float(k)) * 3.14159265358979f / 180.0f;
        const uint32_t rim = alpha + (k % 2 != 0 ? c1 / 2 : c1);
        const float u = (k % 2 == 0 ? 1.5f : 0.5f) + t * 0.0025f;
        g_vertexList.push_back(
            CscreenVertex{512 + 300 * std::cos(a), 512 + 300 * std::sin(a), 0, 1, rim, u, t * 0.01f});
    }
    draw.flushVertices(kTriangleStrip, "paper++.bmp");
}
