/*
 * Edits the colours and multiplier of environment lights in their prim's light record, and gives
 * samplers the bounds of their parent. The light setters share one path: fetch the prim and its
 * record, change the fields, write the record back and mark the light as changed. ClassInit
 * prepares ToggleColor by filling in on and off colours that are still zero, and links a plain
 * environment with the character light and shadow found among its siblings. Samplers take no part
 * in this; they hold values that are copied with them.
 */
#include "engine/objects/zenvlight.h"

#include "engine/foundation/strutil.h"
#include "engine/render/pclighting.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

KVN_GEOM_CLASS_DEFINE(ZENVIRONMENT, 0x80000D, "ZLIGHT")
KVN_GEOM_CLASS_DEFINE(ZEnvSampler, 0x20010F, "ZSTDOBJ")

namespace {

const bool s_abEnvRegistered[] = {ZRegisterGeomClass<ZENVIRONMENT>(), ZRegisterGeomClass<ZEnvSampler>()};

void EnvGetAmbient(ZENVIRONMENT& e, bool& v) { v = e.GetAmbientEnable(); }
void EnvSetAmbient(ZENVIRONMENT& e, const bool& v) { e.SetAmbientEnable(v); }
void EnvGetCharLight(ZENVIRONMENT& e, bool& v) { v = e._GetCharacterLight(); }
void EnvSetCharLight(ZENVIRONMENT& e, const bool& v) { e._SetCharacterLight(v); }
void EnvGetCharShadow(ZENVIRONMENT& e, bool& v) { v = e._GetCharacterShadow(); }
void EnvSetCharShadow(ZENVIRONMENT& e, const bool& v) { e._SetCharacterShadow(v); }
void EnvGetFog(ZENVIRONMENT& e, bool& v) { v = e.GetFogEnable(); }
void EnvSetFog(ZENVIRONMENT& e, const bool& v) { e.SetFogEnable(v); }

using RTP::kAccessor;
using RTP::kMember;
using RTP::kSceneStream;

const RTP::ZPropertyBase s_EnvP7 = {nullptr, nullptr, kSceneStream, kMember<&ZENVIRONMENT::m_OffColor2>};
const RTP::ZPropertyBase s_EnvP6 = {&s_EnvP7, nullptr, kSceneStream, kMember<&ZENVIRONMENT::m_OffColor1>};
const RTP::ZPropertyBase s_EnvP5 = {&s_EnvP6, nullptr, kSceneStream, kMember<&ZENVIRONMENT::m_OnColor2>};
const RTP::ZPropertyBase s_EnvP4 = {&s_EnvP5, nullptr, kSceneStream, kMember<&ZENVIRONMENT::m_OnColor1>};
const RTP::ZPropertyBase s_EnvP3 = {&s_EnvP4, nullptr, kSceneStream, kAccessor<EnvGetFog, EnvSetFog>};
const RTP::ZPropertyBase s_EnvP2 = {&s_EnvP3, nullptr, kSceneStream, kAccessor<EnvGetCharShadow, EnvSetCharShadow>};
const RTP::ZPropertyBase s_EnvP1 = {&s_EnvP2, nullptr, kSceneStream, kAccessor<EnvGetCharLight, EnvSetCharLight>};
const RTP::ZPropertyBase s_EnvP0 = {&s_EnvP1, nullptr, kSceneStream, kAccessor<EnvGetAmbient, EnvSetAmbient>};

const ZEnumItem kFrequency[] = {{nullptr, 0, "UF_ONCE"}, {&kFrequency[0], 1, "UF_SLOW"}, {&kFrequency[1], 2, "UF_FAST"}};
const ZEnumInfo s_FrequencyInfo = {&kFrequency[2], "UPDATE_FREQUENCY", 4};

const RTP::ZPropertyBase s_SamplerP6 = {nullptr, nullptr, kSceneStream, kMember<&ZEnvSampler::m_bSamplerFlag>};
const RTP::ZPropertyBase s_SamplerP5 = {&s_SamplerP6, nullptr, kSceneStream,
                                        RTP::kEnum<&ZEnvSampler::m_eUpdateFrequency, s_FrequencyInfo>};
const RTP::ZPropertyBase s_SamplerP4 = {&s_SamplerP5, nullptr, kSceneStream, kMember<&ZEnvSampler::m_SampleColor>};
const RTP::ZPropertyBase s_SamplerP3 = {&s_SamplerP4, nullptr, kSceneStream, kMember<&ZEnvSampler::m_fSampleValue3>};
const RTP::ZPropertyBase s_SamplerP2 = {&s_SamplerP3, nullptr, kSceneStream, kMember<&ZEnvSampler::m_fSampleValue2>};
const RTP::ZPropertyBase s_SamplerP1 = {&s_SamplerP2, nullptr, kSceneStream, kMember<&ZEnvSampler::m_fSampleValue1>};
const RTP::ZPropertyBase s_SamplerP0 = {&s_SamplerP1, nullptr, kSceneStream, kMember<&ZEnvSampler::m_lSamplerId>};

// Prim word 7 of an environment record, when its block holds it.
uint32_t* EnvWord7(const ZGEOM& env)
{
    uint32_t size = 0;
    unsigned char* block = PrimBlock(env.m_pBaseGeom->GetPrim(), &size);
    // Word 7 covers bytes 28 to 31, hence the minimum of 32. The pointer leads into the prim block
    // itself, so a write through it changes that block.
    if (!block || size < 32)
        return nullptr;
    return reinterpret_cast<uint32_t*>(block + 28);
}

}  // namespace

const RTP::ZPropertyInfo ZENVIRONMENT::Info = {&s_EnvP0, &ZLIGHT::Info, "ZENVIRONMENT"};
const RTP::ZPropertyInfo ZEnvSampler::Info = {&s_SamplerP0, &ZSTDOBJ::Info, "ZEnvSampler"};

// Reduces the path to its bare file name and compares it, ignoring case, with four names of eight
// characters: "maps/m01_main.xyz" gives m01_main and matches. The last dot is looked for after the
// folders are cut off, so dots in folder names do not matter. Null or a name of another length
// gives false.
bool EnvMissionFixUpScene(const char* sceneName)
{
    if (!sceneName)
        return false;
    const char* name = sceneName;
    for (const char* p = sceneName; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':')
            name = p + 1;
    }
    size_t length = std::strlen(name);
    if (const char* dot = std::strrchr(name, '.'))
        length = size_t(dot - name);
    if (length != 8)
        return false;
    char base[9];
    std::memcpy(base, name, 8);
    base[8] = '\0';
    for (const char* mission : {"M00_MAIN", "M01_MAIN", "M04_MAIN", "M05_MAIN"}) {
        if (AsciiStrICmp(base, mission) == 0)
            return true;
    }
    return false;
}

// Reads the whole record first, so that writing it back alters the multiplier alone. If the prim
// or its record cannot be had, nothing is written and kLightChanged is not set here.
void ZENVIRONMENT::SetMultiplier(float multiplier)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    SPrimLightEnvironment record;
    if (!UniqueLightPrim(control, prim) || !control->GetEnvironmentLightData(prim, record))
        return;
    record.m_fMultiplier = multiplier;
    control->ModifyEnvironment(prim, record);
    m_lLightFlags |= kLightChanged;
}

void ZENVIRONMENT::SetDiffuseColor(unsigned colour)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    SPrimLightEnvironment record;
    if (!UniqueLightPrim(control, prim) || !control->GetEnvironmentLightData(prim, record))
        return;
    // The second colour goes back as it was read; the overload with two colours replaces both.
    record.m_lColor = colour;
    control->ModifyEnvironment(prim, record);
    m_lLightFlags |= kLightChanged;
}

void ZENVIRONMENT::WriteColours(unsigned first, unsigned second)
{
    ZPrimControlBase* control = nullptr;
    uint32_t prim = 0;
    SPrimLightEnvironment record;
    if (!UniqueLightPrim(control, prim) || !control->GetEnvironmentLightData(prim, record))
        return;
    record.m_lColor = first;
    record.m_lColor2 = second;
    control->ModifyEnvironment(prim, record);
    m_lLightFlags |= kLightChanged;
}

void ZENVIRONMENT::SetDiffuseColor(unsigned first, unsigned second)
{
    WriteColours(first, second);
}

void ZENVIRONMENT::ToggleColor(bool on)
{
    // Uses the stored pairs, so it relies on ClassInit having filled the ones that were zero.
    if (on)
        WriteColours(m_OnColor1, m_OnColor2);
    else
        WriteColours(m_OffColor1, m_OffColor2);
}

void ZENVIRONMENT::CalcCenSize()
{
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    SetCen(zero);
    SetSize(zero);
    SetRadius(0.0f);
}

void ZENVIRONMENT::ClassInit()
{
    ZLIGHT::ClassInit();
    // Character lights and shadows stop here: they are what the search below looks for, and their
    // own zero colours are not filled from the prim.
    if (m_lLightFlags & (kEnvCharacterLight | kEnvCharacterShadow))
        return;
    const bool fixUp = PcLightingActive() && g_pEngineData && EnvMissionFixUpScene(g_pEngineData->GetSceneName());
    ZGEOM* parent = ParentGroup();
    if (parent && parent->IsA<ZGROUP>()) {
        auto* group = static_cast<ZGROUP*>(parent);
        const ZBaseGeom* after = nullptr;
        while (ZGEOM* found = group->FindGeom("*_env_character*", after)) {
            // Moved on before the checks below, because a continue with the old value would find
            // the same object again without end.
            after = found->m_pBaseGeom;
            // A match deeper in the group, or one of another class, is passed over.
            if (found->ParentGroup() != parent || !found->IsA<ZENVIRONMENT>())
                continue;
            auto* env = static_cast<ZENVIRONMENT*>(found);
            // One object may carry both flags and fill both roles; with several candidates the
            // last one found stays.
            if (env->m_lLightFlags & kEnvCharacterLight)
                m_pCharacterLight = env;
            if (env->m_lLightFlags & kEnvCharacterShadow) {
                m_pCharacterShadow = env;
                uint32_t* own = fixUp ? EnvWord7(*this) : nullptr;
                uint32_t* other = own ? EnvWord7(*env) : nullptr;
                // A zero word is not passed on, so the shadow environment then keeps its own.
                if (own && other && *own != 0)
                    *other = *own;
            }
        }
    }
    // A colour of 0 counts as unset. This return looks at the first colours alone, so second
    // colours of 0 stay 0 when both first ones are given. If m_OnColor1 is 0 and m_OffColor1 is
    // not, m_OffColor1 is kept and the zero ones are filled.
    if (m_OnColor1 != 0 && m_OffColor1 != 0)
        return;
    ZPrimControlBase* control = ZPrimControlBase::Instance();
    SPrimLightEnvironment record;
    if (!control || m_pBaseGeom->GetPrim() == 0 || !control->GetEnvironmentLightData(m_pBaseGeom->GetPrim(), record))
        return;
    if (m_OnColor1 == 0)
        m_OnColor1 = record.m_lColor;
    if (m_OffColor1 == 0)
        m_OffColor1 = record.m_lColor;
    if (m_OnColor2 == 0)
        m_OnColor2 = record.m_lColor2;
    if (m_OffColor2 == 0)
        m_OffColor2 = record.m_lColor2;
}

void ZEnvSampler::ClassInit()
{
    ZGEOM* parent = ParentGroup();
    if (!parent)
        return;
    float centre[3];
    float size[3];
    parent->GetCen(centre);
    parent->GetSize(size);
    // The parent's centre goes from the parent's frame to the root and then into the sampler's own
    // frame, overwriting centre at each step, so the two calls cannot change places.
    parent->m_pBaseGeom->GetRootPoint(centre);
    m_pBaseGeom->GetLocalPoint(centre);
    SetCen(centre);
    SetSize(size);
    // A size of (30, 40, 0) gives a radius of 50 + 1 = 51.
    SetRadius(std::sqrt(size[0] * size[0] + size[1] * size[1] + size[2] * size[2]) + 1.0f);
}

void ZEnvSampler::CopyData(const ZGEOM* source)
{
    ZGEOM::CopyData(source);
    if (!source || !source->IsA<ZEnvSampler>())
        return;
    const auto& from = *static_cast<const ZEnvSampler*>(source);
    // The id is copied too, so a copy shares it with its source.
    m_lSamplerId = from.m_lSamplerId;
    m_fSampleValue1 = from.m_fSampleValue1;
    m_fSampleValue2 = from.m_fSampleValue2;
    m_fSampleValue3 = from.m_fSampleValue3;
    m_SampleColor = from.m_SampleColor;
    m_eUpdateFrequency = from.m_eUpdateFrequency;
    m_bSamplerFlag = from.m_bSamplerFlag;
}
