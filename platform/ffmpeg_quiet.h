#pragma once
// The media libraries report every oddity of a file on standard error; the
// game shows its own messages instead.
namespace platform {
void quietMediaLibraryLog();
}
