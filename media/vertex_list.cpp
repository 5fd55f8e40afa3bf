/*
 * Scales, turns and then moves the shared vertices in place.
 */
#include "media/vertex_list.h"

#include <cmath>

std::vector<CscreenVertex> g_vertexList;

void transformVertices(float dx, float dy, float angle, float scale) {
    if (angle != 0.0f || scale != 1.0f) {
        float c = std::cos(angle), s = std::sin(angle);
        for (CscreenVertex& v : g_vertexList) {
            // Both are taken before v.x is overwritten, since the new v.y needs the old x.
            float x = v.x * scale, y = v.y * scale;
            v.x = c * x - s * y;
            v.y = s * x + c * y;
        }
    }
    for (CscreenVertex& v : g_vertexList) {
        v.x += dx;
        v.y += dy;
    }
}
