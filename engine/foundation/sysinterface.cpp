// The system object's life, its small virtual services, path builders, random numbers and the
// time multiplier.
#include "engine/foundation/sysinterface.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/serializer.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/baseconrout.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "host/input/actionmanager.h"

#include <cstdio>
#include <cstring>

// Provides the engine's default system services around one current object, reached through a
// global pointer that the constructor sets. Options are kept as texts in the global store, not in
// the object. Most folder paths are built by appending to the project path, which must therefore
// already end in a separator. Frame time is derived from the stepped time plus an offset that
// absorbs pauses, and LoadSave carries this clock state together with the random seed.
ZSysInterface* g_pSysInterface = nullptr;

ZSysInterface::ZSysInterface(int argument) : m_iConstructorArgument(argument)
{
    g_pRenderDll = nullptr;
    CreateGeomClassInfoData(ZGEOM::GetFactory());
    CalcClassInfoNrs(ZGEOM::GetFactory(), ZBaseConRout::GetFactory());
    CalcDeriveIds(ZGEOM::GetFactory());
    g_pSysInterface = this;
    m_ScenesName = "SCENES";
}

ZSysInterface::~ZSysInterface()
{
    // An object constructed later may have taken over the global pointer, so it is cleared only
    // while it still refers to this one.
    if (g_pSysInterface == this)
        g_pSysInterface = nullptr;
}

void ZSysInterface::SaveGameProgress(float) {}

void ZSysInterface::SetProgressBarRect(float x, float y, float width, float height)
{
    m_afProgressBarRect[0] = x;
    m_afProgressBarRect[1] = y;
    m_afProgressBarRect[2] = width;
    m_afProgressBarRect[3] = height;
}

void ZSysInterface::LockRefs()
{
    m_bRefsLocked = true;
}

void ZSysInterface::UnlockRefs()
{
    m_bRefsLocked = false;
}

void ZSysInterface::CloseDown()
{
    m_bQuit = true;
}

void ZSysInterface::SetOption(const char* name, const char* value)
{
    if (!name || !*name)
        return;
    // A null value is stored as an empty text, so GetOption still reports the option as present;
    // RemoveOption is the way to take it out.
    g_GlobalCom.SetVal(name, value ? value : "", eCOMTypeString);
}

void ZSysInterface::RemoveOption(const char* name)
{
    if (name && *name)
        g_GlobalCom.RemoveVal(name, 0);
}

// The output is written on failure too, as null, and may be left out to ask only whether the
// option exists.
bool ZSysInterface::GetOption(const char* name, const char** value)
{
    const char* text = (name && *name) ? g_GlobalCom.GetVal(name) : nullptr;
    if (value)
        *value = text;
    return text != nullptr;
}

bool ZSysInterface::FindDefaultIniFile()
{
    m_IniFileName = "main.ini";
    return true;
}

void ZSysInterface::LoadConfiguration() {}

CConfiguration* ZSysInterface::GetConfiguration()
{
    return m_pConfiguration;
}

bool ZSysInterface::IsControllerConnected(int)
{
    return false;
}

// Turns "D:/Demo" into "D:\Demo\" in place. An empty path stays empty: it has no last character to
// test, and adding a backslash would turn it into a root path.
void ZSysInterface::NormalizePath(MYSTR& path)
{
    if (path.Length() == 0)
        return;
    for (char* c = path; *c; ++c) {
        if (*c == '/')
            *c = '\\';
    }
    if (path[path.Length() - 1] != '\\')
        path += "\\";
}

MYSTR ZSysInterface::ProjectPath()
{
    return m_ProjectPath;
}

MYSTR ZSysInterface::DefaultScene()
{
    return m_DefaultScene;
}

// Takes the part between the first two backslashes after the last colon: "D:\Demo\" gives "Demo".
// A path without a colon or without the second backslash, such as "D:\Demo", gives an empty name.
MYSTR ZSysInterface::ProjectName()
{
    const char* path = m_ProjectPath;
    const char* colon = std::strrchr(path, ':');
    if (!colon)
        return MYSTR();
    const char* first = std::strchr(colon + 1, '\\');
    if (!first)
        return MYSTR();
    const char* second = std::strchr(first + 1, '\\');
    if (!second)
        return MYSTR();
    MYSTR name;
    char buffer[1024];
    size_t length = static_cast<size_t>(second - (first + 1));
    // Longer names are cut to 1023 characters to leave room for the terminator.
    if (length >= sizeof buffer)
        length = sizeof buffer - 1;
    std::memcpy(buffer, first + 1, length);
    buffer[length] = '\0';
    name = buffer;
    return name;
}

MYSTR ZSysInterface::DatabasePath()
{
    MYSTR name = ProjectName();
    if (name.Length() == 0)
        return MYSTR();
    return MYSTR("P:\\") + name;
}

MYSTR ZSysInterface::WorldPath()
{
    return m_ProjectPath + "Geometry";
}

MYSTR ZSysInterface::DataPath()
{
    return m_ProjectPath + "Data";
}

MYSTR ZSysInterface::ScenesPath()
{
    return m_ProjectPath + m_ScenesName;
}

MYSTR ZSysInterface::MastersPath()
{
    return WorldPath() + "/Masters";
}

MYSTR ZSysInterface::MaterialsPath()
{
    return m_ProjectPath + "Materials";
}

MYSTR ZSysInterface::SoundsPath()
{
    return m_ProjectPath + "Audio";
}

MYSTR ZSysInterface::TexturePath()
{
    // A texture path that has been set takes precedence; otherwise the project "D:\Demo\" leads to
    // "P:\Demo\TextureMaps".
    MYSTR path = m_TexturePath.Length() ? m_TexturePath : MYSTR("P:\\") + ProjectName();
    return path + "\\TextureMaps";
}

MYSTR ZSysInterface::LocalePath()
{
    const char* locale = nullptr;
    // With the option "Locale" set to "en" the result ends in "Locale\en"; without it, in the bare
    // folder.
    if (GetOption("Locale", &locale))
        return m_ProjectPath + "Locale\\" + locale;
    return m_ProjectPath + "Locale";
}

MYSTR ZSysInterface::SaveGamePath()
{
    return m_ProjectPath + "Save";
}

// A colon marks a full path, which is returned as it is. Other names are placed under the scenes
// folder, so "M1\Main.gms" becomes "D:\Demo\SCENES\M1\Main.gms" for the project "D:\Demo\".
MYSTR ZSysInterface::CorrectSceneFileName(const char* name)
{
    if (!name || !*name)
        return MYSTR();
    if (std::strchr(name, ':'))
        return MYSTR(name);
    return ScenesPath() + "\\" + name;
}

void ZSysInterface::SetCmdLine(const char* text)
{
    m_CmdLine = text;
}

bool ZSysInterface::IsPacking()
{
    return false;
}

void ZSysInterface::SetIsPacking(bool) {}

// Advances the frame clock and returns the step since the last call. While paused the frame time
// stands still, the step is 0 and the offset is recalculated, so the clock resumes without a jump.
// With frame time 5000 and stepped time 7000 the offset becomes -2000; resuming at 7016 gives
// 5016, a step of 16 / 1024 = 0.015625.
float ZSysInterface::StepFrameTime()
{
    TIMETYPE t = StepTime();
    m_PrevFrameTime = m_FrameTime;
    // The object's own database is preferred to the global one; with neither, time runs as if not
    // paused.
    ZEngineDataBase* database = m_pEngineData ? m_pEngineData : g_pEngineData;
    if (database && database->m_bPaused)
        m_FrameTimeOffset.secs = m_FrameTime.secs - t.secs;
    else
        m_FrameTime.secs = t.secs + m_FrameTimeOffset.secs;
    m_fDeltaFrameTime = static_cast<float>(m_FrameTime.secs - m_PrevFrameTime.secs) / 1024.0f;
    return m_fDeltaFrameTime;
}

int ZSysInterface::DisplayAssert(const char*, const char*, int)
{
    return 0;
}

void ZSysInterface::BeforeFormat() {}

int ZSysInterface::Vsprintf(char* buffer, size_t size, const char* format, va_list arguments)
{
    if (!buffer || size == 0)
        return 0;
    // The result is the length the full text would have, so a value of size or more means that the
    // text was cut; it is still terminated. A negative value reports a formatting error.
    return std::vsnprintf(buffer, size, format, arguments);
}

int ZSysInterface::SPrintF(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int n = Vsprintf(buffer, size, format, arguments);
    va_end(arguments);
    return n;
}

MYSTR ZSysInterface::GetSuggestedUserPath()
{
    return MYSTR("\\");
}

void ZSysInterface::SRand(unsigned seed, const char*, int)
{
    m_lRandSeed = seed;
    m_bSRandDone = true;
}

// A linear congruential generator: the same seed gives the same sequence. The result is 0 to
// 32767, taken from above the lowest eight bits, which repeat soonest in such a generator. Seed 1
// becomes 69070, and 69070 >> 8 gives 269.
int ZSysInterface::Rand(const char*, int)
{
    m_lRandSeed = m_lRandSeed * 69069u + 1u;
    return static_cast<int>((m_lRandSeed >> 8) & 0x7FFF);
}

float ZSysInterface::FRand(const char* file, int line)
{
    // The divisor is one more than the largest random number, so the result is at least 0 and
    // always below 1.
    return static_cast<float>(Rand(file, line)) / 32768.0f;
}

float ZSysInterface::FRand1(const char* file, int line)
{
    // Shifts the range to -16384 to 16383 first, so -1 can occur but 1 cannot.
    return static_cast<float>(Rand(file, line) - 16384) / 16384.0f;
}

void ZSysInterface::FollowRealtime(bool flag)
{
    m_bFollowRealtime = flag;
}

// Returns the multiplier in force before the call, also when a lock keeps the new value from being
// stored, so the result does not show whether the change took place.
float ZSysInterface::Set_TimeMultiplier(float value)
{
    float old = m_fTimeMultiplier;
    if (m_nTimeMultiplierLock == 0)
        m_fTimeMultiplier = value;
    return old;
}

// Locks are counted: after two calls, two unlocks are needed before the multiplier can change
// again. An unlock without a lock is ignored, so the count can't fall below zero.
void ZSysInterface::Lock_TimeMultiplier()
{
    ++m_nTimeMultiplierLock;
}

void ZSysInterface::Unlock_TimeMultiplier()
{
    if (m_nTimeMultiplierLock)
        --m_nTimeMultiplierLock;
}

void ZSysInterface::InitActionMap()
{
    Action::Initialize();
}

void ZSysInterface::FreeActionMap()
{
    Action::Free();
}

// The time members pass no key of their own here, so keep the order of the calls as it is. The
// frame time and its offset belong together, since StepFrameTime computes one from the other. The
// time multiplier and its lock count are not part of the stream.
void ZSysInterface::LoadSave(ISerializerStream& stream)
{
    m_SystemTime.LoadSave(stream);
    stream.Exchange("m_fRealTimeDelta", m_fRealTimeDelta);
    m_PrevActualTime.LoadSave(stream);
    m_ActualTime.LoadSave(stream);
    stream.Exchange("m_fActualTimeDelta", m_fActualTimeDelta);
    m_FurtherTime.LoadSave(stream);
    stream.Exchange("m_lFrameCount", m_lFrameCount);
    m_FrameTime.LoadSave(stream);
    m_PrevFrameTime.LoadSave(stream);
    stream.Exchange("DeltaFrameTime", m_fDeltaFrameTime);
    m_FrameTimeOffset.LoadSave(stream);
    stream.Exchange("CycSec", m_fCycSec);
    // Carrying the seed lets Rand continue its sequence from the saved point.
    stream.Exchange("m_lRandSeed", m_lRandSeed);
    stream.Exchange("m_bSRandDone", m_bSRandDone);
}
