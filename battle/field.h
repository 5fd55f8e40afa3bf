#pragma once
// One player's side of the arena: the hex map, the stock, the lifeline, the
// character kit, the list of the player's attack objects and unit, the
// computer player's plan and the collision buckets; and stepFields, the
// match's world step over both fields.
#include "battle/character_kit.h"
#include "battle/cpu_plan.h"
#include "battle/hex_map.h"
#include "battle/life_line.h"
#include "battle/object_list.h"
#include "battle/stock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Cfield : public Clives {
public:
    static constexpr int kBucketRows = 24;
    static constexpr int kBucketColumns = 6;
    static constexpr int kBucketSize = 32;

    Cfield();
    // Empties the object list before the kit goes, so no object outlives
    // the kit, cells or lifeline it refers to.
    ~Cfield() override;
    Cfield(const Cfield&) = delete;
    Cfield& operator=(const Cfield&) = delete;

    // Start of a match: side 0 or 1, the match's rules value, the character.
    // The handicap is the match's g_handicapFactor.
    void init(int side, int rules, const std::string& characterId);

    // One frame (through step): stock, map, lifeline, kit, objects, buckets.
    bool update() override;
    void draw() override {} // the match calls drawField
    void stepStock();

    // g_targets = this field's targetable entries, in list order.
    void collectTargets();
    // Rebuilds the buckets from this field's objects (field 0 only).
    void fillBuckets();
    // The other field's objects against this field's objects (through the
    // buckets), cells and lifeline.
    void collideIncoming(Cfield& other);
    // End of the match's world step, after the contact passes and the sweep.
    void endWorldStep();

    // Into the selected "field" target: the background tile of this half
    // (backgroundFrame -1: the still picture), the overdrive backdrop drawn
    // before, the stock's pair and the map.
    void drawField(int backgroundFrame, int slide);
    // The swirl behind the field while the opponent's unit stands on this
    // half, into this side's backdrop target (left selected), before the
    // frame's "field" drawing. Its fade is kept by the drawing alone.
    void drawOverdriveBackdrop();

    // The computer player (thinking parameters of the levels table).
    int thinkCpu(int mode, int depth, int wait, int threshold, bool smart);
    int searchCpuMove();
    int chooseFallbackMove(); // always a drop

    bool lost() const { return dead; }

    // The bounding box an object presents to the buckets and contact pass.
    struct Cbox {
        int x1, y1, x2, y2;
    };
    static Cbox boundingBox(const Cmatter& obj);

    CcpuPlan cpuPlan;
    ChexMap map;
    std::vector<Clives*> buckets[kBucketRows][kBucketColumns];
    ClifeLine lifeLine;
    Cstock stock;
    uint8_t side = 0;
    std::unique_ptr<CcharacterKit> kit;
    CobjectList objects;
    int command = kIdleFieldCommand;
    int backdropAlpha = 0;
    bool active = false;
};

// Every object of the list against one object, by the contact of a pair;
// stops early when the list becomes empty.
void collideListWith(CobjectList& list, Clives* object);

// One frame of the match's world, the only copy of its order: for field 0
// then field 1, the other field's collectTargets, then this field's step
// (update); then the effects; then field 0's collideIncoming(field 1) and
// field 1's collideIncoming(field 0); then the sweep of dead objects; then
// each field's endWorldStep.
void stepFields(Cfield& field0, Cfield& field1, CobjectList& effects);
