#pragma once
#include <cstdint>

// Byte 1 of "user/opt", as the start-up chose it: 0 frames paced by the
// program, 1 by the presentation interval.
extern int32_t g_visualSync;

// Ends every frame of every loop: present, pace to 60 frames per second,
// dispatch window events, tick the music clock, prepare the next scene and
// poll input. True when the window was closed: the caller returns at once.
bool nextFrame();

// Forgets the pacing schedule, so the next frame takes a new base (tests).
void resetFramePacing();

// Called with each finished frame just before it is presented (tests look at
// the picture or drive scripted input there); nullptr removes it.
void setFrameFinishedHook(void (*hook)());

// Visual sync trusts the present to wait for the vertical blank, but many
// drivers accept the swap interval and return at once. From the next frame
// on, the first presents are timed; when they come at more than twice the
// display's refresh rate (60 per second where it is unknown, 0), visual
// sync is dropped and the program keeps its own schedule from then on.
constexpr int kPresentCheckFrames = 30;
void checkPresentPacing(int refreshHz);
// Whether that check is still timing presents.
bool presentCheckRunning();
