// Scope routines under both their names, the overlays through their accessors and the viewport.
#include "game/player/items/tests/tk3itemsupport.h"
#include "game/player/items/tk3weaponscope.h"

namespace {

using kvntest::STestGeom;
using kvntest::TK3ItemTest;

class TK3WeaponScope : public TK3ItemTest {};

TEST_F(TK3WeaponScope, BothRoutinesAnswerToBothNamesAndHandOutTheirData)
{
    ZGEOM* scope = m_pRoot->CreateGeom("Scope", STestGeom::kClass, false);
    // Both names have to yield a routine of the same class, because the static_cast below does not
    // check what AddEvent returned.
    for (const char* name : {"ZGEOM_ZTK3WeaponScope", "ZTK3WeaponScope"}) {
        auto* routine = static_cast<ZTK3WeaponScope*>(scope->AddEvent(name));
        ASSERT_NE(routine, nullptr) << name;
        ZTK3WeaponScope::SetRedDotSightScopeOverlay(*routine, ZGEOMREF(scope->GetRef()));
        ZGEOMREF ref;
        ZTK3WeaponScope::GetRedDotSightScopeOverlay(*routine, ref);
        EXPECT_EQ(ref.m_rRef, scope->GetRef());
        // The same ref is passed again while it still holds the scope's reference, so reading 0
        // shows that this getter writes its result and that setting the red dot overlay left the
        // other overlay empty.
        ZTK3WeaponScope::GetScopeOverlay(*routine, ref);
        EXPECT_EQ(ref.m_rRef, 0u);
    }
    for (const char* name : {"ZGEOM_ZTK3ScopeDescriptor", "ZTK3ScopeDescriptor"}) {
        auto* descriptor = static_cast<ZTK3ScopeDescriptor*>(scope->AddEvent(name));
        ASSERT_NE(descriptor, nullptr) << name;
        descriptor->m_fViewport0 = 0.1f;
        descriptor->m_fViewport3 = 0.9f;
        // No expected value is -1, so an element that GetViewport failed to write would be
        // noticed; element 1 was never assigned and must read 0.
        float viewport[4] = {-1, -1, -1, -1};
        descriptor->GetViewport(viewport);
        EXPECT_EQ(viewport[0], 0.1f);
        EXPECT_EQ(viewport[1], 0.0f);
        EXPECT_EQ(viewport[3], 0.9f);
    }
}

}  // namespace
