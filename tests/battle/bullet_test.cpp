#include "battle/bullet.h"
#include "battle/drone.h"
#include "object_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Columns: opposing bullets of kinds 0..5, then objects carrying one tag.
const char* const kTouchers[] = {"drone", "erase", "block", "freeze", "magic", "vacuum"};
constexpr int kColumns = 6 + 6;

// What happens to a bullet of each kind (row) touched by each column:
// D dies, P is pulled, - nothing.
const char* const kMatrix[6] = {
    "------DDDDDP", // 0 invisible
    "-DDDD-DDDDDP", // 1 weak
    "--DDD-DDDDDP", // 2 strong
    "------DDDDDP", // 3 strong, not hurt by bullets
    "------------", // 4 pierce
    "------------", // 5 inco
};

class BulletTest : public ObjectTest {};

std::unique_ptr<Clives> makeToucher(int column) {
    std::unique_ptr<Clives> t;
    if (column < 6) {
        t = std::make_unique<Cbullet>(column);
    } else {
        t = std::make_unique<Clives>();
        t->tags = CtagSet{kTouchers[column - 6]};
        t->pushMode = 2; // a vacuum pulls by its fixed vector
        t->pushX = 2;
        t->pushY = -1;
    }
    t->x = 100;
    t->y = 300;
    t->radius = 10;
    return t;
}

TEST_F(BulletTest, KindMatrix) {
    for (int kind = 0; kind < 6; ++kind)
        for (int column = 0; column < kColumns; ++column)
            for (bool bulletFirst : {true, false}) {
                Cbullet bullet(kind);
                bullet.x = 100; // at the very centre of a vacuum
                bullet.y = 300;
                bullet.radius = 3;
                bullet.vx = 4;
                std::unique_ptr<Clives> toucher = makeToucher(column);
                if (bulletFirst)
                    contactPair(&bullet, toucher.get());
                else
                    contactPair(toucher.get(), &bullet);
                std::string where = "kind " + std::to_string(kind) + " column " + std::to_string(column);
                char expected = kMatrix[kind][column];
                EXPECT_EQ(bullet.dead, expected == 'D') << where;
                bool pulled = bullet.vx != 4;
                EXPECT_EQ(pulled, expected == 'P') << where;
                if (pulled) {
                    EXPECT_FLOAT_EQ(bullet.vx, 4 * 0.75f + 2) << where;
                    EXPECT_FLOAT_EQ(bullet.vy, -1) << where;
                }
                // The opposing bullet follows its own row, whichever died first.
                if (column < 6) {
                    EXPECT_EQ(toucher->dead, kMatrix[column][kind] == 'D') << where;
                }
            }
}

TEST_F(BulletTest, TagsKindAndSide) {
    const char* const kindTags[] = {"invisible_bullet", "weak_bullet", "strong_bullet",
                                    "strong_bullet",    "pierce_bullet", "inco_bullet"};
    g_currentSide = -1;
    for (int kind = 0; kind < 6; ++kind) {
        Cbullet b(kind);
        ASSERT_EQ(b.tags.size(), 2u);
        EXPECT_EQ(b.tags[0], "attack");
        EXPECT_EQ(b.tags[1], kindTags[kind]);
        EXPECT_EQ(b.kind, kind);
        EXPECT_EQ(b.side, -1);
        EXPECT_FALSE(b.isTarget());
    }
    EXPECT_EQ(Cbullet(1).handlers.size(), 9u);
    EXPECT_EQ(Cbullet(4).handlers.size(), 0u);
    // Every bullet of a kind shares one table.
    EXPECT_TRUE(Cbullet(2).handlers == Cbullet(2).handlers);
}

TEST_F(BulletTest, BulletDiesOnADroneThatStillTakesTheDamage) {
    for (bool droneFirst : {true, false}) {
        objects.clear();
        effects.clear();
        Cdrone drone;
        drone.hp = 10;
        circle(&drone, 100, 500, 8);
        Cbullet bullet(1);
        bullet.power = 3;
        circle(&bullet, 100, 505, 3);
        if (droneFirst)
            contactPair(&drone, &bullet);
        else
            contactPair(&bullet, &drone);
        EXPECT_TRUE(bullet.dead);
        EXPECT_EQ(drone.hp, 7);
        EXPECT_FALSE(drone.dead);
    }
}

TEST_F(BulletTest, VacuumPullGrowsTowardTheCentre) {
    Clives vacuum;
    vacuum.tags = CtagSet{"vacuum"};
    vacuum.radius = 20;
    vacuum.pushMode = 2;
    vacuum.pushX = 0;
    vacuum.pushY = 8;
    Cbullet bullet(0);
    bullet.vy = -4;
    bullet.x = 20; // d = radius: t = 0
    bullet.onVacuum(&vacuum);
    EXPECT_FLOAT_EQ(bullet.vy, -4);
    bullet.x = 10; // t = 0.5: keeps 7/8, takes half the vector
    bullet.onVacuum(&vacuum);
    EXPECT_FLOAT_EQ(bullet.vy, -4 * 0.875f + 4);
    bullet.mass = -1;
    float before = bullet.vy;
    bullet.x = 0;
    bullet.onVacuum(&vacuum);
    EXPECT_FLOAT_EQ(bullet.vy, before);
}

} // namespace
