// Scene-save tests: a random tree of groups and objects with transforms, flags and events, a
// dump of everything the scene graph holds of each record, and a fresh scene that has only its
// root (what a reloaded scene starts from before a saved game is applied).
#pragma once

#include "engine/scene/eventbuffer.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kvntest {

class SavedSceneTest : public GeomTest {
protected:
    // Random groups and objects below the root, with transforms, flags and events.
    void BuildTree(int count)
    {
        std::mt19937 rng(200);
        std::uniform_real_distribution<float> v(-50.0f, 50.0f);
        std::vector<ZGROUP*> groups{m_pRoot};
        for (int i = 0; i < count; ++i) {
            ZGROUP* parent = groups[rng() % groups.size()];
            std::string name = "obj" + std::to_string(i);
            ZGEOM* object;
            if (rng() % 3 == 0) {
                // (A group's own properties belong to the scene's property stream, not to saved
                // games: they keep what the scene gave them.)
                ZGROUP* g = Group(parent, name.c_str());
                groups.push_back(g);
                object = g;
            } else {
                object = Object(parent, i % 17 == 0 ? nullptr : name.c_str());
            }
            ASSERT_NE(object, nullptr);
            ZBaseGeom* r = object->m_pBaseGeom;
            const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
            const float p[3] = {v(rng), v(rng), v(rng)};
            r->SetMatPos(m, p);
            const float c[3] = {v(rng), 0, 1};
            r->SetCen(c);
            const float s[3] = {1, 2, 3};
            r->SetSize(s);
            r->SetRadius(v(rng));
            r->m_lPrim = rng();
            r->m_lLightWord = (rng() & 0x7F) << 24;
            if (rng() % 5 == 0)
                r->SetControl(0x10000 | (rng() % 4 == 0 ? uint32_t(ZBaseGeom::kControlHidden) : 0u), 0);
            object->m_GeomControl = uint16_t(rng() & 0x1D);
            for (int e = int(rng() % 4); e > 0; --e) {
                auto* routine = static_cast<STestRoutine*>(object->AddEvent("GeomTestRoutine"));
                ASSERT_NE(routine, nullptr);
                routine->m_iValue = int(rng() % 1000);
            }
        }
    }

    // Every record in slot order: what the scene graph holds of it.
    std::string Dump(unsigned slots = kSlots)
    {
        std::ostringstream out;
        for (unsigned slot = 0; slot < slots; ++slot) {
            if (!m_pBuffer->SlotUsed(slot))
                continue;
            ZBaseGeom* r = m_pBuffer->Record(slot);
            out << slot << " ref " << m_pBuffer->GeomPtrToRef(r) << " " << r->DisplayName() << " parent "
                << m_pBuffer->GeomPtrToRef(r->m_pParent) << " control " << std::hex << (r->m_lControl & ~0x3000000u)
                << " light " << r->m_lLightWord << " prim " << r->m_lPrim << std::dec;
            for (float f : r->m_Mat)
                out << " " << f;
            for (const float* a : {r->m_Pos, r->m_Cen, r->m_Size})
                out << " " << a[0] << "," << a[1] << "," << a[2];
            out << " radius " << r->m_fRadius;
            if (ZGEOM* o = r->m_pGeom) {
                out << " type " << std::hex << o->GetGeomType() << std::dec << " gc " << o->m_GeomControl;
                if (o->IsA<ZGROUP>()) {
                    auto* g = static_cast<ZGROUP*>(o);
                    out << " mult " << g->m_fPFResMultiplier << " gctl " << std::hex << g->GroupControl() << std::dec
                        << " children";
                    for (ZBaseGeom* c = g->m_pFirstChild; c; c = c->Next())
                        out << " " << m_pBuffer->GeomPtrToRef(c);
                }
                if (o->m_pExData) {
                    ZGeomEventList& list = o->m_pExData->m_EventList;
                    out << " events";
                    for (unsigned i = 0; i < list.Count(); ++i) {
                        auto* e = static_cast<STestRoutine*>(ZEventBuffer::m_Instance->ConvEventRefToPtr(list.GetValueNr(i)));
                        out << " " << list.GetValueNr(i) << "=" << (e ? e->m_iValue : -1) << "/"
                            << (e ? int(e->m_eStatus) : -1);
                    }
                }
            }
            out << "\n";
        }
        return out.str();
    }

    // Replaces the scene with a fresh one that has only its root.
    void FreshScene()
    {
        DeleteScene();
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        m_pBuffer = new ZGeomBuffer(kSlots * ZGeomBuffer::kDirectSlotBytes, 1u << 21, 0x28000, 1u << 20);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
    }
};

}  // namespace kvntest
