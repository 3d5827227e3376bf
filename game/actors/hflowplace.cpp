// The crowd's first placement: dancers in the static boxes, everyone else on free cells of the
// flow map, ten instances on each moving box; and the moving boxes' layout every frame.
#include "game/actors/hflow.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathvector.h"
#include "game/actors/hflowlnkobj.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

float FRand()
{
    return g_pSysInterface ? g_pSysInterface->FRand(__FILE__, __LINE__) : 0.0f;
}

// int(FRand x n), clamped to the last of n.
int Draw(int n)
{
    // A draw of exactly 1.0 would give n itself, 8 for n = 8, one past the last index; the clamp
    // makes it 7. n must be at least 1, as 0 would return -1.
    const int r = int(FRand() * float(n));
    return r < n ? r : n - 1;
}

uint32_t Bits(float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return bits;
}

}  // namespace

int ZHFlow::CreateListOfAvaibleStartPositions(uint16_t* out, int max)
{
    // Lists column by column from x = 0, so when max cuts the list short the cells kept are those
    // with the lowest x. The buffer needs room for 2 * max values.
    int count = 0;
    for (uint32_t x = 0; x < m_Flow.m_lWidth; ++x) {
        for (uint32_t y = 0; y < m_Flow.m_lHeight; ++y) {
            if (count >= max)
                return count;
            if (m_Flow.Cell(x, y) != 0) {
                out[2 * count] = uint16_t(x);
                out[2 * count + 1] = uint16_t(y);
                ++count;
            }
        }
    }
    return count;
}

void ZHFlow::SetTemplateFlags(ZFlowInstance& instance, int templateIndex) const
{
    const ZHFlowLnkObj* t = m_apTemplates[templateIndex];
    // Byte 1 of the raw-bones block is the controller slot. Flags are only added here, so the
    // instance should start with them clear.
    if (t->m_pRawBones && t->m_pRawBones[1] == 1)
        instance.m_nFlags |= kController1;
    if (t->m_bMale)
        instance.m_nFlags |= kMale;
}

void ZHFlow::CreateInitialFlowInstances()
{
    auto* positions = new uint16_t[2 * kMaxStartPositions];
    const int found = CreateListOfAvaibleStartPositions(positions, kMaxStartPositions);
    if (found == 0) {
        delete[] positions;
        m_lInstanceCount = 0;
        return;
    }
    const uint32_t wanted = m_lInstanceCount;
    // PlaceAtRandom uses up a position for each person, so the crowd cannot outnumber the free
    // cells found.
    if (uint32_t(found) < m_lInstanceCount)
        m_lInstanceCount = uint32_t(found);
    if (m_lInstanceCount > uint32_t(kMaxInstances)) {
        SDL_Log("crowd: %u instances wanted, %d placed (the lookup map's limit)", wanted, int(kMaxInstances));
        m_lInstanceCount = kMaxInstances;
    }
    if (m_lInstanceCount == 0) {
        delete[] positions;
        return;
    }
    m_pInstances = new ZFlowInstance[m_lInstanceCount]();
    if (m_lInstanceCount == 1)
        m_nStaticBoxes = m_nMovingBoxes = 0;
    // Moving boxes are filled all or none: at ten people each, three boxes need 30 instances, and
    // with 29 none of the three is used.
    if (m_nMovingBoxes > 0 && m_lInstanceCount < uint32_t(kPerMovingBox * m_nMovingBoxes)) {
        SDL_Log("crowd: %u instances cannot fill %d moving boxes; the boxes stay empty", m_lInstanceCount,
                m_nMovingBoxes);
        m_nMovingBoxes = 0;
    }
    uint32_t next = 0;
    // Static boxes take instances from index 0 up and advance next; PlaceAtRandom carries on from
    // there.
    PlaceInStaticBoxes(next);
    PlaceAtRandom(next, positions, found);
    delete[] positions;
    for (int b = 0; b < m_nMovingBoxes; ++b)
        ChangeState(m_pInstances[b], ZHFlowState::DANCE);
    UpdateMovingFlowInstances();
    FillSpeedTable();
}

void ZHFlow::PlaceInStaticBoxes(uint32_t& next)
{
    // Stopping at next + 1 holds back the last instance, so at least one person is left for
    // PlaceAtRandom: of 20 instances the boxes take 19 at most.
    for (int b = 0; b < m_nStaticBoxes && next + 1 < m_lInstanceCount; ++b) {
        ZGEOM* box = m_apStaticBoxes[b];
        float size[3], mat[9], pos[3];
        box->GetSize(size);
        box->GetRootTM(mat, pos);
        const float v = size[0];
        // Counted from at most the half size that fills every slot and every dancer a box can
        // take (none when not positive), so that a huge or infinite size stays inside int.
        const float cap = float(kMaxBoxSlots * 50);
        const float counted = v > 0.0f ? (v < cap ? v : cap) : 0.0f;
        // size[0] is a half width, so slots 50 wide cover twice that, while the dancers wanted are
        // half as many: a half width of 200 gives 8 slots and 4 dancers.
        int slots = int(2.0f * counted / 50.0f);
        if (slots > kMaxBoxSlots)
            slots = kMaxBoxSlots;
        int wanted = int(counted / 50.0f);
        uint8_t open[kMaxBoxSlots];
        for (int s = 0; s < slots; ++s)
            open[s] = uint8_t(s);
        int remaining = slots;
        const float* xAxis = mat + 6;
        const float* zAxis = mat + 0;
        const int16_t heading = RootVectorToMapDirection(zAxis);
        for (; wanted > 0 && remaining > 0 && next + 1 < m_lInstanceCount; --wanted) {
            const int r = Draw(remaining);
            const int slot = open[r];
            // The last open slot fills the gap, so no slot is drawn twice: from 0, 1, 2, 3,
            // drawing index 1 takes slot 1 and leaves 0, 3, 2.
            open[r] = open[--remaining];
            // The middle of the slot, measured from the box origin: with v = 200, slot 0 lies at
            // -175 and slot 7 at 175.
            const float across = float(slot) * 50.0f - v + 25.0f;
            const float deep = size[2] * (2.0f * FRand() - 1.0f);
            float world[3];
            for (int k = 0; k < 3; ++k)
                world[k] = pos[k] + across * xAxis[k] + deep * zAxis[k];
            ZFlowInstance& f = m_pInstances[next];
            RootToMap(f.m_vPos, world);
            f.m_nHeading = heading;
            f.m_nAccessory = kNoAccessory;
            // Templates are dealt in turn, so with three of them instances 0, 1, 2, 3 get 1, 2, 0,
            // 1. PlaceAtRandom uses the same formula, which needs at least one template.
            const int t = int((next + 1) % uint32_t(m_nTemplates));
            f.m_nTemplate = uint8_t(t);
            ChangeState(f, ZHFlowState::DANCE);
            SetTemplateFlags(f, t);
            ++next;
        }
    }
}

void ZHFlow::PlaceAtRandom(uint32_t next, uint16_t* positions, int remaining)
{
    for (uint32_t i = next; i < m_lInstanceCount && remaining > 0; ++i) {
        ZFlowInstance& f = m_pInstances[i];
        const int r = Draw(remaining);
        f.m_vPos[0] = float(positions[2 * r]);
        f.m_vPos[1] = float(positions[2 * r + 1]);
        f.m_vPos[2] = 0.0f;
        // The last remaining pair overwrites the one just used, so two people never start from the
        // same list entry.
        positions[2 * r] = positions[2 * (remaining - 1)];
        positions[2 * r + 1] = positions[2 * (remaining - 1) + 1];
        --remaining;
        // Headings come in steps of 256: a draw of 0.5 gives 127 * 256 = 32512, just under half a
        // turn.
        f.m_nHeading = int16_t(uint16_t(int(FRand() * 255.0f) * 256));
        if (m_lInstanceCount == 1) {
            f.m_vPos[0] = 117.0f;
            f.m_vPos[1] = 66.0f;
            f.m_nHeading = int16_t(uint16_t(0xA000));
        }
        const int t = int((i + 1) % uint32_t(m_nTemplates));
        f.m_nTemplate = uint8_t(t);
        // Position must be set by now, since the carnival crowd's override looks up the parade at
        // m_vPos.
        CalculateNewState(f);
        f.m_nAccessory = kNoAccessory;
        const uint32_t n = m_apTemplates[t]->AccessoryCount();
        if (FRand() > 0.5f && n > 0) {
            // The stored number carries the template as well: LoadRecords divides by
            // kAccessoriesPerTemplate and refuses a number whose quotient is not the instance's
            // template.
            const int pick = Draw(int(n)) + t * kAccessoriesPerTemplate;
            // From template 14 on not every accessory fits the byte: those go without.
            f.m_nAccessory = pick < kNoAccessory ? uint8_t(pick) : uint8_t(kNoAccessory);
        }
        SetTemplateFlags(f, t);
        if (FRand() > 0.7f)
            f.m_nFlags |= kAltWalk;
        // Deals people out over 1 to 7 and then 0 instead of giving them all the same value.
        // Dancers placed in static boxes are not added.
        m_pScheduler->Add(&f, (i + 1) % 8);
    }
}

// Lays out the first kPerMovingBox * m_nMovingBoxes instances afresh from each box's current pose,
// overwriting whatever position and heading they had.
void ZHFlow::UpdateMovingFlowInstances()
{
    for (int b = 0; b < m_nMovingBoxes; ++b) {
        ZGEOM* box = m_apMovingBoxes[b];
        float mat[9], pos[3], cen[3], size[3], centre[3];
        box->GetRootTM(mat, pos);
        box->GetCen(cen);
        box->GetSize(size);
        vmmul(centre, cen, mat);
        for (int k = 0; k < 3; ++k)
            centre[k] += pos[k];
        // Seeding from the box's size restarts the same sequence every call, so people keep their
        // spots relative to the box as it moves. Boxes of equal size share one layout.
        uint32_t a = Bits(size[0]) ^ Bits(size[1]) ^ Bits(size[2]);
        auto step = [&a] { a = a * 69069u + 1u; };
        const int16_t base = RootVectorToMapDirection(mat + 0);
        for (int i = 0; i < kPerMovingBox; ++i) {
            const uint32_t index = uint32_t(b * kPerMovingBox + i);
            if (index >= m_lInstanceCount)
                return;
            // The mask leaves eight values, 0 to 28672 in steps of 4096, which become fractions of
            // the half size from -1 to about 0.75.
            const uint32_t u = (a >> 8) & 0x7000;
            step();
            const uint32_t w = (a >> 8) & 0x7000;
            step();
            const float local[3] = {size[0] * (float(u) * 2.0f / 32767.0f - 1.0f), 0.0f,
                                    size[2] * (float(w) * 2.0f / 32767.0f - 1.0f)};
            float world[3];
            vmmul(world, local, mat);
            for (int k = 0; k < 3; ++k)
                world[k] += centre[k];
            ZFlowInstance& f = m_pInstances[index];
            RootToMap(f.m_vPos, world);
            // The sum is cut to 16 bits and so wraps round the full turn. Four steps per person
            // keep the draws lined up from call to call.
            f.m_nHeading = int16_t(uint16_t(uint32_t(uint16_t(base)) + (a >> 8)));
            step();
            step();
        }
    }
}
