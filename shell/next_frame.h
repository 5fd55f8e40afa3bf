#pragma once
// Ends every frame of every loop: present, pace to 60 frames per second,
// dispatch window events, tick the music clock, prepare the next scene and
// poll input. True when the window was closed: the caller returns at once.
bool nextFrame();

// Forgets the pacing schedule, so the next frame takes a new base (tests).
void resetFramePacing();

// Called with each finished frame just before it is presented (tests look at
// the picture or drive scripted input there); nullptr removes it.
void setFrameFinishedHook(void (*hook)());
