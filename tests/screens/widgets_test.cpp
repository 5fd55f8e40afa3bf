// The screen stack's fades and the menu widgets: text button, slider,
// common update.
#include "tests/screens/app_fixture.h"

#include "media/glyph_text.h"
#include "screens/free_battle.h"

namespace {

using Widgets = AppFixture;

TEST_F(Widgets, TextButtonHoverBoxFollowsLabelLengthAndSize) {
    app_->screenActive = true;
    struct Case {
        int dx, dy;
        bool hovered;
    };
    // "Exit": 4 bytes at size 36 reaches 36 to each side and 18 up and down.
    const Case cases[] = {{0, 0, true},   {35, 0, true},   {-35, 17, true}, {36, 0, false},
                          {-36, 0, false}, {0, 18, false}, {0, -18, false}, {35, -17, true}};
    // The offsets count from the button's centre and the box is open at its borders: 35 across and
    // 17 down are inside, 36 and 18 are not, on either side.
    for (const Case& c : cases) {
        pointAt(320 + c.dx, 240 + c.dy);
        g_input.hold[kMouseLeft] = 1;
        EXPECT_EQ(app_->textButton(320, 240, 36, true, 6, 255, "Exit"), c.hovered ? 1 : 0) << c.dx << "," << c.dy;
    }
}

TEST_F(Widgets, TextButtonReportsPressFramesOfEitherButton) {
    app_->screenActive = true;
    pointAt(320, 240);
    struct Case {
        int left, right, result;
    };
    // The result adds 1 for the left and 2 for the right button, each only while its hold count is
    // exactly 1. So {2, 1} gives 2, the left button being in its second frame, and {2, 2} gives 0.
    const Case cases[] = {{1, 0, 1}, {0, 1, 2}, {1, 1, 3}, {2, 1, 2}, {2, 2, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        g_input.hold[kMouseLeft] = c.left;
        g_input.hold[kMouseRight] = c.right;
        EXPECT_EQ(app_->textButton(320, 240, 36, true, 6, 255, "Exit"), c.result) << c.left << c.right;
    }
    EXPECT_EQ(app_->textButton(320, 240, 36, false, 6, 255, "Exit"), 0);
}

TEST_F(Widgets, DuringTheFadeAHoveredButtonShowsRedButTakesNoClickAndNoSound) {
    resetPlays();
    std::vector<TextDrawRecord> log;
    setTextDrawLog(&log);
    pointAt(320, 360);
    g_input.hold[kMouseLeft] = 1;
    ASSERT_FALSE(app_->screenActive); // the constructor's fade-in runs
    EXPECT_EQ(app_->textButton(320, 360, 40, true, 0, 255, "Click to Start"), 0);
    setTextDrawLog(nullptr);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].colour, 0x7F000000u);
    EXPECT_EQ(log[1].colour, 0xFFFF0000u);
    EXPECT_EQ(log[1].x, 324); // pressed: moved by 4
    // The centre 360 less half the size of 40, plus the 4 for being pressed.
    EXPECT_EQ(log[1].y, 344);
    EXPECT_EQ(log[1].face, kFaceZerazere);
    app_->updateCommon();
    EXPECT_EQ(newPlays("common/within"), 0);

    // After the fade-in the sound plays in the first frame the pointer is over it.
    for (int i = 0; i < 40 && !app_->screenActive; ++i) app_->updateCommon();
    ASSERT_TRUE(app_->screenActive);
    // The button is up now: pointing alone brings the sound, without a press.
    g_input.hold[kMouseLeft] = 0;
    EXPECT_EQ(app_->textButton(320, 360, 40, true, 0, 255, "Click to Start"), 0);
    app_->updateCommon();
    EXPECT_EQ(newPlays("common/within"), 1);
}

TEST_F(Widgets, HoverSoundMarksOnlyTheChangeFromNoButtonToOne) {
    app_->screenActive = true;
    app_->fader.active = false;
    resetPlays();
    auto frame = [&](int x, int y) {
        pointAt(x, y);
        app_->textButton(320, 144, 36, true, 1, 255, "Story Mode");
        app_->textButton(320, 192, 36, true, 2, 255, "Free Battle");
        // Ends the frame once both buttons have been asked, so moving from one to the other leaves
        // no frame without a hovered button between them.
        app_->updateCommon();
        return newPlays("common/within");
    };
    EXPECT_EQ(frame(320, 144), 1);
    EXPECT_EQ(frame(320, 144), 0);
    EXPECT_EQ(frame(320, 192), 0); // straight onto the next button
    EXPECT_EQ(app_->helpText.currentLine, 2);
    EXPECT_EQ(frame(20, 20), 0);
    EXPECT_EQ(frame(320, 192), 1);
}

TEST_F(Widgets, HelpLineChangesOnlyToALineTheFileHas) {
    app_->screenActive = true;
    ASSERT_GT(app_->helpText.lines.size(), 24u);
    pointAt(320, 240);
    app_->textButton(320, 240, 36, true, 5, 255, "Options");
    EXPECT_EQ(app_->helpText.currentLine, 5);
    // A new line starts at alpha 0. The 120 set next stands for a line partly faded in, which a
    // second hover on the same button must leave alone.
    EXPECT_EQ(app_->helpText.alpha, 0);
    app_->helpText.alpha = 120;
    app_->textButton(320, 240, 36, true, 5, 255, "Options");
    EXPECT_EQ(app_->helpText.alpha, 120); // already shown: no new fade
    app_->textButton(320, 240, 36, true, -1, 255, "Options");
    app_->textButton(320, 240, 36, true, 1000, 255, "Options");
    EXPECT_EQ(app_->helpText.currentLine, 5);
}

TEST_F(Widgets, VolumeSliderHasZeroAtTheRightAndStepsOncePerStepCrossed) {
    resetPlays();
    int value = 0;
    g_input.hold[kMouseLeft] = 0;
    pointAt(0, 0);
    rec_->draws.clear();
    app_->slider(&value, 448, 336, 192, 16, true, 24, true);
    // The knob is drawn last. The 17 is one more than the 16 steps, the number of values from 0 to
    // 16.
    ASSERT_EQ(rec_->draws.size(), 1u + 17u + 1u);
    // the knob: value 0 at the right end of the track
    const auto& knob = rec_->draws.back();
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : knob.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR((minX + maxX) / 2, 448.0f + 96.0f + 0.5f, 1.0f);

    // a drag from the right end to the left end
    int plays = 0, changes = 0;
    g_input.hold[kMouseLeft] = 1;
    // The track runs from 352 to 544, so the drag starts and ends 2 pixels beyond it. A step is
    // 192 / 16 = 12 pixels and the pointer moves 1 pixel a frame, so no frame can cross two steps.
    for (int x = 546; x >= 350; --x) {
        pointAt(x, 340);
        const int before = value;
        if (app_->slider(&value, 448, 336, 192, 16, true, 24, true)) ++changes;
        EXPECT_LE(std::abs(value - before), 1);
        plays += newPlays("common/slider");
        ++g_input.hold[kMouseLeft];
    }
    EXPECT_EQ(value, 16);
    EXPECT_EQ(changes, 16);
    EXPECT_EQ(plays, 16);
    EXPECT_EQ(masterVolumeAttenuation(value), -6000);
    // beyond the hover band nothing moves
    pointAt(340, 336);
    EXPECT_FALSE(app_->slider(&value, 448, 336, 192, 16, true, 24, true));
}

TEST_F(Widgets, VerticalSliderHasZeroAtTheBottom) {
    // A count of 3 is a button held for some frames: the slider follows it as well, where a text
    // button reports only the first frame.
    g_input.hold[kMouseLeft] = 3;
    struct Case {
        int y, value;
    };
    // handicap slider: 96 long, 3 steps of 32 around y 376
    const Case cases[] = {{376 + 55, 0}, {376 + 40, 0}, {376 + 20, 1}, {376, 2}, {376 - 20, 2}, {376 - 40, 3}, {376 - 55, 3}};
    // The track's ends lie at 424 and 328, with the values 0 to 3 at 424, 392, 360 and 328; the
    // nearest wins. 396 is nearest to 392 and gives 1, and 376, midway between 392 and 360, gives
    // 2. Beyond the ends, 431 and 321 are held to 0 and 3. The start value -5 lies outside the
    // range, so a slider that wrote nothing would fail.
    for (const Case& c : cases) {
        int value = -5;
        pointAt(208, c.y);
        app_->slider(&value, 208, 376, 96, 3, true, 10, false);
        EXPECT_EQ(value, c.value) << c.y;
    }
    int value = 1;
    pointAt(208, 376 - 40);
    EXPECT_FALSE(app_->slider(&value, 208, 376, 96, 3, false, 10, false)); // disabled
    EXPECT_EQ(value, 1);
    EXPECT_EQ(app_->helpText.currentLine, 10); // but the help line follows
}

TEST_F(Widgets, AScreenChangeFadesOutThenInBeforeButtonsWork) {
    for (int i = 0; i < 30; ++i) app_->updateCommon(); // the start's fade-in
    ASSERT_TRUE(app_->screenActive);
    resetPlays();
    app_->changeScreen(&CgameApp::optionsScreen);
    EXPECT_EQ(newPlays("common/decide"), 1);
    EXPECT_FALSE(app_->screenActive);
    ASSERT_EQ(app_->screens.size(), 2u);
    int frames = 0;
    while (!app_->updateCommon()) ASSERT_LT(++frames, 100);
    EXPECT_EQ(frames, 29); // true in the 30th frame
    // True marks the end of the fade-out only; the buttons still wait for the fade-in, which takes
    // 30 more frames.
    EXPECT_FALSE(app_->screenActive);
    frames = 0;
    while (!app_->screenActive) {
        app_->updateCommon();
        ASSERT_LT(++frames, 100);
    }
    EXPECT_EQ(frames, 30);

    // Escape pops at once, with the back sound.
    g_input.hold[kKeyEscape] = 1;
    // True belongs to the end of a fade-out, so this call returns false although it has already
    // popped the screen.
    EXPECT_FALSE(app_->updateCommon());
    EXPECT_EQ(newPlays("common/back"), 1);
    EXPECT_EQ(app_->screens.size(), 1u);
    g_input.hold[kKeyEscape] = 0;
    // popping an empty stack plays and fades without harm
    app_->screens.clear();
    // A null screen means going back one. With none left to take off, the stack has to stay as it
    // is.
    app_->changeScreen(nullptr);
    EXPECT_EQ(newPlays("common/back"), 1);
    EXPECT_TRUE(app_->screens.empty());
}

} // namespace

namespace {

// Grid cell v's centre: rows of 5, 4 and 5 cells.
std::pair<int, int> cellCentre(int v) {
    // Cells 0 to 4, 5 to 8 and 9 to 13 form the rows, and k is the place within the row. The
    // middle row is set in by 36, half the pitch of 72: cell 6 is r 1, k 1, so its centre is 176 +
    // 36 + 72 = 284, 200.
    const int r = v < 5 ? 0 : v < 9 ? 1 : 2;
    const int k = v - (r == 0 ? 0 : r == 1 ? 5 : 9);
    return {176 + (r == 1 ? 36 : 0) + 72 * k, 128 + 72 * r};
}

TEST_F(Widgets, CharacterGridHidesLockedCellsAndGivesTheHiddenRow) {
    struct Case {
        uint32_t progress;
        int cell;
        bool hiddenKey;
        int left, right; // choices after a left, then a right click
    };
    // Of the cells tried, 5 is open with no progress at all, while 0, 4, 9 and 13 need the bits
    // 0x1, 0x2, 0x4 and 0x8 in turn. The hidden key unlocks nothing: it turns the pick of an open
    // cell 13 into row 14.
    const Case cases[] = {
        {0, 5, false, 5, 5},
        {0, 13, false, -1, -1},   // locked: nothing
        {0, 13, true, -1, -1},
        {0x8, 13, false, 13, 13},
        {0x8, 13, true, 14, 14},  // the hidden row
        {0, 0, false, -1, -1},
        {0x1, 0, false, 0, 0},
        {0x2, 4, false, 4, 4},
        {0x4, 9, false, 9, 9},
        {0x4, 4, false, -1, -1},
    };
    for (const Case& c : cases) {
        app_->progress = c.progress;
        int choice[2] = {-1, -1}, handicaps[2] = {-1, -1};
        auto [x, y] = cellCentre(c.cell);
        // Just inside a corner, as a cell reaches 32 pixels from its centre.
        pointAt(x + 31, y - 31);
        g_input.hold[kKeyHiddenRow] = c.hiddenKey ? 5 : 0;
        g_input.hold[kMouseLeft] = 1;
        app_->characterGrid(&choice[0], &choice[1], handicaps, 3);
        g_input.hold[kMouseLeft] = 0;
        EXPECT_EQ(choice[0], c.left) << c.progress << " cell " << c.cell;
        EXPECT_EQ(choice[1], -1);
        g_input.hold[kMouseRight] = 1;
        app_->characterGrid(&choice[0], &choice[1], handicaps, 3);
        g_input.hold[kMouseRight] = 0;
        EXPECT_EQ(choice[1], c.right) << c.progress << " cell " << c.cell;
        // The flag goes by cell, not by row: with the hidden key held the pick is 14, yet the flag
        // read is that of cell 13.
        EXPECT_EQ(g_gridPortraitShown[c.cell], c.left != -1 ? 1 : 0);
    }
    // just outside a cell nothing is picked
    app_->progress = 0;
    int choice[2] = {-1, -1}, handicaps[2] = {0, 0};
    auto [x, y] = cellCentre(6);
    // Cell 6 has its centre at 284, so this is 316, in the 8 pixel gap before cell 7 begins at
    // 324.
    pointAt(x + 32, y);
    g_input.hold[kMouseLeft] = 1;
    app_->characterGrid(&choice[0], &choice[1], handicaps, 3);
    EXPECT_EQ(choice[0], -1);
}

} // namespace
