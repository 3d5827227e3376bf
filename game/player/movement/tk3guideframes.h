// Small frame helpers the climbing and hugging states share: a body matrix facing a horizontal
// direction, a point in the player's own frame, the root point under a movement position, and an
// animation's span in frames.
// Matrices keep their rows in reverse order: z at 0, y at 3, x at 6.
#pragma once

#include "engine/animphys/animmanager.h"

#include <cmath>

namespace GuideFrames {

// Frames from an animation's first frame to its last (1 for none or a single frame).
inline float Span(Animation::Header* header)
{
    return header && header->m_sFrames > 1 ? float(header->m_sFrames - 1) : 1.0f;
}

// A body matrix whose z row is the horizontal part of `z` (upright). False when it has none.
inline bool FacingMatrix(float* mat, const float* z)
{
    float h[3] = {z[0], 0.0f, z[2]};
    const float len = std::sqrt(h[0] * h[0] + h[2] * h[2]);
    if (!(len > 0.0f) || !std::isfinite(len))
        return false;
    h[0] /= len;
    h[2] /= len;
    mat[0] = h[0], mat[1] = 0.0f, mat[2] = h[2];
    mat[3] = 0.0f, mat[4] = 1.0f, mat[5] = 0.0f;
    // x = y × z
    mat[6] = h[2], mat[7] = 0.0f, mat[8] = -h[0];
    return true;
}

// origin + offset along the matrix's x, y and z rows.
inline void LocalPoint(float* out, const float* mat, const float* origin, float x, float y, float z)
{
    for (int i = 0; i < 3; ++i)
        out[i] = origin[i] + x * mat[6 + i] + y * mat[3 + i] + z * mat[i];
}

// The point moved along the matrix's up row by `h`.
inline void AlongUp(float* out, const float* mat, const float* point, float h)
{
    for (int i = 0; i < 3; ++i)
        out[i] = point[i] + mat[3 + i] * h;
}

}  // namespace GuideFrames

namespace GuideFrames {

// The player's root point (where his feet are), in world space.
template <class Player>
inline void RootPoint(Player* player, float* out)
{
    float mat[9];
    player->GetRootMatPos(mat, out);
}

}  // namespace GuideFrames
