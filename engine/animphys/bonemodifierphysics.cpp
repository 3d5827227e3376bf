// The physics linkages hung on a body's bones: the bone modifier moves them with its bones.
#include "engine/animphys/bonemodifier.h"

#include "engine/animphys/physicslinkage.h"
#include "engine/scene/geom.h"

// Accepts only a geom that carries a physics linkage event, and each geom once; a full table, a
// null geom or a repeat returns false.
bool ZBoneModifyBase::ConnectPhysicsLinkage(ZGEOM* geom)
{
    if (!geom || m_iConnected >= kConnectedMax || !geom->FindEvent(ZPhysicsLinkage::NAME))
        return false;
    const unsigned long ref = geom->GetRef();
    for (int i = 0; i < m_iConnected; ++i) {
        if (m_alConnected[i] == ref)
            return false;
    }
    m_alConnected[m_iConnected++] = ref;
    return true;
}

bool ZBoneModifyBase::DisconnectPhysicsLinkage(ZGEOM* geom)
{
    if (!geom)
        return false;
    const unsigned long ref = geom->GetRef();
    for (int i = 0; i < m_iConnected; ++i) {
        if (m_alConnected[i] == ref) {
            // The last reference fills the gap, so the order can change.
            m_alConnected[i] = m_alConnected[--m_iConnected];
            return true;
        }
    }
    return false;
}

void ZBoneModifyBase::UpdateConnectedPhysics(void* bones)
{
    for (int i = 0; i < m_iConnected; ++i) {
        // References are resolved on every update, so a geom that no longer exists is passed over.
        // A missing event stays null through the dynamic_cast and is skipped too.
        ZGEOM* geom = ZGEOM::RefToPtr(m_alConnected[i]);
        ZEventBase* event = geom ? geom->FindEvent(ZPhysicsLinkage::NAME) : nullptr;
        if (auto* linkage = dynamic_cast<ZPhysicsLinkage*>(event))
            linkage->Update(static_cast<const ZBone*>(bones));
    }
}
