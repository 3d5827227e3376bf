// Point-set votes, skeleton maps and level-1 slot assignment of the character-model merge.
#include "host/pcdata/pcmodelsmatch.h"

#include "engine/foundation/lebytes.h"

#include <SDL3/SDL_stdinc.h>
#include <cmath>
#include <cstring>

namespace {

// Answers three geometric and combinatorial questions for the merge without touching its records.
// Votes measures how much of a mesh lies on each labelled point cloud, and those fractions feed
// PcModelsAssignSlots, which looks for an assignment that uses up the PC triangles exactly.
// PcModelsMapBones works separately, on two bone tables. A point set has to be filled with Add,
// then laid out with Build, before Votes gives anything but zeros.
constexpr float kNear = 0.05f;
constexpr float kRestTolerance = 0.001f;
constexpr size_t kBoneEntry = 64;
constexpr size_t kRestEntry = 48;
constexpr size_t kNameAt = 28;
constexpr size_t kNameBytes = 34;
constexpr float kCandidateMargin = 0.02f;
constexpr uint32_t kMaxCandidates = 7;
constexpr uint32_t kMaxAmbiguous = 16;
// The assignment search gives up after this many steps: at most 7^16 orders exist.
constexpr uint32_t kMaxSearchSteps = 1000000;

// 0.27 falls in cell 2 and -0.05 in cell -1. The clamp to plus or minus 2^30 keeps the integer
// conversion defined and leaves room for the neighbour offsets in Votes. The negated tests also
// catch NaN, which lands in the lowest cell.
int32_t Cell(float v)
{
    const float c = std::floor(v * 10.0f);
    if (!(c > -1073741824.0f))
        return -1073741824;
    if (!(c < 1073741824.0f))
        return 1073741824;
    return int32_t(c);
}

// The products are unsigned so that they may wrap. Different cells can share a bucket, which is
// why Votes still compares coordinates.
uint32_t Bucket(int32_t cx, int32_t cy, int32_t cz, uint32_t mask)
{
    return (uint32_t(cx) * 0x9E3779B1u ^ uint32_t(cy) * 0x85EBCA77u ^ uint32_t(cz) * 0xC2B2AE3Du) & mask;
}

// A name may fill all 34 bytes without a terminator; bytes after a terminator are ignored.
bool SameBoneName(const uint8_t* a, const uint8_t* b)
{
    for (size_t i = 0; i < kNameBytes; ++i) {
        if (a[i] != b[i])
            return false;
        if (!a[i])
            return true;
    }
    return true;
}

// Signed, since a negative parent marks a bone without one.
int32_t Parent(const SPcModelsSkeleton& s, uint32_t bone)
{
    return static_cast<int32_t>(ReadLE32(s.pTable + kBoneEntry * bone + 12));
}

}  // namespace

bool SPointSet::Add(const float point[3], uint8_t label)
{
    // The mask keeps the label usable as a bit number in Votes. After a failed push the arrays may
    // no longer match, so the set has to be freed.
    return m_Points.Push(point[0]) && m_Points.Push(point[1]) && m_Points.Push(point[2]) &&
           m_Labels.Push(label & (kPcModelsLabels - 1));
}

bool SPointSet::Build()
{
    const uint32_t count = m_Labels.m_lCount;
    uint64_t buckets = 64;
    // The size stays a power of two so that m_lMask can replace a division: 100 points need 200
    // buckets and get 256.
    while (buckets < 2 * uint64_t(count))
        buckets *= 2;
    if (buckets > 0x40000000 || !m_Heads.Resize(uint32_t(buckets)) || !m_Next.Resize(count))
        return false;
    m_lMask = uint32_t(buckets - 1);
    for (uint32_t b = 0; b < buckets; ++b)
        m_Heads[b] = -1;
    for (uint32_t i = 0; i < count; ++i) {
        const float* p = &m_Points[3 * i];
        const uint32_t b = Bucket(Cell(p[0]), Cell(p[1]), Cell(p[2]), m_lMask);
        m_Next[i] = m_Heads[b];
        m_Heads[b] = int32_t(i);
    }
    return true;
}

void SPointSet::Votes(const float* points, uint32_t count, float votes[kPcModelsLabels]) const
{
    uint32_t hits[kPcModelsLabels] = {};
    for (uint32_t q = 0; q < count && m_Heads.m_lCount; ++q) {
        const float* p = points + 3 * q;
        uint64_t seen = 0;
        const int32_t cx = Cell(p[0]), cy = Cell(p[1]), cz = Cell(p[2]);
        // A cell is 0.1 wide and the reach is 0.05, so a near point can only be in the query
        // point's cell or one next to it.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dz = -1; dz <= 1; ++dz) {
                    const uint32_t b = Bucket(cx + dx, cy + dy, cz + dz, m_lMask);
                    for (int32_t i = m_Heads[b]; i >= 0; i = m_Next[uint32_t(i)]) {
                        const uint8_t label = m_Labels[uint32_t(i)];
                        // One query point counts once per label, however many points of that label
                        // are near. It may count for several labels, so the votes can add up to
                        // more than 1.
                        if (seen & (uint64_t(1) << label))
                            continue;
                        const float* s = &m_Points[3 * uint32_t(i)];
                        if (std::fabs(s[0] - p[0]) <= kNear && std::fabs(s[1] - p[1]) <= kNear &&
                            std::fabs(s[2] - p[2]) <= kNear) {
                            seen |= uint64_t(1) << label;
                            ++hits[label];
                        }
                    }
                }
            }
        }
    }
    for (uint32_t l = 0; l < kPcModelsLabels; ++l)
        votes[l] = count && m_Heads.m_lCount ? float(hits[l]) / float(count) : 0.0f;
}

void SPointSet::Free()
{
    m_Points.Free();
    m_Labels.Free();
    m_Next.Free();
    m_Heads.Free();
    m_lMask = 0;
}

bool PcModelsMapBones(const SPcModelsSkeleton& console, uint32_t cut, const SPcModelsSkeleton& pc, uint16_t* map)
{
    const uint32_t n = console.lBones, b = pc.lBones;
    // The console must have at least nine tenths of the PC's bones: 45 against 50 passes, 45
    // against 51 does not. The upper limit keeps 0xFFFF free as the unmapped mark.
    if (n == 0 || n > 0xFFFF || b < n || 10 * uint64_t(n) < 9 * uint64_t(b))
        return false;
    constexpr uint16_t kUnmapped = 0xFFFF;
    uint32_t found = 0;
    for (uint32_t i = 0; i < b; ++i) {
        map[i] = kUnmapped;
        const uint8_t* name = pc.pTable + kBoneEntry * i + kNameAt;
        for (uint32_t k = 0; k < n; ++k) {
            if (!SameBoneName(name, console.pTable + kBoneEntry * k + kNameAt))
                continue;
            for (size_t f = 0; f < 12; ++f) {
                const float d = ReadLEF32(pc.pRest + kRestEntry * i + 4 * f) -
                                ReadLEF32(console.pRest + kRestEntry * k + 4 * f);
                // Written as a negated test so that NaN fails too. One disagreeing bone rejects
                // the whole skeleton, not just the pair.
                if (!(std::fabs(d) <= kRestTolerance))
                    return false;
            }
            map[i] = uint16_t(k);
            ++found;
            break;
        }
    }
    if (found != n)
        return false;
    for (uint32_t i = 0; i < b; ++i) {
        if (map[i] != kUnmapped)
            continue;
        uint32_t bone = i;
        uint32_t steps = 0;
        // Climbs to the nearest ancestor that has a console bone. The step count ends the walk if
        // the parent links form a loop.
        while (map[bone] == kUnmapped) {
            const int32_t parent = Parent(pc, bone);
            if (parent < 0 || uint32_t(parent) >= b || ++steps > b)
                return false;
            bone = uint32_t(parent);
        }
        map[i] = map[bone];
    }
    // A cut outside 1 .. n means no cut, and the pass below then changes nothing.
    if (cut < 1 || cut > n)
        cut = n;
    for (uint32_t i = 0; i < b; ++i) {
        uint32_t bone = map[i];
        uint32_t steps = 0;
        // Bones at or above the cut are replaced by their closest ancestor below it. With a cut of
        // 30, a bone mapped to 34 whose parents run 31, 12 ends at 12.
        while (bone >= cut) {
            const int32_t parent = Parent(console, bone);
            if (parent < 0 || uint32_t(parent) >= n || ++steps > n)
                return false;
            bone = uint32_t(parent);
        }
        map[i] = uint16_t(bone);
    }
    return true;
}

bool PcModelsAssignSlots(SPcModelsSlot* slots, uint32_t count, const uint32_t* triangles, uint32_t materials,
                         uint32_t variant, char* message, size_t messageSize)
{
    if (materials > kPcModelsLabels)
        materials = kPcModelsLabels;
    // Signed, because slots with a single candidate are subtracted unchecked and may take a
    // material below zero; the final test then fails.
    int64_t remaining[kPcModelsLabels] = {};
    for (uint32_t m = 0; m < materials; ++m)
        remaining[m] = triangles[m];
    // The slots with several candidates, and their candidates in order.
    uint32_t ambiguous[kMaxAmbiguous];
    uint8_t candidates[kMaxAmbiguous][kMaxCandidates];
    uint32_t candidateCount[kMaxAmbiguous];
    uint32_t ambiguousCount = 0;
    for (uint32_t s = 0; s < count; ++s) {
        SPcModelsSlot& slot = slots[s];
        float best = 0.0f;
        for (uint32_t m = 0; m < materials; ++m)
            best = slot.afVotes[m] > best ? slot.afVotes[m] : best;
        if (best < 0.5f) {
            SDL_snprintf(message, messageSize, "variant %u: a LOD 1 slot (%u triangles) lies on no PC material (%.2f)",
                         variant, slot.lTriangles, double(best));
            return false;
        }
        // Higher votes first; of equal votes the lower label first; at most seven.
        uint8_t all[kPcModelsLabels];
        uint32_t n = 0;
        for (uint32_t m = 0; m < materials; ++m) {
            // With votes 0.90, 0.89 and 0.80 the limit is 0.88, so the first two labels are
            // candidates.
            if (slot.afVotes[m] < best - kCandidateMargin)
                continue;
            uint32_t at = n++;
            for (; at > 0 && slot.afVotes[all[at - 1]] < slot.afVotes[m]; --at)
                all[at] = all[at - 1];
            all[at] = uint8_t(m);
        }
        if (n > kMaxCandidates)
            n = kMaxCandidates;
        uint8_t order[kMaxCandidates];
        std::memcpy(order, all, n);
        // A slot with one candidate is settled at once, which leaves the search only the triangles
        // that are still open.
        if (n == 1) {
            slot.lMaterial = order[0];
            remaining[order[0]] -= slot.lTriangles;
            continue;
        }
        // Slots past the sixteenth are counted but not stored, so that the message below can give
        // the full number.
        if (ambiguousCount < kMaxAmbiguous) {
            ambiguous[ambiguousCount] = s;
            std::memcpy(candidates[ambiguousCount], order, n);
            candidateCount[ambiguousCount] = n;
        }
        ++ambiguousCount;
    }
    if (ambiguousCount > kMaxAmbiguous) {
        SDL_snprintf(message, messageSize, "variant %u: %u ambiguous LOD 1 slots", variant, ambiguousCount);
        return false;
    }
    // Depth-first: each ambiguous slot takes the first remaining candidate with room for it.
    uint32_t choice[kMaxAmbiguous + 1] = {};
    // depth is the number of ambiguous slots placed so far, and choice[depth] the candidate being
    // tried. choice has one spare element because it is reset for the next depth even after the
    // last slot.
    uint32_t depth = 0, steps = 0;
    auto complete = [&]() {
        for (uint32_t m = 0; m < materials; ++m) {
            if (remaining[m] != 0)
                return false;
        }
        return true;
    };
    // Take 10 and 6 triangles left in materials 0 and 1, and slots of 6 and 10 that may use
    // either. The first slot takes material 0, leaving 4, and the second fits nowhere. Backing up
    // restores 10, the first slot moves to material 1, and the second fills material 0.
    for (;;) {
        if (depth == ambiguousCount) {
            if (complete())
                break;
            if (depth == 0)
                break;
            --depth;   // back up: undo the previous slot's choice and try its next candidate
            const uint32_t s = ambiguous[depth];
            remaining[candidates[depth][choice[depth]]] += slots[s].lTriangles;
            ++choice[depth];
            continue;
        }
        if (++steps > kMaxSearchSteps)
            break;
        const uint32_t s = ambiguous[depth];
        uint32_t& c = choice[depth];
        while (c < candidateCount[depth] && remaining[candidates[depth][c]] < int64_t(slots[s].lTriangles))
            ++c;
        if (c < candidateCount[depth]) {
            remaining[candidates[depth][c]] -= slots[s].lTriangles;
            slots[s].lMaterial = candidates[depth][c];
            choice[++depth] = 0;
            continue;
        }
        if (depth == 0)
            break;
        --depth;
        const uint32_t back = ambiguous[depth];
        remaining[candidates[depth][choice[depth]]] += slots[back].lTriangles;
        ++choice[depth];
    }
    // Each way out of the loop is judged here, so running out of steps is reported like a search
    // that found nothing.
    if (depth != ambiguousCount || !complete()) {
        SDL_snprintf(message, messageSize, "variant %u: the LOD 1 slots do not add up to the PC materials' triangles",
                     variant);
        return false;
    }
    return true;
}
