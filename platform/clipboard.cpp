/*
 * Reads the clipboard through SDL unless a scripted string is installed; only its pointer is kept,
 * so the string must live until it is replaced or uninstalled.
 */
#include "platform/clipboard.h"

#include <SDL.h>

namespace platform {
namespace {
const std::string* g_scripted = nullptr;
} // namespace

std::string readClipboardText() {
    if (g_scripted) return *g_scripted;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string copy = text;
    SDL_free(text);
    return copy;
}

void installScriptedClipboard(const std::string* text) { g_scripted = text; }

} // namespace platform
