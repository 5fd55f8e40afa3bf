/*
 * Puts up a modal box and returns the answer. A handler kept in g_handler takes each call of
 * showMessageBox while one is set; otherwise defaultBox shows an SDL window, or prints to standard
 * error when there is no display or SDL fails. ScriptedMessageBoxes takes that one global slot
 * from construction to destruction.
 */
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

MessageBoxHandler g_handler;

// A DISPLAY that is set but empty still counts as a display; only an unset one is missing.
bool headlessDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return true;
    return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
}

MessageBoxAnswer defaultBox(const std::string& text, const std::string& caption, MessageBoxKind kind) {
    if (!headlessDriver()) {
        SDL_MessageBoxButtonData yesNo[2] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        };
        SDL_MessageBoxButtonData ok[1] = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, "OK"}};
        SDL_MessageBoxData data{};
        data.flags = SDL_MESSAGEBOX_INFORMATION;
        data.title = caption.c_str();
        data.message = text.c_str();
        data.numbuttons = kind == MessageBoxKind::YesNo ? 2 : 1;
        data.buttons = kind == MessageBoxKind::YesNo ? yesNo : ok;
        // Closing the box without a button leaves -1 here, which reads as No.
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) == 0) {
            if (kind == MessageBoxKind::Ok) return MessageBoxAnswer::Ok;
            return pressed == 1 ? MessageBoxAnswer::Yes : MessageBoxAnswer::No;
        }
    }
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return kind == MessageBoxKind::Ok ? MessageBoxAnswer::Ok : MessageBoxAnswer::No;
}

} // namespace

void setMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }

MessageBoxAnswer showMessageBox(const std::string& text, const std::string& caption, MessageBoxKind kind) {
    if (g_handler) return g_handler(text, caption, kind);
    return defaultBox(text, caption, kind);
}

ScriptedMessageBoxes::ScriptedMessageBoxes() {
    setMessageBoxHandler([this](const std::string& text, const std::string& caption, MessageBoxKind kind) {
        shown.push_back({text, caption, kind});
        // Ok boxes use up no answer: with answers Yes, No, the boxes Ok, YesNo, YesNo get Ok, Yes,
        // No.
        if (kind == MessageBoxKind::Ok) return MessageBoxAnswer::Ok;
        if (nextAnswer_ < answers.size()) return answers[nextAnswer_++];
        return MessageBoxAnswer::No;
    });
}

// Brings back the default box, not a handler that was set before this object.
ScriptedMessageBoxes::~ScriptedMessageBoxes() { setMessageBoxHandler({}); }

} // namespace platform
