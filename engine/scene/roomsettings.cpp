// Room settings: location from the parent's name, the audio object, attached backdrops, the
// broken-light awareness of actors, fog colour, environment light, the room bounds, copying
// and saved games.
#include <SDL3/SDL_log.h>

#include "engine/foundation/serializer.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/strutil.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

// Only an undefined location is looked up, so one set earlier is kept. The inside pattern is tried
// first and wins for a name that matches both; a name that matches neither leaves the location
// undefined.
void ZROOM::ClassInit()
{
    if (m_eLocation != eUNDEFINED)
        return;
    const ZGEOM* parent = ParentGroup();
    const char* name = parent ? parent->m_pBaseGeom->DisplayName() : "<NONAME>";
    if (striwcmp(name, "*inside*") == 0)
        m_eLocation = eINSIDE;
    else if (striwcmp(name, "*outside*") == 0)
        m_eLocation = eOUTSIDE;
}

void ZROOM::PostClassInit2()
{
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (sound && m_lAudioEnvironment)
        m_pAudioObject = sound->GetPackedObject(m_lAudioEnvironment);
}

// Fills the first free slot, and a third record is dropped without notice. Without a record or a
// geometry buffer the reference is 0, which also marks a free slot, so such a call changes
// nothing.
void ZROOM::SetAttachedDrawBaseGeom(ZBaseGeom* record)
{
    const unsigned long ref = ZGeomBuffer::m_Instance && record ? ZGeomBuffer::m_Instance->GeomPtrToRef(record) : 0;
    if (!m_rAttached1)
        m_rAttached1 = ref;
    else if (!m_rAttached2)
        m_rAttached2 = ref;
}

void ZROOM::AddActorAwareOfBrokenLight(unsigned long actor)
{
    // The table is made for the first actor, so a null table means that no actor has been added;
    // GetIsActorAwareOfBrokenLight relies on this.
    if (!m_pActorsAwareOfBrokenLight)
        m_pActorsAwareOfBrokenLight = new REFTAB(1, 0);
    m_pActorsAwareOfBrokenLight->Add(actor);
}

bool ZROOM::GetIsActorAwareOfBrokenLight(unsigned long actor) const
{
    return m_pActorsAwareOfBrokenLight && m_pActorsAwareOfBrokenLight->Exists(actor);
}

// The parameter is ignored: the colour comes from the scene's CameraBackgroundColor value, or is 0
// without engine data.
void ZROOM::SetFogColor(uint32_t)
{
    int value = 0;
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->GetVal("CameraBackgroundColor", &value);
    const uint32_t colour = static_cast<uint32_t>(value);
    // Swaps the lowest and the third byte and keeps the other two: 0x00112233 becomes 0x00332211.
    m_lFogColor = (colour & 0xFF00FF00u) | (colour & 0xFFu) << 16 | (colour >> 16 & 0xFFu);
}

void ZROOM::SetEnvironmentLight(unsigned long ref)
{
    ZGEOM* light = ref ? RefToPtr(ref) : nullptr;
    m_pEnvironmentLight = light ? light->m_pBaseGeom : nullptr;
}

void ZROOM::CalcRoomCenSizeRecur()
{
    // The box starts inside out, so that the first point merged in replaces both limits. When the
    // recursive call returns false, the old centre and half size stay.
    float min[3] = {1e38f, 1e38f, 1e38f};
    float max[3] = {-1e38f, -1e38f, -1e38f};
    static const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    static const float kZero[3] = {0, 0, 0};
    if (!CalcRoomCenSizeRecur(min, max, kZero, kIdentity, this))
        return;
    for (int k = 0; k < 3; ++k) {
        // A span from 2 to 10 gives half size 4 and centre 6.
        const float half = (max[k] - min[k]) * 0.5f;
        m_vRoomCen[k] = min[k] + half;
        m_vRoomHalfSize[k] = half;
    }
}

void ZROOM::CopyData(const ZGEOM* source)
{
    if (source && source->IsA<ZROOM>()) {
        const ZROOM* from = static_cast<const ZROOM*>(source);
        m_lAudioEnvironment = from->m_lAudioEnvironment;
        m_iSoundGraphNode = from->m_iSoundGraphNode;
        CopyExits(*from);
    }
    ZTreeGroup::CopyData(source);
}

void ZROOM::LoadSave(ISerializerStream& stream, bool save)
{
    ZTreeGroup::LoadSave(stream, save);
    stream.Exchange("rAttached1", m_rAttached1);
    stream.Exchange("rAttached2", m_rAttached2);
    // Only the flags of exits that already exist are exchanged, in array order and without a
    // count, so loading needs the same exits in place as saving had.
    for (uint32_t i = 0; i < m_nExits && m_pExits; ++i)
        stream.Exchange("ExitControl", m_pExits[i].m_nFlags);
}
