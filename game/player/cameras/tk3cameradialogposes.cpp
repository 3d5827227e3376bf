/*
 * Finds a camera place beside two speakers and measures how free its sight lines are. CalcCamPos
 * builds one candidate and walks it forward, asking ChkFatLine at each step whether both speakers
 * can be seen. The step it stops at becomes a score, and ChoosePair weighs two such scores against
 * a preferred side. Nothing is kept between calls.
 */
#include "game/player/cameras/tk3cameradialogposes.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/collisionbox.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr unsigned kFatLineBufferBytes = 65536;
constexpr int kFatLineStrips = 32;

}  // namespace

float DialogCamera::ChkFatLine(const float* from, const float* to, float r)
{
    float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const float length = vlen(d);
    // Guards the division below; points this close count as clear.
    if (length < 1.0f / 8192.0f)
        return 1.0f;
    // With length 90 and r 10, d grows to 100, so a wall 5 units behind `to` still gives 0.95 and
    // counts as blocked.
    for (float& v : d)
        v *= (length + r) / length;
    float box[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(box, d, up);
    const float* bx = box + 6;
    const float* by = box + 3;
    const float full = length + r;
    const float centre[3] = {from[0] + d[0] * 0.5f, from[1] + d[1] * 0.5f, from[2] + d[2] * 0.5f};
    const float half[3] = {r, r, full * 0.5f};
    alignas(16) char buffer[kFatLineBufferBytes];
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    ZCollisionBox* query = collision ? collision->LockCollisionBox(buffer, sizeof buffer) : nullptr;
    // With no collision query the line counts as clear, so a candidate then keeps its first place
    // and scores 1.
    if (!query)
        return 1.0f;
    query->SetBox(box, centre, half);
    query->GetStrips(255);
    query->SetStripCount(std::min(query->GetStripCount(), kFatLineStrips));
    const float offsets[5][2] = {{0.0f, 0.0f}, {r, 0.0f}, {-r, 0.0f}, {0.0f, r}, {0.0f, -r}};
    float fraction = 1.0f;
    for (const auto& o : offsets) {
        float start[3];
        for (int i = 0; i < 3; ++i)
            start[i] = from[i] + bx[i] * o[0] + by[i] * o[1];
        SExtendedImpactInfo hit;
        if (query->CalcLineCollision(hit, start, d, true))
            fraction = std::min(fraction, hit.m_fFraction);
    }
    // The query lives in this stack buffer and must be unlocked on each path after a successful
    // lock.
    collision->UnlockCollisionBox(query);
    return fraction;
}

float DialogCamera::CalcCamPos(float* pos, float* mat, const float* from, const float* to, int side, float fov)
{
    float line[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    float m[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(m, line, up);
    const float sideways = side == 1 ? 60.0f : -60.0f;
    float c[3];
    // In createmat's result the first row runs along the line and the third is its x axis.
    for (int i = 0; i < 3; ++i)
        c[i] = from[i] + m[6 + i] * sideways - m[i] * 40.0f;
    // The view toward `to`, turned about y by -f/4 (side 1) or +f/4 (side 0).
    float view[3] = {to[0] - c[0], to[1] - c[1], to[2] - c[2]};
    const float turn = side == 1 ? -fov * 0.25f : fov * 0.25f;
    const float cs = std::cos(turn), sn = std::sin(turn);
    const float turned[3] = {view[0] * cs + view[2] * sn, view[1], -view[0] * sn + view[2] * cs};
    createmat(mat, turned, up);
    // Steps follow the turned view, not the line to `to`.
    const float step[3] = {mat[0] * 10.0f, mat[1] * 10.0f, mat[2] * 10.0f};
    for (int k = 0; k <= 5; ++k) {
        for (int i = 0; i < 3; ++i)
            pos[i] = c[i] + step[i] * float(k);
        // The fifth step sets the place but is not tested. Clear at k = 0 gives 1.0, at k = 2
        // gives 0.6, at k = 4 gives 0.2.
        if (k == 5)
            break;
        if (ChkFatLine(pos, from, 10.0f) >= 1.0f && ChkFatLine(pos, to, 10.0f) >= 1.0f)
            return float(50 - 10 * k) * 0.02f;
    }
    return 0.0f;
}

int DialogCamera::ChoosePair(float score1, float score2, const float* a, const float* x)
{
    // The sign picks the favoured pair, and the other needs a lead of about 0.5 to win. With dot
    // at 0 or above, scores 0.4 and 0.8 keep pair 1, while 0.2 and 0.8 give pair 2.
    const float dot = a[0] * x[0] + a[1] * x[1] + a[2] * x[2];
    if (dot < 0.0f)
        return score1 > score2 + 0.5f ? 1 : 2;
    return score2 >= score1 + 0.5f ? 2 : 1;
}
