#pragma once
// The staff roll after a cleared story: the lines of "data/etc/staffroll.txt"
// scroll up over the looping ending music, each with six jittering echoes.
// The left button held speeds it up; the right button, or a left click once
// it has run its length, fades picture and music out.
#include <string>
#include <vector>

extern const char* const kStaffRollPath; // "data/etc/staffroll.txt"

// The roll's lines: each ends after a carriage return, which it keeps (a
// line feed after it leads the next line); bytes after the last CR are not
// a line.
std::vector<std::string> splitStaffRollLines(const std::string& bytes);

// True when the window was closed; false when the roll ended or was left
// with Escape (then the music is still playing for the caller to stop).
// A file that cannot be read gives an empty roll and says so on stderr.
bool playStaffRoll();
// Stops "common/ending".
void stopEndingMusic();
