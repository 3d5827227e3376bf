// ZPhysicsBasedAnimated: the body's state in saved games.
#include "engine/animphys/physanimgeom.h"

#include "engine/animphys/boneextend.h"
#include "engine/foundation/serializer.h"

void ZPhysicsBasedAnimated::LoadSave(ISerializerStream& stream, bool saving)
{
    ZBaseConRout::LoadSave(stream, saving);
    // This bit decides whether the block below is in the stream at all, so it must have the same
    // value on loading as it had on saving.
    if (!(m_bFlags & kHasExtension))
        return;
    ZBoneExtend* extension = Extension();
    Fysix::SLoadSave state;
    uint8_t awake = 0;
    if (saving && extension)
        extension->Save(m_nBody, state, awake);
    stream.Exchange("Active", awake);
    stream.ExchangeArray("RefPoint", state.m_vRefPos, 3);
    uint16_t particles = state.m_nParticles;
    uint16_t indices = state.m_nIndices;
    stream.Exchange("UsedPars", particles);
    stream.Exchange("OwnCons", indices);
    // When loading, the counts just read size the arrays that the loops below fill.
    if (!saving) {
        state.m_nParticles = particles;
        state.m_nIndices = indices;
        state.m_pParticles = new Fysix::SLoadSave::SParticle[particles ? particles : 1]();
        state.m_pIndices = new Fysix::SConstraintIndex[indices ? indices : 1]();
    }
    for (int i = 0; i < particles; ++i)
        stream.ExchangeRaw(stream.GetToken("Pars"), &state.m_pParticles[i], sizeof(Fysix::SLoadSave::SParticle));
    for (int i = 0; i < indices; ++i)
        stream.ExchangeRaw(stream.GetToken("Cons"), &state.m_pIndices[i], sizeof(Fysix::SConstraintIndex));
    // Without an extension the block is still written with default state, and still read and then
    // dropped, so that whatever follows in the stream stays in step.
    if (!saving && extension)
        extension->Load(m_nBody, state, awake);
}
