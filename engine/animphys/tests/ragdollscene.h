// Ragdoll test and benchmark scenery without the test framework: a human skeleton prim with the
// bone ids the ragdoll reads (answered by a prim-control double) and a generated floor of
// triangles at height 0.
#pragma once

#include "engine/animphys/animmodel.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/render/primcontrol.h"

#include <array>
#include <cstring>
#include <vector>

namespace kvntest {

// One standing human skeleton, 120 units from pelvis to feet. Bones: root, then pelvis, spine,
// spine 1, neck, head, arms (+x is the left side) and legs, and the two foretwists.
class SRagdollPrims : public ZPrimControlBase {
public:
    static constexpr uint32_t kPrim = 0x4242;

    struct SBoneSpec {
        int m_iParent;
        uint8_t m_nId;
        const char* m_pName;
        float m_vPos[3];
    };

    explicit SRagdollPrims(bool withForetwists = true, bool withSpine1 = true)
    {
        static const SBoneSpec specs[] = {
            {-1, 0, "root", {0, 0, 0}},
            {0, 2, "PELVIS", {0, 110, 0}},
            {1, 3, "SPINE", {0, 140, 0}},
            {2, 4, "SPINE_1", {0, 170, 0}},
            {3, 6, "NECK", {0, 200, 0}},
            {4, 7, "HEAD", {0, 225, 0}},
            {3, 17, "LEFT_CLAVICLE", {10, 195, 0}},
            {6, 18, "LEFT_UPPER_ARM", {25, 195, 0}},
            {7, 19, "LEFT_FOREARM", {27, 160, 0}},
            {8, 20, "LEFT_HAND", {28, 130, 0}},
            {3, 22, "RIGHT_CLAVICLE", {-10, 195, 0}},
            {10, 23, "RIGHT_UPPER_ARM", {-25, 195, 0}},
            {11, 24, "RIGHT_FOREARM", {-27, 160, 0}},
            {12, 25, "RIGHT_HAND", {-28, 130, 0}},
            {1, 9, "LEFT_THIGH", {15, 105, 0}},
            {14, 10, "LEFT_CALF", {15, 55, 3}},
            {15, 11, "LEFT_FOOT", {15, 8, 0}},
            {1, 13, "RIGHT_THIGH", {-15, 105, 0}},
            {17, 14, "RIGHT_CALF", {-15, 55, 3}},
            {18, 15, "RIGHT_FOOT", {-15, 8, 0}},
            {8, 0, "LEFT_FORETWIST", {27, 150, 0}},
            {12, 0, "RIGHT_FORETWIST", {-27, 150, 0}},
        };
        m_Lookup.fill(255);
        std::vector<int> map;
        for (const SBoneSpec& spec : specs) {
            if ((!withForetwists && spec.m_nId == 0 && spec.m_iParent >= 0) || (!withSpine1 && spec.m_nId == 4)) {
                map.push_back(-1);
                continue;
            }
            int parent = spec.m_iParent >= 0 ? map[size_t(spec.m_iParent)] : -1;
            if (spec.m_iParent >= 0 && parent < 0)
                parent = map[size_t(specs[spec.m_iParent].m_iParent)];
            map.push_back(Add(parent, spec.m_nId, spec.m_pName, spec.m_vPos));
        }
        // The spine bone's y axis points to the +x side; its box is 12 units wide each way.
        const int spine = m_Lookup[3];
        const float turned[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};  // z row, y row, x row
        std::memcpy(m_Global[size_t(spine)].m_Mat, turned, sizeof(turned));
        const float half[3] = {10, 12, 10};
        std::memcpy(m_Defs[size_t(spine)].data() + 16, half, 12);
        MakeLocal();
    }

    // A skeleton of the given bones only (ids as the engine numbers them, 0 for none).
    template <size_t N>
    explicit SRagdollPrims(const SBoneSpec (&specs)[N])
    {
        m_Lookup.fill(255);
        for (const SBoneSpec& spec : specs)
            Add(spec.m_iParent, spec.m_nId, spec.m_pName, spec.m_vPos);
        MakeLocal();
    }

    int Count() const { return int(m_Global.size()); }
    int Bone(uint8_t id) const { return m_Lookup[id] == 255 ? -1 : m_Lookup[id]; }

    unsigned char* GetPrimData(uint32_t prim) override { return prim == kPrim ? m_Data : nullptr; }
    int GetNrBones(uint32_t prim) override { return prim == kPrim ? Count() : 0; }
    void* GetLocalPrimBones(uint32_t prim) override { return prim == kPrim ? m_Local.data() : nullptr; }
    void* GetGlobalPrimBones(uint32_t prim) override { return prim == kPrim ? m_Global.data() : nullptr; }
    void* GetBoneDefinitions(uint32_t prim) override { return prim == kPrim ? m_Defs.data() : nullptr; }
    void* GetBoneIdToIndexLookup(uint32_t prim) override { return prim == kPrim ? m_Lookup.data() : nullptr; }
    // Conversion matrices (nine floats a bone) only once a test gives them.
    void* GetConvBones(uint32_t prim) override { return prim == kPrim && !m_Conv.empty() ? m_Conv.data() : nullptr; }

    std::vector<ZBone> m_Global;
    std::vector<ZBone> m_Local;
    std::vector<std::array<uint8_t, 64>> m_Defs;
    std::array<uint8_t, Animation::kBoneIdCount> m_Lookup{};
    std::vector<float> m_Conv;
    uint8_t m_Data[16] = {};

private:
    int Add(int parent, uint8_t id, const char* name, const float* position)
    {
        ZBone bone;
        mreset(bone.m_Mat);
        std::memcpy(bone.m_Pos, position, sizeof bone.m_Pos);
        m_Global.push_back(bone);
        std::array<uint8_t, 64> def{};
        const int32_t p = parent;
        std::memcpy(def.data() + 12, &p, 4);
        std::strncpy(reinterpret_cast<char*>(def.data() + 28), name, 33);
        def[62] = id;
        m_Defs.push_back(def);
        if (id)
            m_Lookup[id] = uint8_t(Count() - 1);
        return Count() - 1;
    }
    // Local bind pose: each bone relative to its parent (global = local · parent).
    void MakeLocal()
    {
        m_Local = m_Global;
        for (int b = 0; b < Count(); ++b) {
            int32_t parent;
            std::memcpy(&parent, m_Defs[size_t(b)].data() + 12, 4);
            if (parent < 0)
                continue;
            const ZBone& up = m_Global[size_t(parent)];
            mmtmul(m_Local[size_t(b)].m_Mat, m_Global[size_t(b)].m_Mat, up.m_Mat);
            float rel[3];
            for (int k = 0; k < 3; ++k)
                rel[k] = m_Global[size_t(b)].m_Pos[k] - up.m_Pos[k];
            vmtmul(m_Local[size_t(b)].m_Pos, rel, up.m_Mat);
        }
    }
};

// A floor at height 0 of cells × cells squares of `cell` units, centred on the origin (two
// triangles a square), or nothing while off.
class SGridFloor : public ZCollisionBase {
public:
    SGridFloor(int cells, float cell) : m_iCells(cells), m_fCell(cell) {}

    bool GetStripsInsideBox(unsigned* count, char* buffer, unsigned bufferSize, const float* matrix,
                            const float* centre, const float*, unsigned, bool, bool, eGlobalTreeType) override
    {
        *count = 0;
        const unsigned triangles = unsigned(2 * m_iCells * m_iCells);
        if (!m_bOn || bufferSize < sizeof(ZRawStrip) + triangles * 36)
            return true;
        ZRawStrip strip = {};
        strip.m_iCount = static_cast<int32_t>(ZRawStrip::kListBit | triangles);
        strip.m_pRecord = m_pRecord;
        std::memcpy(buffer, &strip, sizeof(strip));
        float* out = reinterpret_cast<float*>(buffer + sizeof(strip));
        const float start = -0.5f * m_fCell * float(m_iCells);
        for (int i = 0; i < m_iCells; ++i) {
            for (int j = 0; j < m_iCells; ++j) {
                const float x0 = start + m_fCell * float(i), x1 = x0 + m_fCell;
                const float z0 = start + m_fCell * float(j), z1 = z0 + m_fCell;
                // Wound so that (C2 − C0) × (C1 − C0) points up.
                const float world[6][3] = {{x0, 0, z0}, {x1, 0, z0}, {x0, 0, z1},
                                           {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
                for (const auto& v : world) {
                    const float d[3] = {v[0] - centre[0], v[1] - centre[1], v[2] - centre[2]};
                    vmtmul(out, d, matrix);
                    out += 3;
                }
            }
        }
        *count = 1;
        return true;
    }
    uint32_t FindMaterialDescriptor(uint32_t) override { return 7; }

    int m_iCells;
    float m_fCell;
    bool m_bOn = true;
    ZBaseGeom* m_pRecord = nullptr;
};

}  // namespace kvntest
