#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

namespace kvntest {
namespace {

// A saved game of a scene of 200 objects with events, restored into a freshly made scene.
class SceneGeomSave : public GeomTest {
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
                r->SetControl(0x10000u | (rng() % 4 == 0 ? uint32_t(ZBaseGeom::kControlHidden) : 0u), 0);
            object->m_GeomControl = uint16_t(rng() & 0x1D);
            for (int e = int(rng() % 4); e > 0; --e) {
                auto* routine = static_cast<STestRoutine*>(object->AddEvent("GeomTestRoutine"));
                ASSERT_NE(routine, nullptr);
                routine->m_iValue = int(rng() % 1000);
            }
        }
    }

    std::string Save()
    {
        StringOutput control;
        {
            ZPackedOutput out(control, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME,
                              false);
            out.Exchange("GeomBuffer", *m_pBuffer);
            out.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            out.End();
        }
        return control.data;
    }

    bool Load(const std::string& bytes)
    {
        StringInput source(bytes);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pDb->m_bRestoringGame = true;
        stream.Exchange("GeomBuffer", *m_pBuffer);
        stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
        m_pDb->m_bRestoringGame = false;
        return !stream.IsFailed();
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

TEST_F(SceneGeomSave, TreeOfTwoHundredObjectsComesBackAsSaved)
{
    BuildTree(200);
    ASSERT_EQ(m_pBuffer->UsedRecords(), 201u);
    const std::string before = Dump();
    const std::string saved = Save();
    FreshScene();
    ASSERT_TRUE(Load(saved));
    const std::string after = Dump();
    EXPECT_EQ(after, before);
    EXPECT_EQ(Save(), saved) << "saving the restored scene writes the same bytes";
}

TEST_F(SceneGeomSave, TheSavedTableDecidesWhichObjectsExist)
{
    BuildTree(30);
    // A gap in the saved table: the first plain object is deleted before saving.
    unsigned gap = 1;
    while (!m_pBuffer->SlotUsed(gap) || m_pBuffer->Record(gap)->m_pGeom->IsA<ZGROUP>())
        ++gap;
    m_pBuffer->Record(gap)->m_pGeom->Delete();
    const std::string before = Dump(31);
    const std::string saved = Save();
    const unsigned groupClass = ZGROUP::m_OldClassInfo.m_lKey;
    const unsigned otherClass =
        m_pBuffer->Record(gap + 2)->m_pGeom->GetGeomType() == groupClass ? STestGeom::kClass : groupClass;

    // The restored scene's own objects: one in the gap, one of a later generation, one of the
    // saved generation but another class, one past the saved slots.
    FreshScene();
    auto place = [&](unsigned index, unsigned classId) {
        void* memory = m_pBuffer->AllocBaseGeomDirect(index);
        ZBaseGeom* record = m_pBuffer->AllocGeom("stranger", int(classId), ::new (memory) ZBaseGeom);
        m_pRoot->AttachGeom(record, false);
    };
    place(gap, STestGeom::kClass);
    place(gap + 1 + kSlots, STestGeom::kClass);
    place(gap + 2, otherClass);
    place(40, STestGeom::kClass);
    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(m_pRoot->FindGeom("stranger"), nullptr);
    EXPECT_EQ(m_pBuffer->UsedRecords(), 31u) << "30 saved objects and the root; the one past them stays";
    EXPECT_EQ(Dump(31), before);
    ASSERT_TRUE(m_pBuffer->SlotUsed(40));
    EXPECT_EQ(m_pBuffer->Record(40)->m_pParent, nullptr);
}

TEST_F(SceneGeomSave, DamagedSavesStopWithoutReadingPastTheirData)
{
    BuildTree(40);
    const std::string saved = Save();
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        std::string bytes = saved;
        if (round % 2)
            bytes.resize(rng() % bytes.size());
        for (int k = 0; k < 4; ++k)
            bytes[rng() % bytes.size()] = char(rng());
        FreshScene();
        Load(bytes);  // whatever it makes of them, it stays inside the data
    }
}

}  // namespace
}  // namespace kvntest
