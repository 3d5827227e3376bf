// The geoms a boned geom entry carries on its bones.
#include "engine/render/drawentries.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"

int ZGeomDrawEntry::GetAttachedGeoms(SAttachedGeom* out, int max) const
{
    ZGEOM* object = m_nBones && m_pGeom ? m_pGeom->m_pGeom : nullptr;
    if (!object || !object->IsA<ZLNKOBJ>())
        return 0;
    // The render data's modifier, else the body's own.
    ZBoneModifyBase* modifier = LnkObjBoneModifier(static_cast<ZLNKOBJ*>(object));
    if (!modifier)
        return 0;
    int count = 0;
    for (int i = 0; i < modifier->m_iAttachments && count < max;) {
        ZGEOM* geom = ZGEOM::RefToPtr(modifier->m_aAttachments[i].m_rGeom);
        if (!geom) {
            // The last record takes its place and is looked at next.
            modifier->RemoveAttachment(i);
            continue;
        }
        if (geom->m_pBaseGeom &&
            !(geom->m_pBaseGeom->m_lControl & (ZBaseGeom::kControlHidden | ZBaseGeom::kControlDisabled))) {
            out[count].m_pGeom = geom;
            out[count].m_lBone = modifier->m_aAttachments[i].m_lBone;
            ++count;
        }
        ++i;
    }
    return count;
}
