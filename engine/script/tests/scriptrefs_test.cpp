// REF resolution for natives (the masked class test), and every row's failure value when its
// REFs are 0 or stale: each native leaves what the script passed by pointer as it was (but the out words named below).
#include "engine/actors/actor.h"
#include "engine/objects/zitem.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "engine/script/scriptfailures.h"
#include "engine/script/scriptrefs.h"
#include "game/actors/tk3actor.h"
#include "game/player/items/tk3item.h"
#include "game/player/items/tk3itemcontainer.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kvntest {
namespace {

class ScriptRefs : public GeomTest {
protected:
    template <class T>
    T* Make(const char* name)
    {
        return static_cast<T*>(m_pRoot->CreateGeom(name, T::m_OldClassInfo.m_lKey, false));
    }
    // A REF whose slot has since been taken by another geom.
    REF StaleRef()
    {
        ZGEOM* x = Object(m_pRoot, "gone");
        const REF ref = x->GetRef();
        const unsigned slot = m_pBuffer->SlotOf(x->m_pBaseGeom);
        x->Delete();
        for (;;) {
            ZGEOM* y = Object(m_pRoot, "reuse");
            if (!y)
                return 0;
            if (m_pBuffer->SlotOf(y->m_pBaseGeom) == slot)
                return ref;
        }
    }
};

TEST_F(ScriptRefs, ResolversTestTheMaskedClassId)
{
    ZTK3Actor* actor = Make<ZTK3Actor>("actor");
    ZActor* plain = Make<ZActor>("plain");
    ZLNKWHANDS* hands = Make<ZLNKWHANDS>("player");
    ZTK3Item* item = Make<ZTK3Item>("item");
    ZTK3ItemContainer* box = Make<ZTK3ItemContainer>("case");
    STestGeom* other = Object(m_pRoot, "other");
    ASSERT_TRUE(actor && plain && hands && item && box && other);
    const REF stale = StaleRef();
    ASSERT_NE(stale, 0u);

    struct SExpect {
        const char* what;
        REF ref;
        ZGEOM* geom, *lnk, *ik, *zactor, *zitem, *tk3actor, *tk3item, *tk3box;
    };
    const SExpect cases[] = {
        {"REF 0", 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"stale", stale, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"game actor", actor->GetRef(), actor, actor, actor, actor, nullptr, actor, nullptr, nullptr},
        {"plain actor", plain->GetRef(), plain, plain, plain, plain, nullptr, nullptr, nullptr, nullptr},
        {"body with hands", hands->GetRef(), hands, hands, hands, nullptr, nullptr, nullptr, nullptr, nullptr},
        {"game item", item->GetRef(), item, nullptr, nullptr, nullptr, item, nullptr, item, nullptr},
        {"container", box->GetRef(), box, nullptr, nullptr, nullptr, box, nullptr, nullptr, box},
        {"other geom", other->GetRef(), other, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    for (const SExpect& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetGeom(c.ref), c.geom);
        EXPECT_EQ(GetZLNKOBJ(c.ref), c.lnk);
        EXPECT_EQ(GetValidIKLnkObj(c.ref), c.ik);
        EXPECT_EQ(GetZActor(c.ref), c.zactor);
        EXPECT_EQ(ref_cast<ZActor>(c.ref), c.zactor);
        EXPECT_EQ(GetValidItem(c.ref), c.zitem);
        EXPECT_EQ(ref_cast<ZItem>(c.ref), c.zitem);
        EXPECT_EQ(ref_cast<ZTK3Actor>(c.ref), c.tk3actor);
        EXPECT_EQ(ref_cast<ZTK3Item>(c.ref), c.tk3item);
        EXPECT_EQ(ref_cast<ZTK3ItemContainer>(c.ref), c.tk3box);
        ZGEOM* g = ZGEOM::RefToPtr(c.ref);
        EXPECT_EQ(geom_cast<ZActor>(g), c.zactor);
        EXPECT_EQ(geom_cast<ZTK3Actor>(g), c.tk3actor);
        EXPECT_EQ(geom_cast<ZItem>(g), c.zitem);
        EXPECT_EQ(geom_cast<ZTK3Item>(g), c.tk3item);
        EXPECT_EQ(geom_cast<ZTK3ItemContainer>(g), c.tk3box);
    }
    EXPECT_EQ(geom_cast<ZActor>(nullptr), nullptr);
}

// Every row called through its dispatcher with all its REF words 0, then stale: the result is
// the row's failure value and nothing the script passed by pointer changes.
TEST_F(ScriptRefs, EveryRowAnswersItsFailureValue)
{
    const REF stale = StaleRef();
    ASSERT_NE(stale, 0u);
    for (REF ref : {REF(0), stale}) {
        for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
            const ScriptInterface& row = g_aScriptInterfaces[i];
            const ScriptFailure& failure = g_aScriptFailures[i];
            SCOPED_TRACE(row.m_pName);
            ASSERT_EQ(failure.m_cResult, row.m_pSignature[0]);
            // Rows that take no REF have no failure: vector arithmetic always writes its result,
            // the engine rows answer the generator, the clock and the scene store, an empty text
            // is empty, and a point around a centre is that centre moved. Their own tests check them.
            if (std::strncmp(row.m_pName, "Math__", 6) == 0 || std::strncmp(row.m_pName, "Engine__", 8) == 0 ||
                std::strcmp(row.m_pName, "Istring__Isempty") == 0 ||
                std::strcmp(row.m_pName, "Pathfinder__Getsearchposaroundpos") == 0 ||
                std::strcmp(row.m_pName, "Pathfinder__Getposaroundpos") == 0)
                continue;
            // Every pointer argument points at its own block of a known pattern (and a REF array
            // capacity word, the one after its array, stays small).
            uint32_t blocks[10][64];
            std::memset(blocks, 0x5A, sizeof blocks);
            const char* text = "";
            ScriptCall call{};
            int word = 0;
            int real = 0;
            bool array = std::strcmp(row.m_pName, "Ztk3Actor__Getvisibleprojectileweapons") == 0 ||
                         std::strcmp(row.m_pName, "Scene__Getgeomsinsidebox") == 0 ||
                         std::strcmp(row.m_pName, "Scene__Getactorsinbox") == 0;
            int lastPointer = -1;
            for (int k = 0; k < row.m_nArgCount; ++k) {
                const char letter = k == 0 && row.m_pSignature[0] == 'm' ? 'p' : row.m_pSignature[k + (row.m_pSignature[0] == 'm' ? 0 : 1)];
                switch (row.m_pArgCodes[k]) {
                case kScriptArgFloat:
                    call.m_afFloats[real++] = 0.0f;
                    break;
                case kScriptArgPointer:
                    call.m_aWords[word] = letter == 's' ? reinterpret_cast<uintptr_t>(text)
                                                        : reinterpret_cast<uintptr_t>(blocks[k]);
                    lastPointer = word++;
                    break;
                default:
                    call.m_aWords[word] = array && lastPointer == word - 1 && lastPointer >= 0 ? 8 : ref;
                    ++word;
                    break;
                }
            }
            ScriptDispatch(&row, &call);
            switch (failure.m_cResult) {
            case 'w': {
                uint32_t expect = failure.m_nArg >= 0 ? static_cast<uint32_t>(call.m_aWords[failure.m_nArg])
                                                      : static_cast<uint32_t>(failure.m_lWord);
                EXPECT_EQ(call.m_lWordResult, expect);
                break;
            }
            case 'f':
                EXPECT_EQ(call.m_fFloatResult, failure.m_fFloat);
                break;
            case 'm': {
                EXPECT_EQ(call.m_lWordResult, call.m_aWords[0]);
                if (failure.m_nRecordSize) {
                    // A record: zero but for its one field; nothing written past its end.
                    uint32_t expect[64] = {};
                    if (failure.m_nRecordField >= 0)
                        expect[failure.m_nRecordField / 4] = static_cast<uint32_t>(failure.m_lRecordValue);
                    EXPECT_EQ(std::memcmp(blocks[0], expect, failure.m_nRecordSize), 0);
                    for (uint32_t w = failure.m_nRecordSize / 4; w < 64; ++w)
                        ASSERT_EQ(blocks[0][w], 0x5A5A5A5Au) << "past the record";
                    break;
                }
                const void* expect = failure.m_nArg >= 0
                                         ? reinterpret_cast<const void*>(static_cast<uintptr_t>(call.m_aWords[failure.m_nArg]))
                                         : failure.m_afVector;
                EXPECT_EQ(std::memcmp(blocks[0], expect, sizeof failure.m_afVector), 0);
                break;
            }
            default:
                EXPECT_EQ(call.m_lWordResult, 0u);
                break;
            }
            // Zgeom__Getposdir answers a REF that does not resolve with the origin and the
            // direction (0, 0, 1).
            if (std::strcmp(row.m_pName, "Zgeom__Getposdir") == 0) {
                const float origin[3] = {0.0f, 0.0f, 0.0f}, ahead[3] = {0.0f, 0.0f, 1.0f};
                EXPECT_EQ(std::memcmp(blocks[1], origin, sizeof origin), 0);
                EXPECT_EQ(std::memcmp(blocks[2], ahead, sizeof ahead), 0);
                std::memset(blocks[1], 0x5A, sizeof origin);
                std::memset(blocks[2], 0x5A, sizeof ahead);
            }
            // Silevelcontrol__Getclosestposter clears its out REF before it looks at the geom.
            if (std::strcmp(row.m_pName, "Silevelcontrol__Getclosestposter") == 0) {
                EXPECT_EQ(blocks[1][0], 0u) << "the out REF";
                blocks[1][0] = 0x5A5A5A5Au;
            }
            for (int k = failure.m_cResult == 'm' ? 1 : 0; k < 10; ++k) {
                for (uint32_t v : blocks[k])
                    ASSERT_EQ(v, 0x5A5A5A5Au) << "argument " << k;
            }
        }
    }
}

}  // namespace
}  // namespace kvntest
