// Saving a ragdoll: its character, the pelvis offset, whether it simulates, and the figure.
#include "engine/animphys/ragdoll.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/serializer.h"

void CRagdoll2::LoadSave(ISerializerStream& stream, bool saving, const ZBone* bones)
{
    int ref = m_pLnkObj && saving ? static_cast<int>(m_pLnkObj->GetRef()) : 0;
    stream.Exchange("rLnkObj", ref);
    stream.Exchange("m_vGroundToPelvis", m_vGroundToPelvis);
    bool active = m_bActive;
    stream.Exchange("m_bActive", active);
    if (!saving) {
        ZGEOM* geom = ref ? ZGEOM::RefToPtr(static_cast<unsigned long>(static_cast<unsigned>(ref))) : nullptr;
        ZLNKOBJ* lnk = geom && geom->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(geom) : nullptr;
        const float keep[3] = {m_vGroundToPelvis[0], m_vGroundToPelvis[1], m_vGroundToPelvis[2]};
        // The bones of the character's own modifier unless the caller hands others.
        if (!bones && lnk && lnk->m_pBoneModify)
            bones = lnk->m_pBoneModify->GetBones(lnk);
        if (Setup(lnk) && active && bones)
            Activate(bones, false);
        else
            m_bActive = false;
        for (int k = 0; k < 3; ++k)
            m_vGroundToPelvis[k] = keep[k];
        // A ragdoll without a character still reads the figure's fields, into a figure of its own.
        if (!m_pParticles)
            CreateParticles();
    }
    if (m_pParticles)
        m_pParticles->LoadSave(stream, saving);
}
