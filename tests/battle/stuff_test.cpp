/*
 * Pins down two layers of battle objects. The first tests cover Cmatter: stepping, serial numbers,
 * positions relative to a parent, copying, and the overlap test on circles and turned boxes. The
 * rest cover contacts between Clives objects, mostly through Probe: contactPair checks the overlap
 * and gives each side the other's tags before either reacts, and touch runs the handlers
 * registered for those tags. A memory of serials and ages in each receiver limits repeat hits.
 * Serials come from the global g_serialCounter, so a test that resets it must move it forward
 * again.
 */
#include "battle/lives.h"
#include "object_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Finishes at its `finishAt`-th update.
class Counter : public Cmatter {
public:
    int updates = 0;
    int finishAt = 1000;
    bool update() override { return ++updates >= finishAt; }
};

TEST(Stuff, StepAgesMovesAndFinishesWithoutMoving) {
    Counter c;
    c.vx = 2;
    c.vy = -1;
    // The fourth update returns true, so step marks the object dead and skips both ageing and
    // moving: x stays at 3 * 2 = 6.
    c.finishAt = 4;
    for (int i = 0; i < 3; ++i) c.step();
    EXPECT_EQ(c.age, 3);
    EXPECT_FALSE(c.dead);
    EXPECT_FLOAT_EQ(c.x, 6);
    EXPECT_FLOAT_EQ(c.y, -3);
    c.step();
    EXPECT_TRUE(c.dead);
    EXPECT_EQ(c.age, 3);
    EXPECT_FLOAT_EQ(c.x, 6);
    EXPECT_FLOAT_EQ(c.y, -3);
}

TEST(Stuff, SerialsCountFromOneAndCopiesKeepThem) {
    int saved = g_serialCounter;
    g_serialCounter = 0;
    Cmatter first;
    Cmatter second;
    Cmatter copy(second);
    EXPECT_EQ(first.serial, 1);
    EXPECT_EQ(second.serial, 2);
    EXPECT_EQ(copy.serial, 2);
    // Two serials were used here and the copy took none; moving past the saved value keeps later
    // objects from repeating a number handed out earlier.
    g_serialCounter = saved + 2;
}

TEST(Stuff, ParentRelativePositionAndDetach) {
    Cmatter parent, child;
    parent.x = 100;
    parent.y = 200;
    child.parent = &parent;
    child.parentRelative = true;
    child.x = 5;
    child.y = -3;
    // false asks for the absolute place, 100 + 5, and true for the raw offset.
    EXPECT_FLOAT_EQ(child.getX(false), 105);
    EXPECT_FLOAT_EQ(child.getY(false), 197);
    EXPECT_FLOAT_EQ(child.getX(true), 5);
    EXPECT_FLOAT_EQ(child.getY(true), -3);
    // Detaching folds the parent's place into x and y, so the object does not jump when the
    // pointer is cleared.
    child.detach();
    EXPECT_EQ(child.parent, nullptr);
    EXPECT_FLOAT_EQ(child.x, 105);
    EXPECT_FLOAT_EQ(child.y, 197);
    EXPECT_FLOAT_EQ(child.getX(false), 105);
}

TEST(Stuff, CopyOfAChildStoresItsAbsolutePositionAndNoParent) {
    Cmatter grand, parent, child;
    grand.x = 10;
    parent.parent = &grand;
    parent.parentRelative = true;
    parent.x = 90;
    parent.y = 200;
    child.parent = &parent;
    child.parentRelative = true;
    child.x = 5;
    child.y = -3;
    // The chain adds up through both ancestors: 10 + 90 + 5 = 105 and 0 + 200 - 3 = 197. The copy
    // stores these sums, so it does not depend on how long the parent lives.
    Cmatter copy(child);
    Cmatter assigned;
    assigned = child;
    for (const Cmatter* m : {&copy, &assigned}) {
        EXPECT_EQ(m->parent, nullptr);
        EXPECT_FLOAT_EQ(m->getX(false), 105);
        EXPECT_FLOAT_EQ(m->getY(false), 197);
    }
    // An absolute object copies its position unchanged.
    Cmatter plain;
    plain.x = 7;
    plain.parentRelative = true;
    Cmatter plainCopy(plain);
    EXPECT_FLOAT_EQ(plainCopy.x, 7);
}

struct HitCase {
    const char* name;
    std::function<void(Cmatter&, Cmatter&, Cmatter&)> setUp; // a, b, and a spare parent
    bool overlap;
};

class HitTestTable : public ::testing::TestWithParam<HitCase> {};

// Overlap must not depend on which object asks, so each case is checked in both directions.
TEST_P(HitTestTable, BothWaysRound) {
    Cmatter a, b, parent;
    GetParam().setUp(a, b, parent);
    EXPECT_EQ(a.hitTest(&b), GetParam().overlap) << GetParam().name;
    EXPECT_EQ(b.hitTest(&a), GetParam().overlap) << GetParam().name;
}

// Leaves the box sizes, angle and pivot alone; the box cases set those afterwards and give a
// radius of 0 to test the box by itself.
void place(Cmatter& m, float x, float y, float r) {
    m.x = x;
    m.y = y;
    m.radius = r;
}

// The touching cases fix the limit: a distance of 8 with radii 5 + 3 is an overlap, 8.01 is not.
// The diagonal pairs lie within 5 on each axis, yet (2.9, 3.9) is about 4.86 long, a hit, and
// (3.1, 4.1) about 5.14, a miss. Cases are named by index because gtest accepts only letters,
// digits and underscores in a parameter name, not the phrases used here.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTestTable,
    ::testing::Values(
        HitCase{"circles at exactly the sum of radii",
                [](Cmatter& a, Cmatter& b, Cmatter&) { place(a, 100, 100, 5), place(b, 108, 100, 3); }, true},
        HitCase{"circles at the sum of radii along y",
                [](Cmatter& a, Cmatter& b, Cmatter&) { place(a, 100, 100, 5), place(b, 100, 92, 3); }, true},
        HitCase{"circles just apart",
                [](Cmatter& a, Cmatter& b, Cmatter&) { place(a, 100, 100, 5), place(b, 108.01f, 100, 3); }, false},
        HitCase{"diagonal circles overlapping",
                [](Cmatter& a, Cmatter& b, Cmatter&) { place(a, 0, 0, 2), place(b, 2.9f, 3.9f, 3); }, true},
        HitCase{"diagonal circles apart inside the broad bound",
                [](Cmatter& a, Cmatter& b, Cmatter&) { place(a, 0, 0, 2), place(b, 3.1f, 4.1f, 3); }, false},
        HitCase{"a not collidable",
                [](Cmatter& a, Cmatter& b, Cmatter&) {
                    place(a, 100, 100, 5), place(b, 101, 100, 3);
                    a.collidable = false;
                },
                false},
        HitCase{"b not collidable",
                [](Cmatter& a, Cmatter& b, Cmatter&) {
                    place(a, 100, 100, 5), place(b, 101, 100, 3);
                    b.collidable = false;
                },
                false},
        HitCase{"pivot (-1, 0) puts the box centre at x + half width",
                [](Cmatter& a, Cmatter& b, Cmatter&) {
                    place(a, 50, 100, 0);
                    a.halfWidth = 10;
                    // The box now spans x 50 to 70 instead of 40 to 60.
                    a.pivotX = -1;
                    place(b, 70.5f, 100, 0.5f); // touches the right edge at x 70
                },
                true},
        HitCase{"pivot (-1, 0) leaves the left side free",
                [](Cmatter& a, Cmatter& b, Cmatter&) {
                    place(a, 50, 100, 0);
                    a.halfWidth = 10;
                    a.pivotX = -1;
                    place(b, 45, 100, 0.5f); // would overlap a centred box
                },
                false},
        HitCase{"parent-relative child at its absolute place",
                [](Cmatter& a, Cmatter& b, Cmatter& parent) {
                    place(parent, 100, 200, 1);
                    parent.collidable = false;
                    place(a, 5, -3, 1);
                    a.parent = &parent;
                    a.parentRelative = true;
                    // The child stands at (105, 197), 2 away from b, which equals the radii 1 + 1.
                    place(b, 105, 195, 1);
                },
                true},
        HitCase{"parent-relative child not at its raw offset",
                [](Cmatter& a, Cmatter& b, Cmatter& parent) {
                    place(parent, 100, 200, 1);
                    place(a, 5, -3, 1);
                    a.parent = &parent;
                    a.parentRelative = true;
                    place(b, 5, -3, 1);
                },
                false},
        HitCase{"rotated box along its long axis",
                [](Cmatter& a, Cmatter& b, Cmatter&) {
                    place(a, 100, 100, 0);
                    // The angle is 45 degrees, so b's centre lies on the long axis, about 14.1
                    // from the middle and within the half width of 20.
                    a.halfWidth = 20, a.halfHeight = 2, a.angle = 0.7853982f;
                    place(b, 110, 110, 1);
                },
                true},
        HitCase{"rotated box across its short axis",
                [](Cmatter& a, Cmatter& b, Cmatter&) {
                    place(a, 100, 100, 0);
                    a.halfWidth = 20, a.halfHeight = 2, a.angle = 0.7853982f;
                    // That is more than the half height and b's radius together, 2 + 1 = 3.
                    place(b, 104, 96, 1); // 5.7 off the long axis
                },
                false},
        HitCase{"unrotated box misses what the rotated one hits",
                [](Cmatter& a, Cmatter& b, Cmatter&) {
                    place(a, 100, 100, 0);
                    a.halfWidth = 20, a.halfHeight = 2;
                    place(b, 110, 110, 1);
                },
                false},
        HitCase{"two rotated boxes crossing",
                [](Cmatter& a, Cmatter& b, Cmatter&) {
                    place(a, 100, 100, 0);
                    a.halfWidth = 20, a.halfHeight = 1, a.angle = 0.7853982f;
                    place(b, 100, 100, 0);
                    // Both radii are 0, so only the test of box against box can find this
                    // crossing.
                    b.halfWidth = 20, b.halfHeight = 1, b.angle = -0.7853982f;
                },
                true}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return "case" + std::to_string(info.index); });

TEST(Stuff, AngleTowards) {
    Cmatter from, target;
    from.x = 50;
    from.y = 50;
    target.x = 50;
    target.y = 80; // straight below (larger y)
    // The target comes first and the origin second; y grows downwards, so a target below gives a
    // positive angle.
    EXPECT_NEAR(angleTowards(&target, &from), 1.5707964f, 0.001f);
    target.y = 20;
    EXPECT_NEAR(angleTowards(&target, &from), -1.5707964f, 0.001f);
    target.x = 20;
    target.y = 50; // exactly to the left: atan(0) + 3.14
    EXPECT_FLOAT_EQ(angleTowards(&target, &from), 3.14f);
    target.x = 60;
    target.y = 60;
    EXPECT_NEAR(angleTowards(&target, &from), 0.7853982f, 1e-6f);
    EXPECT_FLOAT_EQ(distanceBetween(&target, &from), std::sqrt(200.0f));
}

// ---------------------------------------------------------------------------

TEST(Contacts, HandlersRunInOrderAndTrueStopsTheDispatch) {
    Probe self;
    self.addHandler("drone", &Probe::record);
    self.addHandler("drone", &Probe::recordSecond);
    self.addHandler("attack", &Probe::recordSecond);
    Probe other({"attack", "drone"});
    // touch is called directly here, so the tags that contactPair would exchange are set by hand.
    self.contactTags = other.tags;
    self.touch(&other);
    // "attack" first: recordSecond; then "drone": record, recordSecond.
    EXPECT_EQ(self.calls.size(), 1u);
    EXPECT_EQ(self.second.size(), 2u);

    self.calls.clear();
    self.second.clear();
    self.stop = true;
    // Tag order decides which handlers run first, so "drone" now leads, to make record the first
    // one called and let its true end the dispatch.
    self.contactTags = CtagSet{"drone", "attack"};
    self.touch(&other);
    EXPECT_EQ(self.calls.size(), 1u);
    EXPECT_EQ(self.second.size(), 0u); // Q and the later tag skipped
}

TEST(Contacts, TagsAreExchangedBeforeEitherReaction) {
    Probe a({"attack"}), b({"drone"});
    circle(&a, 10, 10, 5);
    circle(&b, 12, 10, 5);
    // a's reaction changes its tags and kills it; b still sees the old tags.
    struct Changer : Probe {
        using Probe::Probe;
        // The new tag shows what the other side reacts to: if b read the tags only after this ran,
        // its "freeze" handler would be called.
        bool change(Clives*) {
            tags = CtagSet{"freeze"};
            dead = true;
            return false;
        }
    } changer({"attack"});
    circle(&changer, 10, 10, 5);
    changer.addHandler("drone", &Changer::change);
    b.addHandler("attack", &Probe::record);
    b.addHandler("freeze", &Probe::recordSecond);
    contactPair(&changer, &b);
    EXPECT_TRUE(changer.dead);
    EXPECT_EQ(b.calls.size(), 1u); // reacted to "attack" although a is dead now
    EXPECT_EQ(b.second.size(), 0u);
    // A pair apart is not touched at all.
    circle(&b, 40, 10, 5);
    contactPair(&changer, &b);
    EXPECT_EQ(b.calls.size(), 1u);
}

// An interval of -1 gives one hit for as long as it is remembered, 0 a hit on every frame and 30 a
// hit every 30 frames. expectedAges are the receiver's ages at those hits.
struct RehitCase {
    int interval;
    std::vector<int> expectedAges;
};

class RecentContact : public ::testing::TestWithParam<RehitCase> {};

TEST_P(RecentContact, ReactionsOverThreeHundredFramesOfOverlap) {
    Probe receiver;
    receiver.addHandler("attack", &Probe::record);
    Probe bullet({"attack"});
    bullet.rehitInterval = GetParam().interval;
    circle(&receiver, 50, 50, 10);
    circle(&bullet, 52, 50, 2);
    std::size_t most = 0;
    for (int frame = 0; frame < 300; ++frame) {
        // Contact comes before the step, so the first hit falls at age 0.
        contactPair(&bullet, &receiver);
        most = std::max(most, receiver.contactMemory.size());
        receiver.step();
        bullet.step();
    }
    std::vector<int> ages;
    for (auto& c : receiver.calls) ages.push_back(c.age);
    EXPECT_EQ(ages, GetParam().expectedAges);
    // The -1 case is hit again only at 241, so entries last long enough for several hits 30 frames
    // apart to be held together.
    if (GetParam().interval == 30) {
        EXPECT_GT(most, CcontactMemory::kInline); // past the inline store, none lost
    }
}

// Stops short of below: everyFrom(0, 30, 300) ends at 270.
std::vector<int> everyFrom(int from, int step, int below) {
    std::vector<int> v;
    for (int i = from; i < below; i += step) v.push_back(i);
    return v;
}

INSTANTIATE_TEST_SUITE_P(Intervals, RecentContact,
                         ::testing::Values(RehitCase{-1, {0, 241}}, RehitCase{0, everyFrom(0, 1, 300)},
                                           RehitCase{30, everyFrom(0, 30, 300)}),
                         [](const ::testing::TestParamInfo<RehitCase>& i) {
                             return i.param.interval < 0 ? std::string("once") : "every" + std::to_string(i.param.interval);
                         });

TEST(Contacts, AnOtherObjectIsNotAffectedByItsOwnMemory) {
    // Each object remembers who affected it: one bullet may hit two drones.
    Probe first, second;
    first.addHandler("attack", &Probe::record);
    second.addHandler("attack", &Probe::record);
    Probe bullet({"attack"});
    bullet.rehitInterval = -1;
    circle(&first, 50, 50, 10);
    circle(&second, 55, 50, 10);
    circle(&bullet, 52, 50, 2);
    contactPair(&bullet, &first);
    contactPair(&bullet, &second);
    // If the bullet held the memory, the second object would have been spared; this repeat checks
    // that the first one still remembers the bullet.
    contactPair(&bullet, &first);
    EXPECT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(second.calls.size(), 1u);
}

TEST(Contacts, ACopyReactsOnItselfAndCountsAsItsSource) {
    Probe source;
    source.addHandler("attack", &Probe::record);
    source.tags = CtagSet{"drone"};
    source.rehitInterval = -1;
    Probe bullet({"attack"});
    bullet.addHandler("drone", &Probe::record);
    bullet.rehitInterval = -1;
    circle(&source, 50, 50, 10);
    circle(&bullet, 52, 50, 2);
    contactPair(&bullet, &source);
    ASSERT_EQ(source.calls.size(), 1u);

    // The serial and the contact memory come along with the copy; so do the recorded calls, which
    // are cleared to count afresh.
    Probe copy(source);
    copy.calls.clear();
    contactPair(&bullet, &copy);
    EXPECT_EQ(copy.calls.size(), 0u); // the copy remembers the bullet like its source
    EXPECT_EQ(source.calls.size(), 1u);
    EXPECT_EQ(bullet.calls.size(), 1u); // the bullet's memory took the copy for its source

    // A new serial, unknown to the copy's memory, so this hit gets through.
    Probe fresh({"attack"});
    fresh.rehitInterval = -1;
    circle(&fresh, 52, 50, 2);
    contactPair(&fresh, &copy);
    EXPECT_EQ(copy.calls.size(), 1u);    // the copy's handler ran on the copy
    EXPECT_EQ(source.calls.size(), 1u);  // not on the source
    EXPECT_EQ(copy.calls[0].other, &fresh);
}

// Copies share the interned tags and handler table and keep a short memory
// inline, so copying allocates nothing (the look-ahead copies cells often).
TEST(Contacts, CopiesShareTablesAndKeepTheMemoryInline) {
    Probe source({"drone", "hexdrone"});
    source.addHandler("attack", &Probe::record);
    source.addHandler("freeze", &Probe::record);
    source.contactTags = CtagSet{"attack"};
    for (int i = 0; i < 6; ++i) {
        Probe hitter({"attack"});
        hitter.rehitInterval = 30;
        // Each hitter is gone after its turn; the memory can outlast it, as it keeps serials and
        // ages.
        source.recentContact(&hitter);
    }
    Clives lives(source);
    Clives copy(lives);
    Clives assigned;
    assigned = lives;
    EXPECT_FALSE(copy.contactMemory.onHeap());
    EXPECT_FALSE(assigned.contactMemory.onHeap());
    EXPECT_TRUE(copy.contactTags == source.contactTags);
    EXPECT_EQ(copy.contactMemory.size(), 6u);
    EXPECT_TRUE(copy.tags == source.tags);
    EXPECT_TRUE(copy.handlers == source.handlers);
    EXPECT_EQ(assigned.handlers.size(), 2u);
    EXPECT_TRUE(assigned.hasTag("hexdrone"));
    // Tags match whole, so "hex" is not found in "hexdrone".
    EXPECT_FALSE(assigned.hasTag("hex"));
}

TEST(Contacts, ContactMemoryOverflowsToTheHeapAndKeepsOrder) {
    CcontactMemory m;
    for (int i = 0; i < 20; ++i) m.push_back({i, i * 10});
    m.pop_front();
    m.pop_front();
    m.push_back({99, 990});
    EXPECT_TRUE(m.onHeap());
    ASSERT_EQ(m.size(), 19u);
    // Removing 0 and 1 leaves 2 in front; 19 ends up at index 17, with 99 behind it.
    EXPECT_EQ(m.front().serial, 2);
    EXPECT_EQ(m[17].serial, 19);
    EXPECT_EQ(m[18].serial, 99);
    CcontactMemory copy(m);
    for (std::size_t i = 0; i < m.size(); ++i) EXPECT_EQ(copy[i].age, m[i].age);
    CcontactMemory small;
    small.push_back({1, 1});
    // Assigning a short memory over a longer one must replace contents and size together.
    copy = small;
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.front().serial, 1);
}

} // namespace
