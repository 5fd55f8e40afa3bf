/*
 * Translates the game's blend mode numbers into device render states. Both methods build a
 * complete state and hand it over in one setState call, and do nothing while no device is set.
 */
#include "media/render_states.h"

using platform::gfx::BlendFactor;
using platform::gfx::BlendOp;

void CrenderStates::setBlendMode(int mode) {
    if (!device) return;
    // Starts from the current state so that culling, depth test and alpha test survive a mode
    // change.
    platform::gfx::RenderState s = device->state();
    s.depthWrite = true;
    s.blendOp = BlendOp::Add;
    switch (mode) {
    case 0:
        s.blendEnabled = true;
        s.sourceFactor = BlendFactor::SourceAlpha;
        s.destinationFactor = BlendFactor::InverseSourceAlpha;
        break;
    case 1:
        s.blendEnabled = true;
        s.sourceFactor = BlendFactor::SourceAlpha;
        s.destinationFactor = BlendFactor::One;
        break;
    case 4:
        s.blendEnabled = true;
        s.sourceFactor = BlendFactor::SourceAlpha;
        s.destinationFactor = BlendFactor::One;
        s.blendOp = BlendOp::ReverseSubtract;
        break;
    default:
        // The operation was already reset to Add, so an unlisted mode after mode 4 draws
        // additively with the factors left from it.
        break;
    }
    device->setState(s);
}

void CrenderStates::setStartStates() {
    if (!device) return;
    platform::gfx::RenderState s; // blending off, source one, destination zero
    s.cull = platform::gfx::CullMode::CounterClockwise;
    s.depthTest = true;
    s.depthWrite = true;
    s.alphaTest = true;
    device->setState(s);
}
