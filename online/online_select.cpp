// The online character select: each player picks a character and a
// handicap, the machines trade them and side 0's seed until both know all,
// then both fade out, meet in the phase handshake, seed the shared generator
// alike and run the same match; afterwards the same screen offers a rematch.
#include "battle/character_table.h"
#include "media/draw_context.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/random.h"
#include "online/online_match.h"
#include "online/select_datagrams.h"
#include "platform/clock.h"
#include "screens/game_app.h"
#include "shell/next_frame.h"

#include <cstdlib>

std::function<void(CmaingameOnline&)> g_onlineMatchStartHook;

namespace {

bool pressed(int input) { return g_input.hold[input] == 1; }

constexpr uint32_t kWhite = 0xFFFFFFFFu;
// "現在の状態＝%s", "シンクロ完了"
const char* const kStatusFormat = "\x8c\xbb\x8d\xdd\x82\xcc\x8f\xf3\x91\xd4\x81\x81%s";
const char* const kSyncedText = "\x83\x56\x83\x93\x83\x4e\x83\x8d\x8a\xae\x97\xb9";

// Frames the phase handshake before a match may wait for the rival: 10 s.
constexpr int kPhaseWaitFrames = 600;

} // namespace

bool CgameApp::onlineSelectScreen() {
    CdrawContext& dc = g_graphics.draw;
    const int side = lobby.side == 1 ? 1 : 0, rival = 1 - side;
    CselectKnowledge k;
    k.rows[side] = side == 0 ? 6 : 7;
    k.handicaps[side] = 0;
    bool decided = false, matchPending = false;

    for (;;) {
        const bool full = k.full();
        drawMenuBackground();

        std::string bytes;
        CpeerLink::ReadBudget budget;
        // "dead" closes the link, and a closed link reads nothing more.
        while (peerLink.receive(bytes, budget)) {
            switch (applySelectDatagram(k, side, full, bytes)) {
            case kSelectDead: peerLink.close(); break;
            case kSelectAnswerPhase: peerLink.sendText(peer_text::kPhase2, CpeerLink::kBurst); break;
            default: break;
            }
        }

        if (decided) {
            // The grid still takes clicks; they land in scratch rows.
            int scratchRow = k.rows[side], scratchHandicaps[2] = {k.handicaps[0], k.handicaps[1]};
            characterGrid(&scratchRow, &scratchRow, scratchHandicaps, 0);
            if (frameCounter % 30 == 0) {
                for (const std::string& d : ownSelectDatagrams(k, side, full)) peerLink.sendBytes(d.data(), d.size());
            }
        } else {
            const uint32_t draw = g_random.next32();
            k.seed = side == 0 ? 1 + static_cast<int>((65535 * 2.3283064365386963e-10) * draw) : 0;
            characterGrid(&k.rows[side], &k.rows[side], k.handicaps, 1 << side);
        }

        for (int i = 0; i < 2; ++i) {
            if (k.rows[i] < 0) continue;
            const int x = 120 + 400 * i;
            const CcharacterRecord& row = g_characterTable[k.rows[i]];
            const bool hidden = !k.synced && i == rival;
            dc.drawSprite(x - 64, 312, 128, 128, hidden ? 0xFF000000u : kWhite, 0, 0, 1.0f, 0.0f, 0.5f, 0.5f, 0.0f,
                          0.0f, formatText("char/%s.bmp", row.id.c_str()));
            if (hidden) continue;
            for (const auto& [dx, dy] : {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}})
                dc.drawText(x + dx, 392 + dy, row.displayName, 0x60000000u, 48, kFaceZerazere, 1);
            dc.drawText(x, 392, row.displayName, kWhite, 48, kFaceZerazere, 1);
        }

        dc.drawText(8, 456, formatText(kStatusFormat, peerLink.statusText().c_str()), kWhite, 14, kFaceGothic, 0);

        if (k.synced && fader.counter == Cfader::kIdle && !matchPending) {
            matchPending = true;
            screenActive = false;
            fader.start(&fadeOutDone, true);
        }
        if (matchPending) dc.drawText(8, 432, kSyncedText, kWhite, 14, kFaceGothic, 0);

        if (textButton(320, 376, 36, peerLink.state == CpeerLink::kStateConnected && !decided, 17, 255, "decide")) {
            decided = true;
            k.synced = false;
        }
        if (textButton(320, 424, 36, true, 15, 255, "Back(End)") || pressed(kKeyEscape)) {
            // Escape pops the screen in the common update; either way no match starts.
            peerLink.close();
            if (!pressed(kKeyEscape)) changeScreen(nullptr);
            matchPending = false;
        }

        if (updateCommon()) {
            if (!matchPending) {
                peerLink.close();
                return false;
            }
            // The match. First both machines meet in the phase handshake, one
            // call per frame, for at most ten seconds.
            bool met = false;
            for (int f = 0; f < kPhaseWaitFrames && peerLink.state != CpeerLink::kStateClosed; ++f) {
                if (peerLink.syncPhase(true)) {
                    met = true;
                    break;
                }
                if (peerLink.peerLeft) break;
                drawMenuBackground();
                if (nextFrame()) return true;
            }
            if (!met) {
                peerLink.close();
                peerLink.status = peer_status::kNoAnswer;
                screens.pop_back();
                return false;
            }
            peerLink.drain();

            const std::string ids[2] = {g_characterTable[k.rows[0]].id, g_characterTable[k.rows[1]].id};
            std::srand(platform::nowMs());
            g_random.seed(static_cast<uint32_t>(k.seed));
            const int stage = findStage(ids[k.seed % 2]);
            const int handicaps[2] = {k.handicaps[0], k.handicaps[1]};
            bool lost = false;
            {
                CmaingameOnline match(ids, handicaps, stage, &peerLink, side);
                if (g_onlineMatchStartHook) g_onlineMatchStartHook(match);
                if (match.run()) return true;
                lost = match.disconnected;
            }
            peerLink.drain();
            // A rival that left while this machine was still in its end phase
            // sent "dead" into the match, which read it as the rival's
            // leaving: closed here as the select closes on "dead", or the
            // rematch would wait for a rival who is gone.
            if (peerLink.peerLeft && peerLink.state != CpeerLink::kStateClosed) peerLink.close();
            // A rematch: both pick again; nothing of the rival's is assumed.
            k.forgetRival(side);
            decided = matchPending = false;
            if (lost) {
                peerLink.close();
                screens.pop_back();
                return false;
            }
            continue;
        }
        if (nextFrame()) return true;
    }
}
