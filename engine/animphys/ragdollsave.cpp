// Saving a ragdoll: its character, the pelvis offset, whether it simulates, and the figure.
#include "engine/animphys/ragdoll.h"

#include "engine/actors/lnkobj.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"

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
        // The figure made here draws its particles' first places at random; the saved places
        // replace them below, and the game's random sequence, restored before the objects, must
        // go on from where the saved game left it.
        const uint32_t seed = g_pSysInterface ? g_pSysInterface->m_lRandSeed : 0;
        // The bones of the character's own modifier unless the caller hands others.
        if (!bones && lnk && lnk->m_pBoneModify)
            bones = lnk->m_pBoneModify->GetBones(lnk);
        if (Setup(lnk) && active && bones)
            Activate(bones, false);
        else
            m_bActive = false;
        for (int k = 0; k < 3; ++k)
            m_vGroundToPelvis[k] = keep[k];
        m_bResumeRootBlend = m_bActive;
        // A ragdoll without a character still reads the figure's fields, into a figure of its own.
        if (!m_pParticles)
            CreateParticles();
        if (g_pSysInterface)
            g_pSysInterface->m_lRandSeed = seed;
    }
    if (m_pParticles)
        m_pParticles->LoadSave(stream, saving);
}

void CRagdoll2::ResumeRootBlend()
{
    m_bResumeRootBlend = false;
    if (!g_pSysInterface)
        return;
    // The saved root stood over the pelvis less the part u of the ground-to-pelvis offset still
    // blended out (u = 1 at activation, 0 from a second on): u is read back from where the
    // pelvis lies from the root.
    float dir[3], pelvis[3];
    GetLocalPelvis(dir, pelvis);
    const float* g = m_vGroundToPelvis;
    const float g2 = g[0] * g[0] + g[1] * g[1] + g[2] * g[2];
    float u = g2 > 0.0f ? (pelvis[0] * g[0] + pelvis[1] * g[1] + pelvis[2] * g[2]) / g2 : 0.0f;
    u = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    m_ActivationTime.secs = g_pSysInterface->m_FrameTime.secs - static_cast<int32_t>((1.0f - u) * 1024.0f);
}
