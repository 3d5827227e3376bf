// Link-object test scene: boned prims answered by a prim-control double, a small animation
// database of uncompressed entries (ground tracks as keys), and a link object under a group
// that notes its finished-animation messages and layer ends.
#pragma once

#include "engine/actors/lnkobj.h"
#include "engine/animphys/animmanager.h"
#include "engine/foundation/quat.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

// One boned prim: per bone its model-space bone, local bind quaternion and position, its
// definition (box centre and half size, parent, name, id, collision class).
struct SBonedPrim {
    // Index in this vector is the bone number; m_Local and m_Defs are filled in the same order, so
    // Add must grow all three together.
    std::vector<ZBone> m_Global;
    std::vector<float> m_Local;                 // 8 floats a bone
    std::vector<std::array<uint8_t, 64>> m_Defs;
    // Indexed by bone id and holding the bone number, with 255 for an id no bone has.
    std::vector<uint8_t> m_Lookup = std::vector<uint8_t>(Animation::kBoneIdCount, 255);
    // Stays zero; it only gives GetPrimData a non-null address for a known prim.
    uint8_t m_Data[16] = {};

    int Count() const { return int(m_Global.size()); }
    // Adds a bone at `position` (model space, unturned) with the given parent, id and box.
    int Add(int parent, uint8_t id, const char* name, const float* position, const float* half = nullptr,
            const float* centre = nullptr, uint8_t kind = 0)
    {
        // The bone goes into m_Global before its parent is looked up, because the push may move
        // the vector's storage and leave an earlier pointer dangling.
        ZBone bone;
        mreset(bone.m_Mat);
        std::memcpy(bone.m_Pos, position, sizeof bone.m_Pos);
        m_Global.push_back(bone);
        // A parent of 0 counts as lying at the model origin, so its children's local position
        // equals their model position; roots therefore belong at the origin, where Chain puts
        // them. Otherwise the parent's position is subtracted: a bone at y 2 under bone 1 at y 1
        // gets a local y of 1.
        const float* parentPos = parent > 0 ? m_Global[size_t(parent)].m_Pos : nullptr;
        m_Local.insert(m_Local.end(), {0.0f, 0.0f, 0.0f, 1.0f});
        for (int i = 0; i < 3; ++i)
            m_Local.push_back(position[i] - (parentPos ? parentPos[i] : 0.0f));
        // Pads the record to eight floats: four of quaternion with w last, three of position, one
        // unused.
        m_Local.push_back(0.0f);
        std::array<uint8_t, 64> def{};
        const float zero[3] = {};
        std::memcpy(def.data(), centre ? centre : zero, 12);
        const int32_t p = parent;
        std::memcpy(def.data() + 12, &p, 4);
        std::memcpy(def.data() + 16, half ? half : zero, 12);
        // At most 33 characters fill bytes 28 to 60, so byte 61 stays zero and ends even a cut
        // name, and the id at 62 is not reached.
        std::strncpy(reinterpret_cast<char*>(def.data() + 28), name, 33);
        def[62] = id;
        def[63] = kind;
        m_Defs.push_back(def);
        // Id 0 means no id and is left out of the lookup. A repeated id leads to the bone added
        // last, and an id must be below kBoneIdCount.
        if (id)
            m_Lookup[id] = uint8_t(Count() - 1);
        return Count() - 1;
    }
};

// Answers the engine's prim queries from m_Prims. The bone getters hand out pointers into a prim's
// vectors, which a later Add may move, so finish a skeleton before a body uses it.
class SBonedPrims : public ZPrimControlBase {
public:
    // Searches without inserting, so a query for an unknown handle yields null or zero bones and
    // does not create an empty prim.
    SBonedPrim* Find(uint32_t prim)
    {
        auto it = m_Prims.find(prim);
        return it == m_Prims.end() ? nullptr : &it->second;
    }
    unsigned char* GetPrimData(uint32_t prim) override { return Find(prim) ? Find(prim)->m_Data : nullptr; }
    int GetNrBones(uint32_t prim) override { return Find(prim) ? Find(prim)->Count() : 0; }
    void* GetLocalPrimBonesQuats(uint32_t prim) override { return Find(prim) ? Find(prim)->m_Local.data() : nullptr; }
    void* GetGlobalPrimBones(uint32_t prim) override { return Find(prim) ? Find(prim)->m_Global.data() : nullptr; }
    void* GetBoneDefinitions(uint32_t prim) override { return Find(prim) ? Find(prim)->m_Defs.data() : nullptr; }
    void* GetBoneIdToIndexLookup(uint32_t prim) override { return Find(prim) ? Find(prim)->m_Lookup.data() : nullptr; }

    // Adding a prim leaves references to the others valid, so the result of Chain can be kept
    // while a second skeleton is built.
    std::map<uint32_t, SBonedPrim> m_Prims;
};

// An animation entry for the database below.
struct SAnimEntry {
    int m_iFrames = 10;
    uint8_t m_bActorFlags = 0;
    float m_fBlend = 4.0f;
    uint32_t m_lSoundId = 0;
    std::vector<std::array<float, 7>> m_Ground;   // keys of the ground bone (quaternion, position)
    int32_t m_iTrackBone = 56;                     // the bone those keys are for (56 the ground bone)
};

// Builds the database block (13 header words, 64-byte entries, key area, names) and loads it.
struct SAnimDatabase {
    // Held as words to give the block 4-byte alignment, and declared before m_Manager so that it
    // is destroyed after it.
    std::vector<uint32_t> m_Words;
    Animation::Manager m_Manager;

    void Build(const std::vector<SAnimEntry>& entries)
    {
        std::vector<uint8_t> keys, names;
        std::vector<std::array<uint8_t, 64>> records;
        for (size_t e = 0; e < entries.size(); ++e) {
            const SAnimEntry& in = entries[e];
            std::array<uint8_t, 64> r{};
            auto put = [&](unsigned at, const void* v, unsigned n) { std::memcpy(r.data() + at, v, n); };
            const int16_t frames = int16_t(in.m_iFrames), rate = 25;
            put(4, &frames, 2);
            put(6, &rate, 2);
            // Absent offsets are -1 because 0 is a real one: the first entry with ground keys has
            // its list at the start of the key area.
            int32_t none = -1;
            put(16, &none, 4);
            put(20, &none, 4);
            put(24, &none, 4);
            put(28, &none, 4);
            put(32, &none, 4);
            if (!in.m_Ground.empty()) {
                const uint32_t flags = Animation::Header::kUncompressed;
                put(8, &flags, 4);
                // Both offsets count from the start of the key area. With ten frames the first
                // list is at 0 and its keys at 8; these take 280 bytes, so the next entry's list
                // starts at 288.
                const int32_t list = int32_t(keys.size());
                const int32_t head[2] = {1, in.m_iTrackBone};
                keys.insert(keys.end(), reinterpret_cast<const uint8_t*>(head), reinterpret_cast<const uint8_t*>(head) + 8);
                const int32_t at = int32_t(keys.size());
                for (int k = 0; k < in.m_iFrames; ++k) {
                    // Writes one key per frame, repeating the last when too few are given: two
                    // keys over ten frames put the second in frames 1 to 9. Surplus keys are
                    // dropped.
                    const auto& key = in.m_Ground[size_t(k) < in.m_Ground.size() ? size_t(k) : in.m_Ground.size() - 1];
                    keys.insert(keys.end(), reinterpret_cast<const uint8_t*>(key.data()),
                                reinterpret_cast<const uint8_t*>(key.data()) + 28);
                }
                put(16, &list, 4);
                put(20, &at, 4);
            }
            put(36, &in.m_fBlend, 4);
            r[52] = in.m_bActorFlags;
            put(56, &in.m_lSoundId, 4);
            records.push_back(r);
            const std::string name = "anim" + std::to_string(e);
            names.insert(names.end(), name.begin(), name.end());
            names.push_back(0);
        }
        // Records, keys and names must follow the header in this order, with the byte counts it
        // states. Two entries without ground keys make 52 + 128 + 0 + 12 = 192 bytes.
        std::vector<uint8_t> block(52, 0);
        uint32_t header[13] = {uint32_t(entries.size()), uint32_t(keys.size()), 0, uint32_t(names.size()), 0};
        std::memcpy(block.data(), header, sizeof header);
        for (const auto& r : records)
            block.insert(block.end(), r.begin(), r.end());
        block.insert(block.end(), keys.begin(), keys.end());
        block.insert(block.end(), names.begin(), names.end());
        // Rounds a partial last word up and leaves zeros behind the block; the load below is still
        // given the unpadded size.
        m_Words.assign(block.size() / 4 + 2, 0);
        std::memcpy(m_Words.data(), block.data(), block.size());
        m_Manager.LoadDataBlock(m_Words.data(), int(block.size()), nullptr);
    }
    // Valid only after Build, for an index below the number of entries passed to it.
    Animation::Header* At(int index) { return &m_Manager.m_pEntries[index]; }
};

// A link object that notes what it is told.
class STestLink : public ZLNKOBJ {
public:
    using ZLNKOBJ::ZLNKOBJ;
    // The matching KVN_GEOM_CLASS_DEFINE and the registration are in lnkobjskeleton_test.cpp; a
    // second definition in another test source would clash at link time.
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007E5;

    int ClassCommand(unsigned short id, void* data) override
    {
        // Records -99 when the message carries no data, then passes it on, so the base class still
        // handles it.
        if (id == kMsgAnimFinished)
            m_Finished.push_back(data ? *static_cast<int32_t*>(data) : -99);
        return ZLNKOBJ::ClassCommand(id, data);
    }
    void AnimEnd(Animation::ActiveAnimation* layer, uint32_t) override
    {
        // Turns the layer pointer into its index, which holds only for layers inside m_aLayers.
        // The base version is not called.
        m_Ended.push_back(int(layer - m_AnimModel.m_aLayers));
    }
    // Replaces the base reset with a count, so a test sees the call but not its effect on the
    // bones.
    void ResetInactiveBones() override { ++m_iInactiveResets; }
    std::vector<int32_t> m_Finished;
    std::vector<int> m_Ended;
    int m_iInactiveResets = 0;
};

class LinkTest : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        m_pPrims = new SBonedPrims;
        m_Render.m_pPrimControl = m_pPrims;
        m_pPrevRender = g_pRenderDll;
        g_pRenderDll = &m_Render;
        // One over the rate of 25 that Build gives its entries.
        m_pSys->m_fDeltaFrameTime = 0.04f;
    }
    void TearDown() override
    {
        // The scene goes while g_pRenderDll still points at m_Render, so objects being destroyed
        // can reach their prims. LinkSave has already called this by then, so it must bear a
        // second call.
        DeleteScene();
        // m_Render dies with the fixture, so the global must not keep pointing at it.
        g_pRenderDll = m_pPrevRender;
        GeomTest::TearDown();
    }
    // A simple chain skeleton: root, then bones with ids 1.., one unit apart along y.
    SBonedPrim& Chain(uint32_t prim, int bones, uint8_t firstId = 1)
    {
        // Appends to whatever the prim already holds, so call it once per handle. Chain(7, 4, 10)
        // gives a root plus ids 10, 11 and 12 at y 1, 2 and 3, which makes id 11 bone 2.
        SBonedPrim& p = m_pPrims->m_Prims[prim];
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        p.Add(0, 0, "root", origin);
        for (int b = 1; b < bones; ++b) {
            const float at[3] = {0.0f, float(b), 0.0f};
            const std::string name = "bone" + std::to_string(b);
            p.Add(b - 1, uint8_t(firstId + b - 1), name.c_str(), at);
        }
        return p;
    }
    // A link object of prim `prim` under a new group, class-initialised and fully initialised.
    STestLink* Body(uint32_t prim, const char* name = "body")
    {
        ZGROUP* group = Group(m_pRoot, (std::string(name) + "_group").c_str());
        auto* body = static_cast<STestLink*>(group->CreateGeom(name, STestLink::kClass, false));
        // Must come before ClassInit, which deletes an object that has no prim.
        body->m_pBaseGeom->SetPrim(prim);
        // Taken beforehand because the body may be gone after ClassInit; the check below then
        // compares pointers without reading through a dead one.
        const unsigned long ref = body->GetRef();
        body->ClassInit();
        if (ZGEOM::RefToPtr(ref) != body)
            return nullptr;
        body->m_nInitStage = 5;
        return body;
    }

    ZRenderBaseDll m_Render;
    ZRenderBaseDll* m_pPrevRender = nullptr;
    SBonedPrims* m_pPrims = nullptr;
};

}  // namespace kvntest
