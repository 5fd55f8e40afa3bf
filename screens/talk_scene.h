#pragma once
// The story's full-screen narration between matches: one labelled section of
// the story script, the first speaker's lines centred on black, a music cue
// restarted on a fixed schedule, and a fade of picture and music once the
// section has ended.
#include <cstdint>
#include <string>

class CtalkSystem;

// A fade level 0..256 as an attenuation in hundredths of a decibel: -6000
// at 0, else 600 log2(v / 256), truncated toward zero (255 gives -3).
int fadeAttenuation(int level);

class CtalkScene {
public:
    // Jumps the talk to the label; the cue first starts 500 ms from now.
    CtalkScene(CtalkSystem* talk, int replayIntervalMs, const std::string& label, const std::string& music);
    ~CtalkScene();
    CtalkScene(const CtalkScene&) = delete;
    CtalkScene& operator=(const CtalkScene&) = delete;

    // True when the window was closed; false when the scene ended (after its
    // fade) or was skipped with Escape (the cue then keeps playing).
    bool run();
    void draw();
    // The first speaker's lines, centred from y 111, 24 pixels apart.
    void drawLines();

    std::string music;        // sound name of the cue
    uint32_t nextReplayTime;  // millisecond clock of the cue's next start
    int32_t replayInterval;   // milliseconds from one start to the next
    bool ending = false;      // the section has ended; the fade runs
    int32_t volume = 255;     // fade level, 2 less per frame while ending
    CtalkSystem* talk;        // the story's talk player (not owned)
    std::string label;
};
