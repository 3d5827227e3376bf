// The link object's saved-game record after the scene object's.
#include "engine/actors/actor.h"
#include "engine/actors/lnkobj.h"
#include "engine/actors/poseanim.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/serializer.h"
#include "engine/objects/soundobject.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/sound/dllsound.h"

#include <SDL3/SDL_log.h>

namespace {

// The cast to the input type holds only while loading, so a saving stream is not asked and counts
// as not failed.
bool Failed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

// A bone modifier for a body loaded without one, made as class initialisation makes it.
ZBoneModifyBase* NewBoneModifier(int bones)
{
    return g_pRenderDll ? g_pRenderDll->CreateBoneModifier(bones) : new ZBoneModifyBase(bones);
}

}  // namespace

// One sequence of exchanges serves both directions: the order of the calls is the order of the
// record, so a field moved or added for one direction only puts later reads out of step.
void ZLNKOBJ::LoadSave(ISerializerStream& stream, bool save)
{
    ZGEOM::LoadSave(stream, save);
    stream.Exchange("LastUpperBody", m_AnimModel.m_asStartPose[1]);
    stream.Exchange("LastFullBody", m_AnimModel.m_asStartPose[0]);
    stream.Exchange("Animated", m_AnimModel.m_bPlayed);

    ZPrimControlBase* control = PrimControl();
    const int primBones = control ? control->GetNrBones(Prim()) : 0;
    // The pose counts as present only when the modifier's bone count equals the prim's. With 60
    // against 58, isNull is written as true and no Bones array follows.
    const bool packedFits = m_pPackedBones && m_pBoneModify && m_pBoneModify->m_iBoneCount == primBones;
    bool isNull = save ? !packedFits : true;
    stream.Exchange("isNull", isNull);
    unsigned int bones = save ? unsigned(primBones > 0 ? primBones : 0) : 0u;
    stream.Exchange("NumberOfBones", bones);
    // A saved count other than the skeleton's is reported whether or not a pose follows; a pose
    // that belongs to another skeleton is read past and the object keeps its mesh's pose.
    const bool otherSkeleton = !save && !Failed(stream) && bones != unsigned(primBones > 0 ? primBones : 0);
    if (otherSkeleton) {
        const char* parent = ParentGroup() && ParentGroup()->GetName() ? ParentGroup()->GetName() : "<NONAME>";
        SDL_Log("link object: Number of bones were different when this object was saved. Number of bones was %u. "
                "Now it's %d. The name of the object is %s/%s",
                bones, primBones, parent, GetName() ? GetName() : "<NONAME>");
    }
    if (!isNull) {
        if (otherSkeleton) {
            stream.BeginArray(stream.GetToken("Bones"), bones * 4u);
            // Four bytes belong to each bone, so a saved count of 60 reads past 240. The product
            // is taken in 64 bits to keep the loop bound from wrapping, and a failed stream ends
            // the loop instead of running out a huge count.
            for (uint64_t i = 0; i < uint64_t(bones) * 4u && !Failed(stream); ++i) {
                unsigned char dropped = 0;
                stream.Exchange(stream.GetToken("Bones"), dropped);
            }
            stream.EndArray();
        } else {
            if (!save) {
                delete[] m_pPackedBones;
                // The zero-filled buffer and the modifier's count are set to the same number of
                // bones, which is what packedFits asks for at the next save.
                m_pPackedBones = new uint8_t[size_t(bones) * 4]();
                if (!m_pBoneModify)
                    m_pBoneModify = NewBoneModifier(int(bones));
                m_pBoneModify->m_iBoneCount = int(bones);
            }
            stream.ExchangeArray("Bones", m_pPackedBones, bones * 4u);
        }
    }

    // Actors do not exchange their animation layers at this point in the record.
    if (!IsA<ZActor>())
        LoadSaveAnimations(stream, save);

    stream.Exchange("m_iAnimVariationFlags", m_iAnimVariationFlags);
    m_DestAppliedOffset.LoadSave(stream, save);
    m_DestOffset.LoadSave(stream, save);
    m_GroundReference.LoadSave(stream, save);
    stream.Exchange("m_GroundAnimDestStartFrame", m_GroundAnimDestStartFrame);
    stream.Exchange("m_GroundAnimDestEndFrame", m_GroundAnimDestEndFrame);
    stream.Exchange("m_fPelvisBoneOffset", m_fPelvisBoneOffset);
    stream.Exchange("m_LODMask", m_LODMask);
    stream.Exchange("m_bUseLODMASK", m_bUseLODMASK);
    stream.Exchange("m_FramesReset", m_FramesReset);
    stream.Exchange("m_bMetaKeyCallBacks", m_bMetaKeyCallBacks);

    bool noModifier = m_pBoneModify == nullptr;
    stream.Exchange("isNull", noModifier);
    if (!noModifier && !Failed(stream)) {
        // The saved modifier keeps the body's own bone count: the skeleton's.
        if (!save && !m_pBoneModify)
            m_pBoneModify = NewBoneModifier(primBones);
        // When the modifier reports failure, the pose animation and the sounds after it are left
        // alone.
        if (!m_pBoneModify->LoadSave(stream, save))
            return;
    }

    bool running = false;
    if (save && m_pPoseAnim) {
        ZDllSound* module = Audio::Module();
        ZSoundObject* sound = module && m_pPoseAnim->m_rSound ? module->SRefToPtr(m_pPoseAnim->m_rSound) : nullptr;
        // The pose animation goes into the record only while its sound still resolves and has
        // kClockPosition set; otherwise the flag is false and nothing of it is written.
        running = sound && (sound->m_lFlags & ZSoundObject::kClockPosition);
    }
    stream.Exchange("bPoseAnimRunning", running);
    if (running) {
        if (!save) {
            delete m_pPoseAnim;
            m_pPoseAnim = new ZPoseAnim;
        }
        m_pPoseAnim->Exchange(stream);
    }

    const ZToken v = ZToken::Void;
    for (SAnimSound& entry : m_aAnimSounds) {
        stream.Exchange(v, entry.m_rSound);
        stream.Exchange(v, entry.m_iAnimId);
    }
}

void ZLNKOBJ::LoadSaveAnimations(ISerializerStream& stream, bool save)
{
    for (int l = 0; l < kLayers; ++l) {
        Animation::ActiveAnimation& layer = m_AnimModel.m_aLayers[l];
        // The old layer is torn down before the new one is read into it. A layer that comes back
        // with no link object is tied to this one.
        if (!save)
            layer.Destroy(false);
        layer.LoadSave(stream, save);
        if (!save && !layer.lnk)
            layer.lnk = this;
    }
}
