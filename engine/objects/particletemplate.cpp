/*
 * Holds the shared description of one kind of particle and makes it available by name and through
 * the particle controller. Construction enters each template in a fixed table that FindTemplate
 * searches, and destruction takes it out. The first init stage converts units, limits values,
 * reads an optional colour file and resolves the death template; the second registers with the
 * controller. GetController also registers on demand, so a caller may ask before the second stage
 * has run.
 */
#include "engine/objects/particletemplate.h"

#include "engine/foundation/mystr.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/particlecontroller.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

KVN_GEOM_CLASS_DEFINE(ZParticleTemplate, ZParticleTemplate::kClass, "ZSTDOBJ")

namespace {

const bool s_bParticleTemplateRegistered = ZRegisterGeomClass<ZParticleTemplate>();

using PT = ZParticleTemplate;
using RTP::kMember;
using RTP::kSceneStream;

// In exchange order; every entry in the scene stream only.
const RTP::ZPropertyBase s_ColorKeys = {nullptr, nullptr, kSceneStream, kMember<&PT::m_aColorKeys>};
// Each entry links to the one declared before it and Info starts at the last, so an inserted entry
// needs its successor repointed.
const RTP::ZPropertyBase s_DeathChance = {&s_ColorKeys, nullptr, kSceneStream, kMember<&PT::m_fDeathSpawnChance>};
const RTP::ZPropertyBase s_DeathName = {&s_DeathChance, nullptr, kSceneStream, kMember<&PT::m_szDeathTemplateName>};
const RTP::ZPropertyBase s_ColorFile = {&s_DeathName, nullptr, kSceneStream, kMember<&PT::m_ColorFile>};
const RTP::ZPropertyBase s_Prim = {&s_ColorFile, nullptr, kSceneStream, kMember<&PT::m_lPrim>};
const RTP::ZPropertyBase s_DeathTemplate = {&s_Prim, nullptr, kSceneStream, kMember<&PT::m_rDeathTemplate>};
const RTP::ZPropertyBase s_Reserved = {&s_DeathTemplate, nullptr, kSceneStream, kMember<&PT::m_bReserved>};
const RTP::ZPropertyBase s_Flag4 = {&s_Reserved, nullptr, kSceneStream, kMember<&PT::m_bParticleFlag4>};
const RTP::ZPropertyBase s_Flag2 = {&s_Flag4, nullptr, kSceneStream, kMember<&PT::m_bParticleFlag2>};
const RTP::ZPropertyBase s_SpriteMode = {&s_Flag2, nullptr, kSceneStream, kMember<&PT::m_iSpriteMode>};
const RTP::ZPropertyBase s_Fraction2 = {&s_SpriteMode, nullptr, kSceneStream, kMember<&PT::m_fFraction2>};
const RTP::ZPropertyBase s_Fraction1 = {&s_Fraction2, nullptr, kSceneStream, kMember<&PT::m_fFraction1>};
const RTP::ZPropertyBase s_Turbulence = {&s_Fraction1, nullptr, kSceneStream, kMember<&PT::m_fTurbulence>};
const RTP::ZPropertyBase s_Drift = {&s_Turbulence, nullptr, kSceneStream, kMember<&PT::m_vDrift>};
const RTP::ZPropertyBase s_Stretch = {&s_Drift, nullptr, kSceneStream, kMember<&PT::m_fMotionStretch>};
const RTP::ZPropertyBase s_Angle = {&s_Stretch, nullptr, kSceneStream, kMember<&PT::m_fAngle>};
const RTP::ZPropertyBase s_SpriteFlag = {&s_Angle, nullptr, kSceneStream, kMember<&PT::m_bSpriteFlag>};
const RTP::ZPropertyBase s_AngleFromVelocity = {&s_SpriteFlag, nullptr, kSceneStream,
                                                kMember<&PT::m_bAngleFromVelocity>};
const RTP::ZPropertyBase s_RandomAngle = {&s_AngleFromVelocity, nullptr, kSceneStream, kMember<&PT::m_bRandomAngle>};
const RTP::ZPropertyBase s_SpinJerk = {&s_RandomAngle, nullptr, kSceneStream, kMember<&PT::m_fSpinJerk>};
const RTP::ZPropertyBase s_SpinAcc = {&s_SpinJerk, nullptr, kSceneStream, kMember<&PT::m_fSpinAcceleration>};
const RTP::ZPropertyBase s_SpinSpeed = {&s_SpinAcc, nullptr, kSceneStream, kMember<&PT::m_fSpinSpeed>};
const RTP::ZPropertyBase s_SizeAcc = {&s_SpinSpeed, nullptr, kSceneStream, kMember<&PT::m_fSizeAcceleration>};
const RTP::ZPropertyBase s_SizeSpeed = {&s_SizeAcc, nullptr, kSceneStream, kMember<&PT::m_fSizeSpeed>};
const RTP::ZPropertyBase s_SizeVariation = {&s_SizeSpeed, nullptr, kSceneStream, kMember<&PT::m_fSizeVariation>};
const RTP::ZPropertyBase s_Size = {&s_SizeVariation, nullptr, kSceneStream, kMember<&PT::m_fSize>};
const RTP::ZPropertyBase s_LifeVariation = {&s_Size, nullptr, kSceneStream, kMember<&PT::m_fLifeTimeVariation>};
const RTP::ZPropertyBase s_LifeTime = {&s_LifeVariation, nullptr, kSceneStream, kMember<&PT::m_fLifeTime>};
const RTP::ZPropertyBase s_Drag = {&s_LifeTime, nullptr, kSceneStream, kMember<&PT::m_fDrag>};
const RTP::ZPropertyBase s_Acceleration = {&s_Drag, nullptr, kSceneStream, kMember<&PT::m_vAcceleration>};

constexpr float kDegrees = 0.017453292f;
// A colour file larger than this is not a colour file (eight short lines).
constexpr int32_t kMaxColorFile = 4096;

// The templates in creation order, for the lookup by name.
uint64_t s_aTemplates[ZParticleTemplate::kMaxTemplates];
// The first s_iTemplates slots are in use without gaps; the constructor and destructor keep it so.
int s_iTemplates = 0;

float Clamp01(float v)
{
    // Written as a negated comparison so that NaN also becomes 0.
    if (!(v >= 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

}  // namespace

const RTP::ZPropertyInfo ZParticleTemplate::Info = {&s_Acceleration, &ZSTDOBJ::Info, "ZParticleTemplate"};

ZParticleTemplate::ZParticleTemplate(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record)
{
    // A template beyond the limit still works through its reference and is only missing from name
    // lookups. The static flag limits the message to one per run.
    if (s_iTemplates < kMaxTemplates) {
        s_aTemplates[s_iTemplates++] = GetRef();
    } else {
        static bool s_bTold = false;
        if (!s_bTold)
            SDL_Log("scene: more than %d particle templates; later ones are not found by name", kMaxTemplates);
        s_bTold = true;
    }
}

ZParticleTemplate::~ZParticleTemplate()
{
    const uint64_t own = GetRef();
    for (int i = 0; i < s_iTemplates; ++i) {
        if (s_aTemplates[i] != own)
            continue;
        // Closing the gap keeps creation order, which decides between equal names in FindTemplate.
        // A template that never got a slot matches nothing here and leaves the table alone.
        std::memmove(s_aTemplates + i, s_aTemplates + i + 1, sizeof(uint64_t) * size_t(s_iTemplates - i - 1));
        --s_iTemplates;
        break;
    }
}

// Returns the earliest created template of that name, or 0 for a null or unknown name. References
// that no longer resolve are skipped.
uint64_t ZParticleTemplate::FindTemplate(const char* name)
{
    if (!name)
        return 0;
    for (int i = 0; i < s_iTemplates; ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(s_aTemplates[i]);
        if (!geom)
            continue;
        const char* own = geom->GetName();
        // A template without a name is compared as "<NONAME>", which also keeps strcmp from
        // receiving null.
        if (std::strcmp(own ? own : "<NONAME>", name) == 0)
            return s_aTemplates[i];
    }
    return 0;
}

void ZParticleTemplate::ClassInit()
{
    ZSTDOBJ::ClassInit();
    m_fSizeAcceleration *= kDegrees;
    // Degrees become radians in place, so running this a second time on the same template would
    // scale the values again.
    m_fSpinSpeed *= kDegrees;
    m_fSpinAcceleration *= kDegrees;
    m_fSpinJerk *= kDegrees;
    m_fFraction1 = Clamp01(m_fFraction1);
    m_fFraction2 = Clamp01(m_fFraction2);
    for (float* key : m_aColorKeys) {
        // The first three values are halved and the fourth is quartered, so a key of 1, 1, 1, 1
        // becomes 0.5, 0.5, 0.5, 0.25.
        key[0] *= 0.5f;
        key[1] *= 0.5f;
        key[2] *= 0.5f;
        key[3] *= 0.25f;
    }
    // This has to follow the scaling above: values from the file replace the scene's keys and are
    // used as written.
    ReadColorFile();
    // The drag divides the acceleration just below, so zero, negative and NaN values are raised to
    // 0.01. An acceleration of -10 with no drag then gives a terminal velocity of -1000.
    if (m_fDrag <= 0.01f || std::isnan(m_fDrag))
        m_fDrag = 0.01f;
    for (int k = 0; k < 3; ++k)
        m_vTerminalVelocity[k] = m_vAcceleration[k] / m_fDrag;
    // The name is used only when the scene gave no reference.
    if (m_rDeathTemplate == 0 && m_szDeathTemplateName.GetText() && m_szDeathTemplateName.GetText()[0])
        m_rDeathTemplate = FindTemplate(m_szDeathTemplateName.GetText());
}

// The file is optional: with no name, no file system or no readable data the keys keep their
// scaled scene values.
void ZParticleTemplate::ReadColorFile()
{
    const char* name = m_ColorFile.GetText();
    if (!name || !name[0] || !g_pSysFile || !g_pSysInterface)
        return;
    const MYSTR path = g_pSysInterface->ProjectPath() + name;
    const int32_t size = g_pSysFile->GetSize(path.GetText(), false);
    if (size <= 0)
        return;
    if (size > kMaxColorFile) {
        SDL_Log("scene: particle template '%s': colour file '%s' of %d bytes is too large", GetName(), name, size);
        return;
    }
    std::vector<char> text(static_cast<size_t>(size));
    const int32_t got = g_pSysFile->Load(path.GetText(), text.data(), size, 0, false);
    if (got <= 0)
        return;
    // The load may return fewer bytes than the size asked for, and only the bytes received are
    // parsed.
    ParseColorKeys(text.data(), size_t(got < size ? got : size));
}

// Reads one key per line and returns the number of lines gone through, not the number of values
// read. Empty text therefore returns 1 and changes nothing.
int ZParticleTemplate::ParseColorKeys(const char* text, size_t size)
{
    // A zero-terminated copy, so the line reads stay within the data.
    std::vector<char> line(size + 1, '\0');
    if (size)
        std::memcpy(line.data(), text, size);
    const char* at = line.data();
    const char* end = line.data() + size;
    int keys = 0;
    while (keys < kColorKeys) {
        float* key = m_aColorKeys[keys];
        // Values that do not parse keep what the key held: a line "1,0.5" sets the first two and
        // leaves the other two.
        std::sscanf(at, "%f,%f,%f,%f", &key[0], &key[1], &key[2], &key[3]);
        ++keys;
        const char* newline = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)));
        // A newline at the very end does not start another key, and without this test the next
        // read would begin at the end of the data.
        if (!newline || newline + 1 >= end)
            break;
        at = newline + 1;
    }
    return keys;
}

void ZParticleTemplate::ClassInit2()
{
    ZGEOM::ClassInit2();
    // Index 0 means not registered. An emitter may have caused the registration already through
    // GetController, and this test prevents a second one.
    if (m_lControllerIndex == 0)
        Register();
}

void ZParticleTemplate::Register()
{
    // If there is no controller yet the index stays 0, so a later GetController call tries again.
    if (ZParticleController* controller = ZParticleController::Get())
        m_lControllerIndex = controller->RegisterParticleTemplate(GetRef());
}

void ZParticleTemplate::GetController(uint64_t* ref, uint32_t* index)
{
    if (m_lControllerIndex == 0)
        Register();
    ZParticleController* controller = ZParticleController::Get();
    // Either pointer may be null when the caller needs only one result. Without a controller both
    // results are 0, so a reference is never paired with an index that does not belong to it.
    if (ref)
        *ref = controller ? controller->GetRef() : 0;
    if (index)
        *index = controller ? m_lControllerIndex : 0;
}

void ZParticleTemplate::CopyData(const ZGEOM* source)
{
    // The controller index is not among the copied members, so a copy registers under its own
    // reference.
    ZGEOM::CopyData(source);
    if (!source || !source->IsA<ZParticleTemplate>())
        return;
    const auto* s = static_cast<const ZParticleTemplate*>(source);
    // Values are taken as the source holds them, so after its first init stage they are already
    // converted, scaled and clamped.
    std::memcpy(m_vAcceleration, s->m_vAcceleration, sizeof(m_vAcceleration));
    m_fDrag = s->m_fDrag;
    m_fLifeTime = s->m_fLifeTime;
    m_fSize = s->m_fSize;
    m_fSizeVariation = s->m_fSizeVariation;
    m_fSizeSpeed = s->m_fSizeSpeed;
    m_fSizeAcceleration = s->m_fSizeAcceleration;
    m_fSpinSpeed = s->m_fSpinSpeed;
    m_fSpinAcceleration = s->m_fSpinAcceleration;
    m_fSpinJerk = s->m_fSpinJerk;
    m_bRandomAngle = s->m_bRandomAngle;
    m_bAngleFromVelocity = s->m_bAngleFromVelocity;
    m_bSpriteFlag = s->m_bSpriteFlag;
    m_fAngle = s->m_fAngle;
    m_fMotionStretch = s->m_fMotionStretch;
    std::memcpy(m_vDrift, s->m_vDrift, sizeof(m_vDrift));
    m_fTurbulence = s->m_fTurbulence;
    m_fFraction1 = s->m_fFraction1;
    m_fFraction2 = s->m_fFraction2;
    m_iSpriteMode = s->m_iSpriteMode;
    m_rDeathTemplate = s->m_rDeathTemplate;
    m_lPrim = s->m_lPrim;
    m_ColorFile = s->m_ColorFile;
    m_szDeathTemplateName = s->m_szDeathTemplateName;
    m_fDeathSpawnChance = s->m_fDeathSpawnChance;
    std::memcpy(m_aColorKeys, s->m_aColorKeys, sizeof(m_aColorKeys));
}
