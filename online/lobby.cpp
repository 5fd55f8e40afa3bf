// The lobby: the port and the rival's address, the connection to the rival,
// and "Go Game", after which both machines meet in the phase handshake and
// go on to the online select.
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "platform/clipboard.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"

#include <cstdlib>

namespace {

bool pressed(int input) { return g_input.hold[input] == 1; }
bool held(int input) { return g_input.hold[input] > 0; }

// Main-row digit keys in the order they are read: 1 .. 9, then 0.
constexpr int kDigitKeys[10] = {kKey1, kKey2, kKey3, kKey4, kKey5, kKey6, kKey7, kKey8, kKey9, kKey0};
// Entry k must match entry k of kDigitKeys: index 9 is the 0 key and gives digit 0.
constexpr int kDigitOfKey[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

constexpr int kFocusNone = 0, kFocusPort = 1, kFocusIp = 2;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u;

// "現在の状態＝%s"
const char* const kStatusFormat = "\x8c\xbb\x8d\xdd\x82\xcc\x8f\xf3\x91\xd4\x81\x81%s";

} // namespace

// Each pass of the loop is one frame: the link state is served first, then the focused field takes
// keys, then the buttons act. The result is true only when nextFrame ends the loop, false when the
// common update leaves the screen.
bool CgameApp::lobbyScreen() {
    CdrawContext& dc = g_graphics.draw;
    int focus = kFocusNone, focusBefore = kFocusNone;
    for (;;) {
        // focus changes later in a pass and is compared here in the next one, so the address is
        // written once when editing ends, not at each key. A link that starts connecting also
        // takes the focus away and so causes a save.
        if (focus != kFocusIp && focusBefore == kFocusIp && !lobby.saveIp())
            reportSaveFailure(kAddressNotSavedText, ClobbyState::kIpFile);
        focusBefore = focus;

        drawMenuBackground();

        // Both ends of a link need a port of their own: the two-copy buttons
        // use port and port + 100.
        const bool ipOk = CpeerLink::acceptsAddress(lobby.rivalIp);
        switch (peerLink.state) {
        case CpeerLink::kStateClosed:
            // Cleared while the link is closed, so a "Go Game" from an earlier connection does not
            // count for the next.
            lobby.decided = false;
            if (held(kKeyLobbyTwoCopies)) {
                // The higher port must fit as well, so these buttons need a port from 10000 to
                // 65435; 54436 pairs with 54536.
                const bool twoCopiesOk = ipOk && lobby.port >= ClobbyState::kMinPort &&
                                         lobby.port + 100 <= ClobbyState::kMaxPort;
                if (textButton(600, 272, 14, twoCopiesOk, 0, 255, "Connect_1"))
                    peerLink.open(lobby.port, lobby.port + 100, lobby.rivalIp);
                if (textButton(600, 304, 14, twoCopiesOk, 0, 255, "Connect_2"))
                    peerLink.open(lobby.port + 100, lobby.port, lobby.rivalIp);
            }
            break;
        case CpeerLink::kStateConnecting: {
            // Cleared before the editing below, so a click on a field in the previous pass cannot
            // change the port or address of a link in use.
            focus = kFocusNone;
            // A handshake result of 1 stores side 0 and 2 stores side 1.
            lobby.side = peerLink.handshake() - 1;
            std::string text;
            CpeerLink::ReadBudget budget;
            // A closed link reads nothing more.
            while (peerLink.receive(text, budget))
                if (text == peer_text::kDead) peerLink.close();
            break;
        }
        case CpeerLink::kStateConnected:
            focus = kFocusNone;
            // The idle test comes first, so syncPhase is not called while a fade runs. Before "Go
            // Game" it is called with false.
            if (fader.counter == Cfader::kIdle && peerLink.syncPhase(lobby.decided))
                changeScreen(&CgameApp::onlineSelectScreen);
            break;
        default: break;
        }
        if (peerLink.peerLeft && peerLink.state != CpeerLink::kStateClosed) peerLink.close();

        if (focus == kFocusPort) {
            dc.fillRect(64, 120, 512, 48, 0x40FF0000u, 0.0f);
            // Drops the last digit: 54436 becomes 5443, which is below kMinPort and disables
            // "Connect!!" until more is typed.
            if (pressed(kKeyBackspace)) lobby.port /= 10;
            for (int k = 0; k < 10; ++k) {
                // The socket takes 16 bits: the field stops at the last port.
                const int next = lobby.port * 10 + kDigitOfKey[k];
                // With 6553 in the field, 5 gives 65535 and is taken, while 6 would give 65536 and
                // is ignored.
                if (pressed(kDigitKeys[k]) && next <= ClobbyState::kMaxPort) lobby.port = next;
            }
        } else if (focus == kFocusIp) {
            dc.fillRect(64, 168, 512, 48, 0x40FF0000u, 0.0f);
            // The empty test is needed because pop_back on an empty string is undefined.
            if (g_input.check(kKeyBackspace, kCheckRepeat) && !lobby.rivalIp.empty()) lobby.rivalIp.pop_back();
            for (int k = 0; k < 10; ++k)
                if (pressed(kDigitKeys[k]) && lobby.rivalIp.size() < ClobbyState::kMaxIpLength)
                    lobby.rivalIp += char('0' + kDigitOfKey[k]);
            if (pressed(kKeyPeriod) && lobby.rivalIp.size() < ClobbyState::kMaxIpLength) lobby.rivalIp += '.';
            if ((held(kKeyLeftControl) || held(kKeyRightControl)) && pressed(kKeyV)) {
                const std::string pasted = platform::readClipboardText();
                // A paste replaces the whole address; text with any other character, even a line
                // end, leaves it as it was.
                if (isIpText(pasted)) lobby.rivalIp = pasted;
            }
        }

        drawScreenTitle("Lobby");
        dc.drawText(16, 432, formatText(kStatusFormat, peerLink.statusText().c_str()), kWhite, 18, kFaceGothic, 0);
        uint32_t portColour = kWhite, ipColour = kWhite;
        const bool click = pressed(kMouseLeft);
        // Only the height of the mouse counts: 128 to 160 selects the port and 176 to 208 the
        // address. A click anywhere else drops the focus, which also leads to the save.
        if (std::abs(g_input.mouseY - 144) < 17) {
            portColour = kRed;
            hoverHelp(13);
            if (click) focus = kFocusPort;
        } else if (std::abs(g_input.mouseY - 192) < 17) {
            ipColour = kRed;
            hoverHelp(12);
            if (click) focus = kFocusIp;
        } else if (click) {
            focus = kFocusNone;
        }
        dc.drawText(96, 126, formatText("Port Number : %d", lobby.port), portColour, 30, kFaceZerazere, 0);
        dc.drawText(96, 174, formatText("Rival's IP  : %s", lobby.rivalIp.c_str()), ipColour, 30, kFaceZerazere, 0);

        // Taken once before the buttons, so a "Connect!!" in this pass does not enable
        // "disConnect" until the next.
        const bool closed = peerLink.state == CpeerLink::kStateClosed;
        if (textButton(320, 264, 36, lobby.port >= ClobbyState::kMinPort && ipOk && closed, 14, 255, "Connect!!"))
            peerLink.open(lobby.port, lobby.port, lobby.rivalIp);
        if (textButton(320, 312, 36, !closed, 15, 255, "disConnect")) peerLink.close();
        // Only sets the flag; the connected case hands it to syncPhase from the next pass on.
        if (textButton(320, 360, 36, peerLink.state == CpeerLink::kStateConnected, 16, 255, "Go Game"))
            lobby.decided = true;
        if (textButton(320, 408, 36, true, 7, 255, "Back")) {
            // The loop runs on after this until updateCommon reports that the screen is left.
            peerLink.close();
            changeScreen(nullptr);
        }
        // Escape leaves as "Back" does (the common update pops the screen).
        if (pressed(kKeyEscape)) peerLink.close();

        if (updateCommon()) return false;
        if (nextFrame()) return true;
    }
}
