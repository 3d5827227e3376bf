// IK body tests: bodies of the IK link object classes made under their own group in the
// link-object test scene, with the game clock under the test's control.
#pragma once

#include "engine/actors/iklnkobj.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/scene/geomcontrol.h"
#include "engine/sound/tests/soundtestsupport.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

// Animation names for a body: each name has one variation list whose default entry is the
// given animation of the test database. Kept alive by the test while the body uses it.
struct SAnimNames {
    std::vector<uint32_t> m_Variations;
    std::vector<unsigned char> m_Names;

    void Install(ZLNKOBJ* body, std::vector<std::pair<std::string, int>> entries)
    {
        std::sort(entries.begin(), entries.end());
        const uint32_t n = uint32_t(entries.size());
        m_Variations.assign({n});
        for (const auto& e : entries)
            m_Variations.insert(m_Variations.end(), {0u, uint32_t(e.second)});
        m_Variations.insert(m_Variations.end(), {0u, n});
        for (uint32_t i = 0; i < n; ++i)
            m_Variations.push_back(4 + 8 * i);
        std::vector<unsigned char> text;
        std::vector<uint32_t> head = {n};
        for (uint32_t i = 0; i < n; ++i) {
            head.insert(head.end(), {uint32_t(text.size()), i});
            text.insert(text.end(), entries[i].first.begin(), entries[i].first.end());
            text.push_back(0);
        }
        m_Names.assign(reinterpret_cast<const unsigned char*>(head.data()),
                       reinterpret_cast<const unsigned char*>(head.data() + head.size()));
        m_Names.insert(m_Names.end(), text.begin(), text.end());
        body->m_AnimVariations.SetBuffer(reinterpret_cast<const unsigned char*>(m_Variations.data()),
                                         uint32_t(m_Variations.size() * 4));
        body->m_AnimTemplateNames.m_pNames = m_Names.data();
    }
};

class IkBodyTest : public LinkTest {
protected:
    // A class-initialised body of class T, prim `prim`, under a new group; null when deleted.
    template <class T>
    T* Make(uint32_t prim, const char* name = "ikbody")
    {
        ZGROUP* group = Group(m_pRoot, (std::string(name) + "_group").c_str());
        ZGEOM* geom = group->CreateGeom(name, T::kClass, false);
        if (!geom || !geom->IsA<T>())
            return nullptr;
        auto* body = static_cast<T*>(geom);
        body->m_pBaseGeom->SetPrim(prim);
        const unsigned long ref = body->GetRef();
        body->ClassInit();
        if (ZGEOM::RefToPtr(ref) != body)
            return nullptr;
        body->m_nInitStage = 5;
        return body;
    }
    // The game clock in seconds.
    // Prim `prim` as a root, a pelvis and a head 150 above it: enough of a skeleton to speak.
    void AddHeadSkeleton(int prim)
    {
        SBonedPrim& human = m_pPrims->m_Prims[prim];
        const float o[3] = {0.0f, 0.0f, 0.0f}, head[3] = {0.0f, 150.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, ZIKLNKOBJ::kPelvisId, "pelvis", o);
        human.Add(1, ZIKLNKOBJ::kHeadId, "head", head);
    }
    // The speech tests' speaker: a body with hands "speaker" on prim 3 with the head skeleton,
    // the bodies' shared state reset first.
    ZLNKWHANDS* MakeSpeaker()
    {
        AddHeadSkeleton(3);
        ZLNKWHANDS::StaticReset();
        return Make<ZLNKWHANDS>(3, "speaker");
    }
    void SetNow(float seconds) { m_pSys->m_FrameTime.secs = int32_t(seconds * 1024.0f); }
    // The object table and the root group, in the stream kind of the engine's save image
    // unless another is asked for.
    std::string SaveScene(unsigned type = ISerializerStream::TYPE_STRINGTABLE)
    {
        // The frame's moved-object queue is worked off before a save.
        EngineGeomControl.UpdateMovedGeoms();
        return SaveToString(
            [&](ISerializerStream& s) {
                s.Exchange("GeomBuffer", *m_pBuffer);
                s.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            },
            type);
    }
    // Loads what SaveScene wrote, as a restored game does.
    bool LoadScene(const std::string& saved)
    {
        m_pDb->m_bRestoringGame = true;
        const bool ok = LoadFromString(saved, [&](IInputSerializerStream& s) {
            s.Exchange("GeomBuffer", *m_pBuffer);
            s.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
        });
        m_pDb->m_bRestoringGame = false;
        return ok;
    }
};

}  // namespace kvntest
