/*
 * Checks the lists that own the battle objects: sweeping out the dead, killing a tree of parents
 * and children, emptying a list whose destructors spawn more, and handles that notice when their
 * object is gone. The test objects record their construction, destruction and last position in
 * globals, so the results can be read after the objects are freed. The fixture builds on the
 * shared object fixture, which makes its two member lists current for spawning, and clears those
 * records before each test.
 */
#include "battle/effects.h"
#include "battle/object_list.h"
#include "object_fixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

int g_constructed = 0;
int g_destroyed = 0;
// Keyed by name, so names must be unique within a test that reads it; a second object of the same
// name would overwrite the first.
std::map<std::string, std::pair<float, float>> g_finalPositions; // stored x, y at destruction
std::vector<std::string> g_destructionOrder;

class Named : public Clives {
public:
    // Inside the initializer the argument is the parameter and the target is the member, although
    // both are called name.
    explicit Named(std::string name) : name(std::move(name)) { ++g_constructed; }
    ~Named() override {
        ++g_destroyed;
        // These are the raw stored values. For a child they are absolute only if it was detached
        // before it was destroyed, which is what the sweep tests rely on.
        g_finalPositions[name] = {x, y};
        g_destructionOrder.push_back(name);
    }
    std::string name;
};

// Spawns `depth` further spawners into the effect list as it goes, like the
// bubbles that destructors leave behind.
class Spawner : public Clives {
public:
    explicit Spawner(int depth) : depth(depth) { ++g_constructed; }
    // Each destructor leaves one spawner of depth - 1 until depth is 0, so Spawner(2) accounts for
    // three objects in all. g_effectList must still be set while one with depth above 0 dies.
    ~Spawner() override {
        ++g_destroyed;
        if (depth > 0) {
            auto* next = new Spawner(depth - 1);
            next->dead = dead; // dead ones leave dead ones, live ones live ones
            spawnEffect(*g_effectList, next);
        }
    }
    int depth;
};

class ListTest : public ObjectTest {
protected:
    void SetUp() override {
        // Without the base SetUp no list would be current and add() could not spawn.
        ObjectTest::SetUp();
        g_constructed = g_destroyed = 0;
        g_finalPositions.clear();
        g_destructionOrder.clear();
    }
    // With a parent, x and y are an offset from it. The list owns the object, so the returned
    // pointer is valid only until the object is swept or cleared.
    Named* add(const char* name, float x, float y, Named* parent = nullptr) {
        Named* n = spawnObject(new Named(name));
        n->x = x;
        n->y = y;
        if (parent) {
            n->parent = parent;
            n->parentRelative = true;
        }
        return n;
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        // The cast is unchecked, so this may be called only while every entry is a Named.
        for (auto& e : objects) out.push_back(static_cast<Named*>(e.get())->name);
        return out;
    }
};

TEST_F(ListTest, SweepTakesNestedChildrenWithTheirParentInAbsolutePositions) {
    // The early child is listed before its parent.
    Named* early = add("early", 1, 1);
    Named* keep = add("keep", 10, 10);
    Named* parent = add("parent", 100, 200);
    Named* child = add("child", 5, -3, parent);
    add("sibling", -5, 3, parent);
    add("grandchild", 2, 2, child);
    add("keepChild", 1, 1, keep);
    early->parent = parent;
    early->parentRelative = true;

    // Entry 2 is the parent, after early and keep.
    CobjectHandle<Named> handle(*std::next(objects.begin(), 2));
    parent->dead = true;
    EXPECT_TRUE(handle.alive()); // dead but not swept yet
    EXPECT_EQ(handle.get(), parent);

    sweepDead(objects);
    EXPECT_FALSE(handle.alive());
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"keep", "keepChild"}));
    // The parent, its three children and the grandchild go, though only the parent was marked
    // dead.
    EXPECT_EQ(g_destroyed, 5);
    using P = std::pair<float, float>;
    EXPECT_EQ(g_finalPositions["parent"], P(100, 200));
    EXPECT_EQ(g_finalPositions["early"], P(101, 201));
    EXPECT_EQ(g_finalPositions["child"], P(105, 197));
    EXPECT_EQ(g_finalPositions["sibling"], P(95, 203));
    // The offsets add up along the chain: the child stands at (100 + 5, 200 - 3) = (105, 197), and
    // the grandchild at (105 + 2, 197 + 2).
    EXPECT_EQ(g_finalPositions["grandchild"], P(107, 199));
    // The live child of a live parent keeps its parent and offset.
    Named* kept = static_cast<Named*>(objects.back().get());
    EXPECT_EQ(kept->parent, keep);
    EXPECT_FLOAT_EQ(kept->getX(false), 11);
}

// The sweep detaches in the order of a walk that looks for each dead entry's
// children through the whole list, depth first, and detaches every dead
// entry again when the walk reaches it: children listed before their
// parents, a child dead from the start (its children wait for its own
// turn), two dead roots.
TEST_F(ListTest, SweepDetachesInTheOrderOfAWalkOfTheWholeList) {
    std::vector<std::string> detached;
    class Logged : public Named {
    public:
        Logged(std::string name, std::vector<std::string>* log) : Named(std::move(name)), log(log) {}
        // Logs before the base call, so an object detached twice appears twice.
        void detach() override {
            log->push_back(name);
            Named::detach();
        }
        std::vector<std::string>* log;
    };
    const struct {
        const char* name;
        int parent; // index, -1 none
        bool dead;
    } entries[] = {
        {"a", -1, true}, {"b", 2, false}, {"c", 0, false}, {"d", 0, false}, {"e", 1, false},
        {"f", -1, true}, {"g", 5, false}, {"h", 3, true},  {"i", 7, false}, {"j", 4, false},
        {"k", -1, false}, {"l", 10, false},
    };
    std::vector<Logged*> made;
    for (const auto& e : entries) {
        made.push_back(spawnObject(new Logged(e.name, &detached)));
        made.back()->dead = e.dead;
    }
    // Parents are linked in a second pass because an entry may name one listed later, as b names
    // c.
    for (std::size_t i = 0; i < made.size(); ++i)
        if (entries[i].parent >= 0) made[i]->parent = made[std::size_t(entries[i].parent)];
    sweepDead(objects);
    // Reaching a takes c, b, e, j and then d, but not h, which was dead already. The walk then
    // meets b, c, d and e again, now without children. After f with g, and g again, h takes i on
    // its own turn, and i and j come round once more.
    const char* order[] = {"a", "c", "b", "e", "j", "d", "b", "c", "d", "e",
                           "f", "g", "g", "h", "i", "i", "j"};
    EXPECT_EQ(detached, std::vector<std::string>(std::begin(order), std::end(order)));
    EXPECT_EQ(names(), (std::vector<std::string>{"k", "l"}));
}

TEST_F(ListTest, DeadObjectWithoutChildrenIsDetachedAndRemoved) {
    Named* other = add("other", 50, 50);
    Named* lone = add("lone", 5, 5, other);
    lone->dead = true;
    sweepDead(objects);
    EXPECT_EQ(names(), std::vector<std::string>{"other"});
    // The parent lives on, yet the position is absolute: 50 + 5 on both axes.
    EXPECT_EQ(g_finalPositions["lone"], (std::pair<float, float>(55, 55)));
}

TEST_F(ListTest, KillWithChildrenMarksTheWholeTree) {
    Named* root = add("root", 0, 0);
    Named* a = add("a", 1, 0, root);
    Named* b = add("b", 1, 0, a);
    Named* stranger = add("stranger", 0, 0);
    killWithChildren(root, objects);
    EXPECT_TRUE(root->dead && a->dead && b->dead);
    EXPECT_FALSE(stranger->dead);
    EXPECT_TRUE(isDead(objects.front()));
    EXPECT_FALSE(isDead(stranger));
    EXPECT_EQ(b->parent, nullptr);
    // Killing also detaches: the offsets 1 and 1 under a root at 0 become a stored x of 2.
    EXPECT_FLOAT_EQ(b->x, 2);
}

TEST_F(ListTest, SpawningDestructorsDuringSweepAndTeardownLeakNothing) {
    // Three dead spawners of depth 2 make 3 * 3 = 9 objects, all gone after a single sweep, since
    // each successor is dead too.
    for (int i = 0; i < 3; ++i) spawnEffect(new Spawner(2))->dead = true;
    spawnEffect(new Spawner(1));
    // The dead ones leave dead spawners behind, appended while the sweep
    // walks; the live one stays.
    sweepDead(effects);
    ASSERT_EQ(effects.size(), 1u); // the live one
    EXPECT_EQ(g_constructed - g_destroyed, 1);

    // Teardown: live spawners whose destructors append live ones.
    for (int i = 0; i < 4; ++i) spawnEffect(new Spawner(3));
    clearObjectList(effects);
    EXPECT_TRUE(effects.empty());
    // 9 from the dead ones, 2 from the live Spawner(1), and 4 * 4 from the spawners of depth 3.
    EXPECT_EQ(g_constructed, 3 * 3 + 2 + 4 * 4);
    EXPECT_EQ(g_destroyed, g_constructed);
}

TEST_F(ListTest, NewObjectsAppendedDuringAWalkAreWalkedToo) {
    class Breeder : public Clives {
    public:
        int children = 2;
        bool update() override {
            // The first breeder spawns one child in its single step, and that child is set to 0 so
            // that it spawns none; the walk therefore ends after 2.
            if (children-- > 0) spawnObject(new Breeder)->children = 0;
            return false;
        }
    };
    spawnObject(new Breeder);
    int stepped = 0;
    // A range-for reads end() only once, so appended entries are reached only if that iterator
    // stays valid while the list grows.
    for (auto& e : objects) {
        e->step();
        ++stepped;
    }
    EXPECT_EQ(stepped, 2);
    EXPECT_EQ(objects.size(), 2u);
}

TEST_F(ListTest, HandlesAndTargets) {
    auto handle = spawnObjectHandle(new Named("unit"));
    EXPECT_TRUE(handle.alive());
    EXPECT_EQ(handle->name, "unit");
    // A handle of the wrong type counts as not alive, although the object itself still exists.
    CobjectHandle<Spawner> wrongType(objects.back());
    EXPECT_FALSE(wrongType.alive());
    CobjectHandle<Named> copy = handle;
    // The targets are addresses of list entries, which mean nothing once the list is cleared, so
    // releaseMatchGlobals must empty them.
    g_targets.push_back(&objects.back());
    clearObjectList(objects);
    EXPECT_FALSE(copy.alive());
    releaseMatchGlobals();
    EXPECT_EQ(g_effectList, nullptr);
    EXPECT_EQ(g_currentObjectList, nullptr);
    EXPECT_TRUE(g_targets.empty());
}

TEST_F(ListTest, PracticeObjectsAreTouchedInOrder) {
    auto* a = spawnObject(new Probe({"attack"}));
    circle(a, 10, 10, 5);
    auto* p = new Probe;
    circle(p, 12, 10, 5);
    // The centres are 2 apart and the radii add up to 10, so the circles overlap and the handler
    // for the tag "attack" runs once.
    p->addHandler("attack", &Probe::record);
    g_practiceObjects.push_back(CobjectEntry(p));
    collideWithPracticeObjects(objects);
    EXPECT_EQ(p->calls.size(), 1u);
    // This list is global and not one of the fixture's two, so the test empties it itself.
    clearObjectList(g_practiceObjects);
}

using ListDeathTest = ListTest;

TEST_F(ListDeathTest, SpawningWithoutACurrentListIsCaught) {
    // The threadsafe style starts the test program anew for each death check, and the spawning
    // statement runs only in that child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    g_currentObjectList = nullptr;
    EXPECT_DEATH(spawnObject(new Named("stray")), "g_currentObjectList");
    g_effectList = nullptr;
    EXPECT_DEATH(spawnEffect(new CatLine(0, 0)), "g_effectList");
}

} // namespace
