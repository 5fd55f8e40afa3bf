#include "battle/bullet.h"
#include "battle/field.h"
#include "field_fixture.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {

// Logs every touch it makes under "drone" (cells, lifelines) and "q"/"o"
// (the other test objects) into a shared log.
struct Touch {
    Clives* by;
    Clives* other;
    bool operator==(const Touch&) const = default;
};
class Toucher : public Clives {
public:
    Toucher(std::vector<Touch>* log, std::initializer_list<std::string_view> t) : log_(log) {
        for (auto s : t) tags.push_back(s);
        addHandler("drone", &Toucher::note);
        addHandler("q", &Toucher::note);
        addHandler("o", &Toucher::note);
    }
    bool note(Clives* other) {
        log_->push_back({this, other});
        return false;
    }

private:
    std::vector<Touch>* log_;
};

template <class T>
T* place(Cfield& f, T* obj, float x, float y, float r) {
    f.objects.push_back(CobjectEntry(obj));
    circle(obj, x, y, r);
    return obj;
}

int touchesBy(const std::vector<Touch>& log, Clives* by) {
    return int(std::count_if(log.begin(), log.end(), [&](const Touch& t) { return t.by == by; }));
}

// A kit handler that makes a new object in the current list.
void spawnProbe(CcharacterKit&, const CattackEvent&) { spawnObject(new Probe({"spawned"})); }

// An object that makes another one in its first update.
class Spawner : public Clives {
public:
    bool update() override {
        if (age == 0) spawnObject(new Probe({"child"}));
        return false;
    }
};

TEST_F(FieldTest, InitSetsUpTheSideAndThePlan) {
    initFields(0, false);
    for (int i = 0; i < 2; ++i) {
        const Cfield& f = fields[i];
        EXPECT_EQ(f.side, i);
        EXPECT_FALSE(f.active);
        EXPECT_FALSE(f.lost());
        EXPECT_EQ(f.hp, 144);
        EXPECT_EQ(f.stock.side, i);
        EXPECT_EQ(f.stock.reserve, 3);
        EXPECT_EQ(f.lifeLine.player, i);
        ASSERT_NE(f.kit, nullptr);
        EXPECT_EQ(f.map.kit, f.kit.get());
        EXPECT_EQ(f.kit->side, i);
        EXPECT_EQ(f.map.cells[4][0].value, 9); // rules 0: walls
        // The computer player's defined start: idle, flags off, nothing listed.
        EXPECT_FALSE(f.cpuPlan.quietMove);
        EXPECT_FALSE(f.cpuPlan.commit);
        EXPECT_EQ(f.cpuPlan.counter, -2);
        EXPECT_EQ(f.cpuPlan.placementDelay, 9);
        EXPECT_EQ(f.cpuPlan.bestScore, 0);
        for (const auto& list : f.cpuPlan.candidates) EXPECT_TRUE(list.empty());
    }
}

TEST_F(FieldTest, InactiveFieldIgnoresCommandsButStepsItsMap) {
    initFields(0, false);
    Cfield& f = fields[0];
    f.command = 7;
    for (int i = 0; i < 40; ++i) f.update();
    EXPECT_EQ(f.stock.age, 0);
    EXPECT_EQ(f.map.cells[3][0].value, 9); // the walls fell one row
    f.active = true;
    f.update();
    EXPECT_EQ(f.stock.age, 1);
    EXPECT_EQ(f.stock.cursor, 2);
}

TEST_F(FieldTest, AcceptedDropDealsTheNextPairAndResetsThePlan) {
    initFields(1);
    Cfield& f = fields[0];
    clearMap(f.map, 0);
    f.cpuPlan.wait = 30;
    f.command = 6;
    int frame = 0;
    while (f.map.cells[0][1].value == 0 && frame < 40) {
        ++frame;
        f.update();
    }
    EXPECT_EQ(frame, 33);
    EXPECT_NE(f.map.cells[0][2].value, 0);
    EXPECT_EQ(f.stock.pair[0].offset, 32);
    EXPECT_EQ(f.cpuPlan.counter, -32);
}

TEST_F(FieldTest, RunCellsAddTenRefillFramesEach) {
    initFields(1, false);
    Cfield& f = fields[0];
    drawMap(f.map, 0, {"1* 1* 1* 2 . ."});
    for (int c = 0; c < 3; ++c) f.map.cells[0][c].removeCountdown = 1;
    f.stock.refillTimer = 0;
    f.update();
    EXPECT_EQ(f.map.cells[0][0].value, 0);
    EXPECT_EQ(f.stock.refillTimer, 30);
    EXPECT_EQ(f.map.clearedCount, 0);
}

TEST_F(FieldTest, KitObjectsAndTheirChildrenStepInTheFrameTheyAreMade) {
    initFields(1, false);
    Cfield& f = fields[1];
    f.kit->handlers[0] = spawnProbe;
    CattackEvent e;
    e.delay = 0;
    e.handlerIndex = 0;
    f.kit->events.push_back(e);
    place(f, new Spawner, 96, 300, 4);
    f.update();
    ASSERT_EQ(f.objects.size(), 3u);
    EXPECT_EQ(g_currentObjectList, &f.objects);
    EXPECT_EQ(g_currentSide, -1);
    for (auto& obj : f.objects) EXPECT_EQ(obj->age, 1);
    EXPECT_TRUE(f.objects.back()->hasTag("child")); // spawned during the walk, appended
}

TEST_F(FieldTest, CollectTargetsTakesTargetableEntriesInOrder) {
    initFields(1, false);
    Cfield& f = fields[1];
    g_currentSide = -1;
    place(f, new Cdrone, 10, 10, 4);
    place(f, new Probe, 20, 20, 4);
    place(f, new Cdrone, 30, 30, 4);
    f.collectTargets();
    ASSERT_EQ(g_targets.size(), 2u);
    EXPECT_EQ(g_targets[0], &f.objects.front());
    EXPECT_EQ(g_targets[1], &f.objects.back());
}

TEST_F(FieldTest, TargetsAreEmptyAfterTheSweep) {
    initFields(1, false);
    g_currentSide = 1;
    Cdrone* doomed = place(fields[0], new Cdrone, 96, 700, 4);
    place(fields[0], new Cdrone, 40, 700, 4);
    doomed->dead = true; // swept at the end of this step
    stepWorld();
    EXPECT_EQ(fields[0].objects.size(), 1u);
    // Collected for field 1's step, they pointed into field 0's list.
    EXPECT_TRUE(g_targets.empty());
}

// Which buckets of field 0 an object lands in; field 1 never fills them.
TEST_F(FieldTest, BucketRangesTruncateTowardZeroAtTheArenaEdges) {
    struct Case {
        float x, y, r;
        std::set<std::pair<int, int>> buckets; // (row, column)
    };
    const Case cases[] = {
        {16, 752, 4, {{0, 0}}},
        {16, 800, 4, {{0, 0}}},       // beyond the own edge: row 0 only
        {-10, 600, 4, {{5, 0}}},      // left of the arena: still column 0
        {100, 384, 20, {{11, 2}, {11, 3}, {12, 2}, {12, 3}}},
        {100, -100, 4, {}},           // beyond the far edge
        {200, 600, 4, {}},            // right of the arena
        {186, 20, 4, {{23, 5}}},
    };
    initFields(1, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        for (int side = 0; side < 2; ++side) {
            Cfield& f = fields[side];
            clearObjectList(f.objects);
            Probe* p = place(f, new Probe, c.x, c.y, c.r);
            f.fillBuckets();
            std::set<std::pair<int, int>> got;
            for (int r = 0; r < 24; ++r)
                for (int col = 0; col < 6; ++col)
                    for (Clives* q : f.buckets[r][col]) {
                        EXPECT_EQ(q, p);
                        got.insert({r, col});
                    }
            const std::set<std::pair<int, int>> expected = side == 0 ? c.buckets : std::set<std::pair<int, int>>{};
            EXPECT_EQ(got, expected);
        }
    }
}

TEST_F(FieldTest, BoundingBoxGrowsWithHalfSizesAndPivot) {
    Probe p;
    circle(&p, 50.7f, 60.2f, 3);
    p.halfWidth = 4;
    p.halfHeight = 2;
    p.pivotX = -0.5f;
    const Cfield::Cbox b = Cfield::boundingBox(p);
    // e = int(6 x 1.5) = 9
    EXPECT_EQ(b.x1, int(50.7f - 9 - 3));
    EXPECT_EQ(b.y1, int(60.2f - 9 - 3));
    EXPECT_EQ(b.x2, int(50.7f + 9 + 3));
    EXPECT_EQ(b.y2, int(60.2f + 9 + 3));
}

TEST_F(FieldTest, ObjectSpanningBucketsTouchesEachObjectOnce) {
    initFields(1, false);
    clearMap(fields[0].map, 0);
    std::vector<Touch> log;
    auto* q = place(fields[0], new Toucher(&log, {"q"}), 96, 400, 40);
    auto* o = place(fields[1], new Toucher(&log, {"o"}), 96, 400, 20);
    fields[0].fillBuckets();
    ASSERT_EQ(fields[0].buckets[11][2].size(), 1u);
    ASSERT_EQ(fields[0].buckets[11][3].size(), 1u);
    fields[0].collideIncoming(fields[1]);
    EXPECT_EQ(touchesBy(log, q), 1);
    EXPECT_EQ(touchesBy(log, o), 1);
}

// Wide, long, turned and off-pivot boxes spanning many buckets, some lying
// in the same buckets, one a copy of another (so sharing its serial), and
// cells on both maps: both contact passes make the contacts that the pass
// made when it searched its tested serials one by one, in the same order.
// The digest was taken from that pass on this scene; any contact gained,
// lost or moved changes it.
TEST_F(FieldTest, WideObjectsMakeTheSameContactsInTheSameOrder) {
    initFields(1, false); // both maps dealt their first rows
    std::vector<Touch> log;
    std::vector<Clives*> named; // by the order they are made
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(n));
    };
    auto wide = [&](int side, const char* tag) {
        auto* t = place(fields[side], new Toucher(&log, {tag}), float(next(193)), float(next(769)), float(next(9)));
        t->halfWidth = float(next(97));
        t->halfHeight = float(next(4) == 0 ? next(160) : next(24));
        t->angle = float(next(7)) * 0.5f;
        t->pivotX = float(next(3) - 1) * 0.5f;
        t->pivotY = float(next(3) - 1) * 0.5f;
        named.push_back(t);
        return t;
    };
    for (int i = 0; i < 40; ++i) wide(0, "q");
    for (int i = 0; i < 25; ++i) wide(1, "o");
    Clives* source = named[3];
    auto* copy = new Toucher(*static_cast<Toucher*>(source));
    copy->x += copy->x < 96 ? 24 : -24;
    fields[0].objects.push_back(CobjectEntry(copy));
    named.push_back(copy);
    fields[0].fillBuckets();
    int spans = 0, shared = 0; // bucket entries; buckets holding the source and its copy
    for (auto& row : fields[0].buckets)
        for (auto& bucket : row) {
            spans += int(bucket.size());
            shared += std::count(bucket.begin(), bucket.end(), source) && std::count(bucket.begin(), bucket.end(), copy);
        }
    ASSERT_GT(spans, 400); // many entries per object
    ASSERT_GT(shared, 0);

    fields[0].collideIncoming(fields[1]);
    fields[1].collideIncoming(fields[0]);

    // Objects by their order, cells by side, row and column, lifelines by side.
    auto label = [&](const Clives* p) -> std::string {
        for (std::size_t i = 0; i < named.size(); ++i)
            if (named[i] == p) return "#" + std::to_string(i);
        for (int side = 0; side < 2; ++side) {
            if (p == &fields[side].lifeLine) return "line" + std::to_string(side);
            for (int r = 0; r < ChexMap::kRows; ++r)
                for (int c = 0; c < ChexMap::kColumns; ++c)
                    if (p == &fields[side].map.cells[r][c])
                        return "cell" + std::to_string(side) + "." + std::to_string(r) + "." + std::to_string(c);
        }
        return "?";
    };
    uint64_t digest = 0xcbf29ce484222325ull;
    for (const Touch& t : log)
        for (char ch : label(t.by) + ">" + label(t.other) + ";") digest = (digest ^ uint8_t(ch)) * 0x100000001b3ull;
    EXPECT_GT(log.size(), 150u);
    EXPECT_EQ(digest, 0xbba73a578302067eull) << log.size() << " contacts";
}

// The contact pass reaches one row further from the hit field's edge than
// the object's box, in each field's own orientation.
TEST_F(FieldTest, ContactRowsReachOneRowFurther) {
    struct Case {
        int hitSide;
        int rowBefore, firstRow, extraRow, rowAfter; // by the object's box: firstRow .. extraRow - 1
    };
    // y 500, radius 4: for field 0 rows 8 (+ 9), for field 1 rows 15 (+ 16).
    for (Case c : {Case{0, 7, 8, 9, 10}, Case{1, 14, 15, 16, 17}}) {
        SCOPED_TRACE(c.hitSide);
        initFields(1, false);
        Cfield& hit = fields[c.hitSide];
        Cfield& from = fields[1 - c.hitSide];
        clearMap(hit.map, c.hitSide);
        std::vector<Touch> log;
        auto* o = place(from, new Toucher(&log, {"o"}), 96, 500, 4);
        std::vector<Toucher*> qs;
        for (int row : {c.rowBefore, c.firstRow, c.extraRow, c.rowAfter}) {
            // Every one overlaps o; only the bucket it is listed in differs.
            auto* q = new Toucher(&log, {"q"});
            hit.objects.push_back(CobjectEntry(q));
            circle(q, 96, 500, 4);
            hit.buckets[row][2].push_back(q);
            qs.push_back(q);
        }
        hit.collideIncoming(from);
        EXPECT_EQ(touchesBy(log, qs[0]), 0);
        EXPECT_EQ(touchesBy(log, qs[1]), 1);
        EXPECT_EQ(touchesBy(log, qs[2]), 1);
        EXPECT_EQ(touchesBy(log, qs[3]), 0);
        EXPECT_EQ(touchesBy(log, o), 2);
        for (auto& row : hit.buckets)
            for (auto& bucket : row) bucket.clear();
        clearObjectList(hit.objects);
        clearObjectList(from.objects);
    }
}

TEST_F(FieldTest, LifelineIsTestedAfterTheCellsOfEveryObject) {
    initFields(1, false);
    Cfield& hit = fields[1];
    clearMap(hit.map, 1);
    hit.map.cells[0][0].value = 3; // centre (176, 16)
    std::vector<Touch> log;
    auto* o1 = place(fields[0], new Toucher(&log, {"o"}), 176, 6, 10);
    auto* o2 = place(fields[0], new Toucher(&log, {"o"}), 170, 6, 10);
    hit.collideIncoming(fields[0]);
    Chex* cell = &hit.map.cells[0][0];
    ClifeLine* line = &hit.lifeLine;
    EXPECT_EQ(log, (std::vector<Touch>{{o1, cell}, {o2, cell}, {o1, line}, {o2, line}}));
}

TEST_F(FieldTest, BulletKilledInTheFirstPassStillMeetsCellsInTheSecond) {
    initFields(1, false);
    clearMap(fields[0].map, 0);
    clearMap(fields[1].map, 1);
    Chex& cell = fields[1].map.cells[0][0]; // centre (176, 16)
    cell.value = 3;
    g_currentSide = 1;
    auto* bullet = place(fields[0], new Cbullet(1), 176, 16, 4);
    bullet->power = 2;
    place(fields[1], new Probe({"drone"}), 176, 16, 4);
    fields[0].fillBuckets();
    fields[0].collideIncoming(fields[1]);
    EXPECT_TRUE(bullet->dead);
    EXPECT_EQ(cell.hp, 6);
    fields[1].collideIncoming(fields[0]);
    EXPECT_EQ(cell.hp, 4);
}

TEST_F(FieldTest, CollideListWithStopsWhenTheListEmpties) {
    // An object whose touch empties the list it is in.
    class Clearer : public Clives {
    public:
        explicit Clearer(CobjectList* list) : list_(list) {
            tags.push_back("c");
            addHandler("t", &Clearer::clear);
        }
        bool clear(Clives*) {
            list_->clear();
            return false;
        }
        CobjectList* list_;
    };
    CobjectList list;
    list.push_back(CobjectEntry(circle(new Clearer(&list), 10, 10, 4)));
    list.push_back(CobjectEntry(circle(new Clearer(&list), 10, 10, 4)));
    Probe target({"t"});
    circle(&target, 10, 10, 4);
    collideListWith(list, &target);
    EXPECT_TRUE(list.empty());
}

TEST_F(FieldTest, ObjectsGoBeforeTheKit) {
    // Reads the field's kit and lifeline from its destructor.
    class Watcher : public Clives {
    public:
        Watcher(Cfield* f, bool* kitAlive) : f_(f), kitAlive_(kitAlive) {}
        ~Watcher() override { *kitAlive_ = f_->kit != nullptr && f_->kit->cells == &f_->map.cells[0][0]; }
        Cfield* f_;
        bool* kitAlive_;
    };
    bool kitAlive = false;
    auto* f = new Cfield;
    f->init(0, 1, "");
    f->objects.push_back(CobjectEntry(new Watcher(f, &kitAlive)));
    delete f;
    EXPECT_TRUE(kitAlive);
}

TEST_F(FieldTest, DrawingChangesNothingOfPlay) {
    auto& device = g_graphics.useRecordingDevice(true);
    initFields(0);
    for (int i = 0; i < 60; ++i) {
        fields[0].command = 5 + i % 5;
        stepWorld();
    }
    auto snapshot = [](Cfield& f) {
        std::vector<int> s{f.stock.cursor, f.stock.reserve, f.stock.swapAnimation, int(f.lifeLine.tags.size())};
        for (const Chex& c : f.stock.preview) s.push_back(c.side);
        for (auto& row : f.map.cells)
            for (const Chex& c : row) s.insert(s.end(), {c.value, c.offset, c.side, c.age});
        return s;
    };
    const auto before = snapshot(fields[1]);
    const int index = g_random.index();
    g_graphics.draw.selectRenderTarget("field", false);
    device.forget();
    fields[1].drawField(-1, 0);
    fields[1].drawField(25, 30);
    EXPECT_EQ(snapshot(fields[1]), before);
    EXPECT_EQ(g_random.index(), index);
    EXPECT_FALSE(device.draws.empty());
}

TEST_F(FieldTest, BackdropFadesInAndOutOver40Frames) {
    auto& device = g_graphics.useRecordingDevice(true);
    initFields(1);
    Cfield& f = fields[0];
    g_unitPresent[0] = 1;
    g_unitColours[0][0] = 0x102030;
    g_unitColours[0][1] = 0x204060;
    for (int i = 0; i < 39; ++i) f.drawOverdriveBackdrop();
    EXPECT_EQ(f.backdropAlpha, 234);
    device.forget();
    f.drawOverdriveBackdrop();
    EXPECT_EQ(f.backdropAlpha, 240);
    f.drawOverdriveBackdrop();
    EXPECT_EQ(f.backdropAlpha, 240);
    // The swirl: 25 pairs of vertices, the centre in colour 0 x 3 / 2.
    bool strip = false;
    for (const auto& d : device.draws)
        if (d.vertices.size() == 50) {
            strip = true;
            EXPECT_EQ(d.vertices[0].colour, (240u << 24) + 0x102030u * 3 / 2);
            EXPECT_EQ(d.vertices[1].colour, (240u << 24) + 0x204060u * 3 / 2);
            EXPECT_EQ(d.vertices[3].colour, (240u << 24) + 0x204060u * 3 / 2 / 2);
        }
    EXPECT_TRUE(strip);
    g_unitPresent[0] = 0;
    for (int i = 0; i < 40; ++i) f.drawOverdriveBackdrop();
    EXPECT_EQ(f.backdropAlpha, 0);
    device.forget();
    f.drawOverdriveBackdrop();
    EXPECT_TRUE(device.draws.empty());
}

} // namespace

namespace {

// Two computer players against each other: pairs drop, runs clear, the
// default attacks cross the arena and take life from the lifelines.
TEST_F(FieldTest, TwoComputerFieldsPlayAMatchHeadless) {
    g_random.seed(2024);
    initFields(0);
    CplayerInput inputs[2] = {{0, 20, &fields[0], 2}, {1, 18, &fields[1], 2}};
    int drops[2] = {0, 0};
    int crossed = 0; // field 0 objects seen in player 1's half
    for (int frame = 0; frame < 2400 && !fields[0].lost() && !fields[1].lost(); ++frame) {
        bool ready[2];
        for (int i = 0; i < 2; ++i) {
            fields[i].command = inputs[i].readCommand();
            const Chex& held = fields[i].stock.pair[0];
            ready[i] = commandDrops(fields[i].command) && held.offset == 0 && held.value != 0;
        }
        stepWorld();
        for (int i = 0; i < 2; ++i) {
            // An accepted drop deals the next pair (sliding in) or empties the hand.
            const Chex& held = fields[i].stock.pair[0];
            drops[i] += ready[i] && (held.offset != 0 || held.value == 0);
        }
        for (auto& obj : fields[0].objects) crossed += obj->getY(false) < 384;
    }
    EXPECT_GT(drops[0], 5);
    EXPECT_GT(drops[1], 5);
    EXPECT_GT(crossed, 0);
    EXPECT_LT(fields[0].lifeLine.hp + fields[1].lifeLine.hp, 288);
}

} // namespace
