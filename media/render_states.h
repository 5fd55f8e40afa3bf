#pragma once
// The render-state holder of g_graphics: the blend modes of the game.
#include "platform/gfx_device.h"

class CrenderStates {
public:
    platform::gfx::Device* device = nullptr;

    // Always: depth writes on, blend operation add. Then mode 0 alpha
    // blending, 1 additive, 4 reverse subtract (destination - source x alpha);
    // any other mode keeps blending and both factors.
    void setBlendMode(int mode);

    // The states the device starts with: counter-clockwise triangles culled,
    // depth test on, alpha test on; blending stays off until the first frame
    // sets mode 0.
    void setStartStates();
};
