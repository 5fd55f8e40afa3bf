/*
 * Keeps a side's current pair, three preview pairs and the count of pairs it may still take.
 * Values are drawn at random from a bag, pass through the preview and reach the pair once its
 * first cell is 0. reset must come first, since it fills bag and preview; applyCommand then
 * advances one frame, and draw records the previews that Cmaingame::endFieldTargets sends.
 */
#include "battle/stock.h"

#include "battle/battle_globals.h"
#include "media/draw_context.h"
#include "media/random.h"

#include <algorithm>
#include <utility>

Cstock::Cstock() = default;
Cstock::~Cstock() = default;

void Cstock::reset(int newRules) {
    rules = uint8_t(newRules);
    refillTimer = 0;
    reserve = 6;
    swapAnimation = 0;
    bag.clear();
    refillBag();
    refillBag();
    // Each call moves the preview up by one pair, so three fill all six cells; reserve falls from
    // 6 to 3.
    for (int i = 0; i < 3; ++i) nextPair(false);
    pair[0].offset = pair[1].offset = 128;
    for (Chex& cell : pair) cell.side = side;
    for (Chex& cell : preview) cell.side = side;
}

void Cstock::refillBag() {
    for (int round = 0; round < 3; ++round)
        for (int value = 1; value <= 6; ++value) bag.push_back(value);
    if (rules == 0) {
        bag.push_back(9);
        bag.push_back(7);
    }
}

void Cstock::nextPair(bool animate) {
    // Value 0 marks an empty pair: it cannot drop, and applyCommand asks again each frame until
    // reserve grows.
    if (reserve == 0) {
        pair[0].value = pair[1].value = 0;
        return;
    }
    reserve -= 1;
    for (int k = 0; k < 2; ++k) {
        if (animate) {
            pair[k].value = preview[k].value;
            pair[k].shield = preview[k].shield;
            // The first pair of a match keeps its longer slide in.
            pair[k].offset = std::max(pair[k].offset, 32);
        }
        preview[k] = preview[k + 2];
        preview[k + 2] = preview[k + 4];
    }
    for (int k = 4; k < 6; ++k) {
        const int size = int(bag.size());
        // Scales the random number to 0..size - 1: with 40 cells, 2147483648 gives index 20.
        const int i = static_cast<int>((double(size) * double(g_random.next32())) / 4294967296.0);
        Chex& cell = preview[k];
        if (size == 0) { // never with the refill rule below; a dealt 0 is an empty preview
            cell.value = 0;
            cell.shield = 0;
            continue;
        }
        cell.value = bag[std::size_t(i)];
        bag.erase(bag.begin() + i);
        cell.shield = cell.value == 9 ? 36 : 0;
    }
    // With rules 0, a bag down to 20 cells gets 20 more, so leftovers mix with new ones.
    if (int(bag.size()) <= 20 - 2 * int(rules)) refillBag();
}

bool Cstock::applyCommand(int& dropColumn, int command) {
    age += 1;
    // A command from outside (a peer) may be anything; the cursor stays on the edge.
    cursor = std::clamp(commandColumn(command), 0, 4);
    if (commandSwaps(command)) swapPair();
    // Tested before the offsets shrink: a pair dealt at offset 32 reaches 0 after eight more calls
    // and can drop in the ninth. Without a drop, dropColumn keeps the caller's value.
    if (commandDrops(command) && pair[0].offset == 0 && pair[0].value != 0) dropColumn = cursor;
    if (swapAnimation != 0) swapAnimation -= 8;
    for (Chex& cell : pair)
        if (cell.offset != 0) cell.offset -= 4;
    refillTimer += 1;
    while (refillTimer >= kRefillFrames) {
        refillTimer -= kRefillFrames;
        reserve += 1;
    }
    if (pair[0].value == 0) nextPair(true);
    // At the cap the timer restarts, so time spent full earns nothing towards the next pair.
    if (reserve >= kMaxReserve) {
        reserve = kMaxReserve;
        refillTimer = 0;
    }
    return false;
}

void Cstock::swapPair() {
    if (swapAnimation == 0) queueSlotSound(kSwapSoundSlot, 0, side == 0 ? -300 : 300);
    swapAnimation = 32;
    std::swap(pair[0], pair[1]);
}

void Cstock::draw() {
    const float slide = float(swapAnimation) / 32.0f;
    // At slide 1 each cell is drawn in the other's column, where it stood before the swap; at 0,
    // in its own.
    const float columns[2] = {float(cursor) + slide, float(cursor) + 1.0f - slide};
    float px[2], py[2];
    for (int k = 0; k < 2; ++k) {
        const float row = -1.25f - float(pair[k].offset) / 32.0f;
        const float x = 32.0f * columns[k] + 16.0f;
        const float y = 32.0f * row + 16.0f;
        px[k] = (side == 0 ? x : 192.0f - x) + 144.0f;
        py[k] = (side == 0 ? 768.0f - y : y) + 48.0f;
    }
    for (int k = 0; k < 2; ++k) pair[k].drawAt(px[k], py[k], 1.0f, true);
    for (int k = 0; k < 2; ++k) pair[k].drawAt(px[k], py[k], 1.0f, false);

    CdrawContext& draw = g_graphics.draw;
    reserveDraws.clear();
    draw.recordDraws(&reserveDraws);
    for (int i = 0; i < reserve && i < 3; ++i)
        for (int k = 0; k < 2; ++k) {
            // Previews face up whatever the side; a copy keeps the stock as it is.
            Chex cell = preview[2 * i + k];
            cell.side = 0;
            cell.drawAt(float(14 + 20 * k + 128 * side), float(22 + 20 * i), 0.625f, false);
        }
    draw.recordDraws(nullptr);
}
