#pragma once
// The dialogue script player: two speakers, each with a box (paper, portrait,
// name, typed lines), black bars, a typed title. A script is Shift-JIS text in
// labelled sections; the owner jumps to a label, steps the player once per
// frame and draws it through its one virtual operation.
#include <cstdint>
#include <deque>
#include <string>

class CtalkSpeaker {
public:
    std::string name; // display name
    std::string id;   // character id: picks the portrait
    std::deque<std::string> lines{std::string()}; // never empty

    ~CtalkSpeaker();
    // Name and id emptied, lines down to one empty line.
    void clear();
};

class CtalkSystem {
public:
    // step() results.
    static constexpr int kRunning = 0;
    static constexpr int kClosing = 1;
    static constexpr int kClosed = 2;

    std::string title;        // typed in the lower left (two-box view only)
    bool autoMode = false;    // punctuation pauses instead of stopping; clicks do not hurry; boxes stay
    bool finished = false;    // the section has ended
    int32_t boxCounter = 90;  // 90 closed .. 0 open; after the end counting up (closing)
    bool typing = true;       // false while waiting for a left click
    int32_t readPos = 0;      // byte position in the script
    int32_t frameCount = 0;   // steps since the last reset (blinking cursor)
    int32_t speaker = 0;      // the speaking speaker, 0 or 1
    int32_t framesPerChar = 1;
    int32_t drawCursor = 0;   // next line fetchLine gives while drawing
    bool fastForward = false; // items are taken without waits until typing stops
    int32_t wait = 0;         // frames to wait before the next item
    std::string script;
    CtalkSpeaker speakers[2]; // 0 the upper box, 1 the lower box

    CtalkSystem();
    virtual ~CtalkSystem();
    CtalkSystem(const CtalkSystem&) = delete;
    CtalkSystem& operator=(const CtalkSystem&) = delete;

    // Two boxes with names and title.
    virtual void draw();

    // Back to the closed start state; script and title stay.
    void reset();
    // Resets, then appends the file (text mode) up to its end or a byte 0xFF.
    // True when the file cannot be opened.
    bool loadScript(const std::string& path);
    // Replaces the script and both speaker ids; wait := 45, nothing else.
    void setScript(const std::string& script, const std::string& id0, const std::string& id1);
    void setTitle(const std::string& title);
    // Resets and moves to just behind the label "#<label>". False (reading
    // from the start) when the script has no such label.
    bool jumpToLabel(const std::string& label);
    // One frame: kRunning while the section runs, kClosing while the boxes
    // close after its end (for good in automatic mode), kClosed when they
    // have closed or the script is used up.
    int step();

    // The line being typed: the speaking speaker's last line.
    std::string& currentLine() { return speakers[speaker].lines.back(); }
    // The next line of speaker k for drawing (false after the last), with the
    // blinking cursor "_" after the speaking speaker's last line when asked.
    bool fetchLine(int k, std::string& out, bool withCursor);
    // How far a box of that width is slid out: about width when closed, 0 when open.
    int boxOffset(int width) const;

protected:
    // Both boxes and bars, shared by the two views.
    struct BoxLayout {
        int baseY;      // n for box 0; box 1 is 192 lower
        int frameDy, panelDy, portraitDy, linesDy;
        int linesDx;    // from the box's left edge (+128 for box 0)
    };
    void drawBoxes(const BoxLayout& layout, bool withNames);
    void drawBars();

private:
    // Carries out the item at readPos. True when it ended the section.
    bool takeItem();
    void stopTyping();
    void cutOff(); // an item cut off by the end of the script ends it
};

// The same player drawn without names and title, text 8 pixels further right.
class CtalkSystemSolo : public CtalkSystem {
public:
    void draw() override;
};
