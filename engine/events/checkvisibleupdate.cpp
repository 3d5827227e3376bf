// The working half of the visibility service: the frame update with its budgets, the seer
// update (range, cone, line of sight), decal ageing and the messages each change sends.
#include "engine/actors/actor.h"
#include "engine/events/checkvisible.h"
#include "engine/events/eventticks.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/zroom.h"
#include "host/mods/modcheats.h"
#include "host/settings.h"

#include <cmath>

// Start of the running pass over the seers and, below, the length of the last finished one, in
// units of 1/1024 second. FrameUpdate judges the load by them.
TIMETYPE ZCheckVisible::s_PassStart;
TIMETYPE ZCheckVisible::s_LastPassLength;

namespace {

// Budgets for one FrameUpdate: turns for seers and line-of-sight tests. The next frame goes on
// from m_iCurrentSeer.
constexpr int kSeerTurns = 20;
constexpr int kLineTests = 5;
constexpr float kEpsilon = 1.0f / 8192.0f;

// Whole 1/60-second ticks in a span of game time, the fraction carried in `remainder`.
int CarryTicks(float sixtieths, float& remainder)
{
    // A span of 2.4 with 0.7 carried gives 2 ticks and a remainder of 1.1, which becomes 3 ticks
    // and 0.1.
    int ticks = static_cast<int>(sixtieths);
    remainder += sixtieths - static_cast<float>(ticks);
    if (remainder > 1.0f) {
        remainder -= 1.0f;
        ++ticks;
    }
    return ticks;
}

}  // namespace

// A message may remove the seer it reaches; its row then belongs to the next seer, which this
// seer's update must not write into.
bool ZCheckVisible::SeerStays(unsigned index, const ZGEOM* geom) const
{
    return index < m_nSeers && m_aSeers[index].pSeer == geom;
}

// Goes round the seers from where the last frame stopped until a budget or the pass is used up.
// Without seers nothing runs, the ageing of decals included.
void ZCheckVisible::FrameUpdate()
{
    if (m_nSeers == 0)
        return;
    if (g_pSysInterface && g_pSysInterface->m_lFrameCount % 10 == 0)
        PruneSeeableDecals();

    int turns = kSeerTurns;
    int lines = kLineTests;
    unsigned started = 0;
    const int32_t now = EventNow();
    for (;;) {
        if (m_iCurrentSeer >= m_nSeers) {
            // The time is read once per call, so a second wrap finds the pass start equal to it
            // and returns. A call thus begins at most one new pass.
            if (now == s_PassStart.secs)
                return;
            s_LastPassLength.secs = now - s_PassStart.secs;
            s_PassStart.secs = now;
            m_iCurrentSeer = 0;
            if (m_nSeers == 0)
                return;
        }
        SSeer& seer = m_aSeers[m_iCurrentSeer];
        // Game time has 1024 units to the second: 512 units are 30 ticks.
        const float span = static_cast<float>(now - seer.m_lLastUpdateTime.secs) * 60.0f / 1024.0f;
        int ticks = CarryTicks(span, seer.m_fTickRemainder);
        bool usedTurn = true;
        if (ticks > 0) {
            // The longest countdown set in UpdateSeer is 127, so more ticks than that would change
            // nothing.
            if (ticks > 127)
                ticks = 127;
            if (seer.bDisabled) {
                usedTurn = false;
            } else {
                if (started > m_nSeers)
                    return;
                ++started;
                const float nowSeconds = static_cast<float>(now) * (1.0f / 1024.0f);
                // A pass longer than about 0.6 seconds (614 of 1024 units) counts as load. Seers
                // not in view are then skipped at random, without using a turn, and wait for a
                // later pass.
                const bool loaded = s_LastPassLength.secs > 614 ||
                                    nowSeconds * 1024.0f - static_cast<float>(s_PassStart.secs) >= 615.0f;
                const bool keep = seer.pSeer && seer.pSeer->m_pBaseGeom &&
                                  (seer.pSeer->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInView);
                if (loaded && !keep && g_pSysInterface && g_pSysInterface->FRand(__FILE__, __LINE__) < 0.7f) {
                    usedTurn = false;
                } else if (!UpdateSeer(m_iCurrentSeer, static_cast<unsigned>(ticks), lines)) {
                    // The line tests are spent. m_iCurrentSeer stays put, so the next frame
                    // resumes with the same seer; ids already tested for line of sight mostly have
                    // a countdown running and are passed over.
                    return;
                }
            }
        }
        ++m_iCurrentSeer;
        if (usedTurn && --turns == 0)
            return;
    }
}

// Tests the ids in the cells around the seer and reports changes through UpdateVisible. False
// means that the line tests have run out and the frame's work must end.
bool ZCheckVisible::UpdateSeer(unsigned index, unsigned ticks, int& lines)
{
    SSeer& seer = m_aSeers[index];
    ZGEOM* const geom = seer.pSeer;
    if (!geom)
        return true;
    float eye[3], dir[3];
    GetSeerPosDir(eye, dir, geom, seer.vOffset, (seer.lFlag & kSuppliesEye) != 0);
    ZCellCoordinate e;
    if (!m_Space.GetCell(eye, e))
        return true;

    ZCellCoordinate lo, hi;
    ZVisibilitySpace::ExcludeCellsByDistance(e, m_Space.GetDistanceInCells(seer.fVisionRange), hi, lo);
    const float sx = dir[0] >= 0.0f ? 1.0f : -1.0f;
    const float sz = dir[2] >= 0.0f ? 1.0f : -1.0f;
    int xLo = lo.x, xHi = hi.x, zLo = lo.z, zHi = hi.z;
    // The cones are cosines. If the look direction is further from the x axis than the cone is
    // wide, a level view cannot cross to the other side in z, so the cells behind are dropped.
    // With a cone of 0.7 and a direction of (0.6, 0, 0.8), zLo becomes e.z while x keeps both
    // sides.
    if (dir[0] * sx < seer.fVisionCone) {
        if (dir[2] > 0.0f)
            zLo = e.z;
        else
            zHi = e.z;
    }
    if (dir[2] * sz < seer.fVisionCone) {
        if (dir[0] > 0.0f)
            xLo = e.x;
        else
            xHi = e.x;
    }

    // Starts as the cells in which this seer has seen something. The scan clears each cell it
    // visits, and the rest goes to NotifyObjectsNotInCheckedCells.
    ZCellBitmap unchecked = seer.m_VisibleCells;
    const float range = seer.fVisionRange * m_fVisionRangeScale;
    const bool oneCone = std::fabs(seer.fVerticalVisionCone - 1.0f) <= kEpsilon;
    float view[9];
    if (!oneCone)
        createmat(view, dir, nullptr);
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    bool outOfLines = false;

    for (int x = xLo; x <= xHi && !outOfLines; ++x) {
        for (int z = zLo; z <= zHi && !outOfLines; ++z) {
            unchecked.Clear(x, z);
            const ZSpaceCell& cell = m_Space.Cell(x, z);
            for (unsigned k = 0; k < cell.m_nCount && !outOfLines; ++k) {
                // The previous id's message may have removed this seer, so the row is checked
                // before it is used again.
                if (!SeerStays(index, geom))
                    return true;
                const uint8_t id = cell.m_aIds[k];
                if (id >= kMaxSeeables)
                    continue;
                const ZSeeable& s = m_aSeeables[id];
                const bool decal = s.IsDecal();
                if (!(s.type & seer.lVisibleTypes) || (!decal && s.pSeeable == geom))
                    continue;
                uint8_t& state = seer.m_aState[id];
                // A result holds until its countdown ends: 60 less 20 ticks leaves 40, and the id
                // is skipped. kFreshPlayer cancels the wait.
                int w = int(state & kCountdown) - int(ticks);
                if (seer.lFlag & kFreshPlayer)
                    w = 0;
                if (w >= 1) {
                    state = static_cast<uint8_t>((state & kSeen) | w);
                    continue;
                }
                float d[3] = {s.pos[0] - eye[0], s.pos[1] - eye[1], s.pos[2] - eye[2]};
                const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                float u[3] = {0.0f, 0.0f, 0.0f};
                if (dist > 0.0f) {
                    for (int i = 0; i < 3; ++i)
                        u[i] = d[i] / dist;
                }
                if (dist > range) {
                    UpdateVisible(index, id, false, false);
                    continue;
                }
                if ((s.type == kItem && dist > m_fItemMaxDistance) ||
                    (s.type == kWallDecal && dist > m_fWallDecalMaxDistance) ||
                    (s.type == kFloorDecal && dist > m_fFloorDecalMaxDistance))
                    continue;
                // Sixth sense replaces the cone test alone; the line of sight must still be free.
                const bool sixthSense = seer.fSixthSenseRange > kEpsilon && dist <= seer.fSixthSenseRange;
                if (!sixthSense) {
                    bool seen;
                    if (oneCone) {
                        seen = dir[0] * u[0] + dir[1] * u[1] + dir[2] * u[2] >= seer.fVisionCone;
                    } else {
                        // Tests the horizontal and the vertical part of the direction against
                        // separate cones. The vertical test takes v[2] with either sign, so it is
                        // h[2] that rules out targets behind.
                        float local[3];
                        vmtmul(local, u, view);
                        float h[3] = {local[0], 0.0f, local[2]}, v[3] = {0.0f, local[1], local[2]};
                        vnorm(h);
                        vnorm(v);
                        seen = !(h[2] < seer.fVisionCone) &&
                               !(-seer.fVerticalVisionCone < v[2] && v[2] < seer.fVerticalVisionCone);
                    }
                    if (!seen) {
                        UpdateVisible(index, id, false, false);
                        if (!SeerStays(index, geom))
                            return true;
                        // Clears the countdown, so that the id is tested again at the seer's next
                        // update.
                        state &= kSeen;
                        continue;
                    }
                }
                COLI coli;
                for (int i = 0; i < 3; ++i) {
                    coli.m_vStart[i] = eye[i];
                    coli.m_vSegment[i] = d[i];
                }
                const bool blocked = root && root->ChkLineColi(&coli, 0, 16, -1, true, true);
                if (blocked) {
                    UpdateVisible(index, id, false, false);
                    if (!SeerStays(index, geom))
                        return --lines > 0;
                    // The nearer a blocked target, the sooner the next try: 500 units give 15
                    // ticks, or 3 for the player. From 1000 units on it is 60, or 15 for the
                    // player.
                    int countdown = dist < 1000.0f ? static_cast<int>(dist * 0.0005f * 60.0f) : 60;
                    if (s.type == kPlayer)
                        countdown >>= 2;
                    state = static_cast<uint8_t>(countdown);
                } else {
                    // The cell is marked before the message goes out, because afterwards the row
                    // may belong to another seer.
                    seer.m_VisibleCells.Set(x, z);
                    UpdateVisible(index, id, true, false);
                    if (!SeerStays(index, geom))
                        return --lines > 0;
                    state = static_cast<uint8_t>((state & kSeen) | (decal ? 127 : 60));
                }
                if (--lines == 0)
                    outOfLines = true;
            }
        }
    }
    if (!SeerStays(index, geom))
        return !outOfLines;
    seer.lFlag &= ~uint32_t(kFreshPlayer);
    seer.m_lLastUpdateTime.secs = EventNow();
    NotifyObjectsNotInCheckedCells(index, unchecked);
    // The box is stored after the notification, which therefore works on the last completed scan's
    // box. A scan cut short does not replace it.
    if (!outOfLines && SeerStays(index, geom)) {
        seer.m_ScanMin.x = static_cast<int8_t>(xLo);
        seer.m_ScanMin.y = 0;
        seer.m_ScanMin.z = static_cast<int8_t>(zLo);
        seer.m_ScanMax.x = static_cast<int8_t>(xHi);
        seer.m_ScanMax.y = 0;
        seer.m_ScanMax.z = static_cast<int8_t>(zHi);
    }
    return !outOfLines;
}

void ZCheckVisible::NotifyObjectsNotInCheckedCells(unsigned index, const ZCellBitmap& bitmap)
{
    if (index >= m_nSeers)
        return;
    const ZGEOM* const geom = m_aSeers[index].pSeer;
    const ZCellCoordinate boxMin = m_aSeers[index].m_ScanMin, boxMax = m_aSeers[index].m_ScanMax;
    // Covers the stored box plus one cell on each side, cut at the grid's edge: 3 to 6 becomes 2
    // to 7. In the added ring the ids of each cell are reported as not visible, inside the box
    // just those of cells set in bitmap.
    const int x0 = boxMin.x > 0 ? boxMin.x - 1 : 0, x1 = boxMax.x < 15 ? boxMax.x + 1 : 15;
    const int z0 = boxMin.z > 0 ? boxMin.z - 1 : 0, z1 = boxMax.z < 15 ? boxMax.z + 1 : 15;
    for (int x = x0; x <= x1; ++x) {
        for (int z = z0; z <= z1; ++z) {
            const bool outside = x < boxMin.x || x > boxMax.x || z < boxMin.z || z > boxMax.z;
            if (!outside && !bitmap.Test(x, z))
                continue;
            const ZSpaceCell& cell = m_Space.Cell(x, z);
            for (unsigned k = 0; k < cell.m_nCount; ++k) {
                if (!SeerStays(index, geom))
                    return;
                UpdateVisible(index, cell.m_aIds[k], false, false);
            }
        }
    }
}

// UpdateSeeable calls this for moves of two or more cells and for ids new to the grid, which the
// one-cell ring could miss. Seers that have the id as seen lose it at once if the new cell is
// outside their box; inside it, the next scan decides.
void ZCheckVisible::NotifySeersOfCellChange(uint8_t id, const ZCellCoordinate& cell)
{
    if (id >= kMaxSeeables)
        return;
    for (unsigned i = 0; i < m_nSeers; ++i) {
        const SSeer& s = m_aSeers[i];
        if (!(s.m_aState[id] & kSeen))
            continue;
        const bool inside = cell.x >= s.m_ScanMin.x && cell.x <= s.m_ScanMax.x && cell.z >= s.m_ScanMin.z &&
                            cell.z <= s.m_ScanMax.z;
        if (!inside)
            UpdateVisible(i, id, false, false);
    }
}

// Updates one seer's seen flag for one id and reports changes to the seer. The flag is written
// before SendCommand, since the receiver may remove the seer and the row would then be another's.
void ZCheckVisible::UpdateVisible(unsigned index, uint8_t id, bool visible, bool force)
{
    if (index >= m_nSeers || id >= kMaxSeeables)
        return;
    SSeer& seer = m_aSeers[index];
    const ZSeeable& s = m_aSeeables[id];
    uint8_t& state = seer.m_aState[id];
    const bool effective = visible && !(s.type == kPlayer && g_lInvisible != 0);
    ZGEOM* const target = seer.pSeer;
    if (s.IsDecal()) {
        // A decal goes out of sight without a message; clearing the flag lets a later sighting be
        // sent again.
        if (!effective) {
            state &= kCountdown;
            return;
        }
        if (state & kSeen)
            return;
        SDecalVisibleMsg msg{};
        msg.m_lId = id;
        msg.m_lDecalType = s.decal.wDecalType;
        msg.m_vPos[0] = s.pos[0];
        msg.m_vPos[1] = s.pos[1];
        msg.m_vPos[2] = s.pos[2];
        if (Settings()->m_bPcScripts)
            msg.m_fGameTime = static_cast<float>(EventNow()) * (1.0f / 1024.0f);
        state |= kSeen;
        if (target)
            target->SendCommand(kMsgDecalVisible, &msg, nullptr);
        return;
    }
    SObjectVisibleMsg msg{};
    msg.m_rObject = s.pSeeable ? static_cast<uint32_t>(s.pSeeable->GetRef()) : 0u;
    const bool was = (state & kSeen) != 0;
    if (!effective) {
        state &= kCountdown;
        if (was && target)
            target->SendCommand(kMsgObjectNotVisible, &msg, m_pGeom);
        return;
    }
    // An actor can refuse to see the player. The flag then stays clear, so the actor is asked
    // again at the next successful test.
    bool allowed = true;
    if (s.type == kPlayer && target && target->IsA<ZActor>())
        allowed = static_cast<ZActor*>(target)->VerifyPlayerVisible();
    state = static_cast<uint8_t>((state & kCountdown) | (allowed ? kSeen : 0));
    if (((!was && allowed) || force) && target)
        target->SendCommand(kMsgObjectVisible, &msg, m_pGeom);
}

// Lowers each decal's time, removes those that fall below zero and pulls m_nLastDecalIndex back to
// the highest one left, or to 0, which bounds the next walk.
void ZCheckVisible::PruneSeeableDecals()
{
    const float delta = g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    const int ticks = CarryTicks(delta * 60.0f, m_fDecalTickRemainder);
    int highest = 0;
    for (int id = 0; id <= m_nLastDecalIndex && id < int(kMaxSeeables); ++id) {
        ZSeeable& s = m_aSeeables[id];
        if (s.IsFree() || !s.IsDecal())
            continue;
        s.decal.wTime = static_cast<int16_t>(s.decal.wTime - ticks);
        if (s.decal.wTime < 0)
            RemoveSeeable(static_cast<uint8_t>(id));
        else
            highest = id;
    }
    m_nLastDecalIndex = static_cast<int16_t>(highest);
}
