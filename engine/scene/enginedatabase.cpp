/*
 * Covers the life of the scene database outside loading and frame work: setting up and tearing
 * down its state, starting the first scene, raising the scene through its initialisation stages,
 * and small services for events, animation ids and memory. The constructor publishes the instance
 * in g_pEngineData, and StartUp then loads the scene and runs the scene change. Init, PostInit and
 * PostInit2 raise objects first and events second, stage by stage.
 */
#include "engine/scene/enginedatabase.h"

#include "engine/foundation/fataltrap.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstring.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/textres.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

#include <cstring>

ZEngineDataBase* g_pEngineData = nullptr;

ZEngineDataBase::ZEngineDataBase(const char* name)
{
    // Set before Initialize, so the global is already valid while the resource collection and the
    // scene object are constructed.
    g_pEngineData = this;
    Initialize(name);
}

// Overwrites every pointer without freeing what it held, so it belongs on a fresh instance only.
// The system interface must exist by then, as its time stamp counter seeds the random numbers.
void ZEngineDataBase::Initialize(const char* name)
{
    g_pSysInterface->SRand(static_cast<unsigned>(g_pSysInterface->TimeStampCounter(__FILE__, __LINE__)), __FILE__,
                           __LINE__);
    m_iNoDrawFrames = 3;
    m_pEndOfFrameCall = nullptr;
    m_pSaveObject = nullptr;
    m_pGeomBuffer = nullptr;
    m_pPathFinder = nullptr;
    m_pAnimManager = nullptr;
    m_pEntityTracker = nullptr;
    m_pAnimBuffer = nullptr;
    m_lAnimBufferSize = 0;
    m_pScheduler = nullptr;
    m_pRoot = nullptr;
    m_pBoundTrees = nullptr;
    m_lBoundTreesSize = 0;
    m_pRoomColiTree = nullptr;
    m_pRoomInsideTree = nullptr;
    m_pStaticBuffer = nullptr;
    m_lStaticSize = 0;
    m_pLightTable = nullptr;
    m_pOnlyUpdateEvent = nullptr;
    m_iEventCount = 0;
    m_iMsgCount = 0;
    m_iMinMaxLock = 0;
    m_iResourcesDisabled = 0;
    m_fTimeUpdatePhase = 0.0f;
    m_lNextAnimId = 1;
    m_SceneName = name ? name : "";
    m_pResources = new ResourceCollection();
    m_pScene = new ZScene();
}

ZEngineDataBase::~ZEngineDataBase()
{
    delete m_pScene;
    m_pScene = nullptr;
    delete m_pResources;
    m_pResources = nullptr;
    FreeScheduledUpdate();
    FreeMsgValues();
    FreeSavedGameBlocks();
    // The global is cleared only while it still names this instance; a newer one stays in place.
    if (g_pEngineData == this)
        g_pEngineData = nullptr;
}

void ZEngineDataBase::PreLoad(ISerializerStream&)
{
    EngineGeomControl.Clear();
}

int ZEngineDataBase::GetTypeID()
{
    ZFatalTrap("scene: the scene database has no type id");
}

void ZEngineDataBase::CloseDown()
{
    ZFatalTrap("scene: the scene database is never closed down; the engine ends by restart or exit");
}

const char* ZEngineDataBase::GetSceneName()
{
    return m_SceneName.GetText();
}

// The render module gets no window yet: the system object has none to hand over.
void ZEngineDataBase::StartUp()
{
    // "scene;path": the scene to load, then the name the database goes by.
    MYSTR name = m_SceneName;
    // The semicolon pointer below points into this local copy, so m_SceneName can be assigned from
    // it. For "a.gms;b" the scene loaded is a.gms and the database goes by b; without a semicolon
    // both are the same name.
    MYSTR scene = name;
    if (const char* semicolon = std::strchr(name.GetText(), ';')) {
        zstring before(name.GetText(), static_cast<size_t>(semicolon - name.GetText()));
        scene = before.c_str();
        m_SceneName = semicolon + 1;
    }
    // The sound module is optional, and is initialised before the scene load begins.
    if (ZDllSound* sound = g_pSysInterface->m_pSoundModule)
        sound->Initialize();
    LoadScene(scene.GetText());
    ControlSceneChange();
}

CSharedCom* ZEngineDataBase::GetGlobalCom()
{
    return g_pGlobalCom;
}

ZGEOMCLASSINFO* ZEngineDataBase::GetGeomClassInfo(unsigned id)
{
    return ZGEOM::GetFactory().FindById(id);
}

ZEventBase* ZEngineDataBase::AllocGeomCallEvent(ZGEOM*)
{
    if (!ZEventBuffer::m_Instance)
        ZFatalTrap("scene: a class-call event is made without an event buffer");
    ZEventBase* event = ZEventBuffer::m_Instance->NewEvent<ZEventBase>();
    if (!event)
        return nullptr;
    // Due at the current frame time, so the event does not wait for a later one.
    event->m_tNextTimeUpdate = g_pSysInterface->m_FrameTime.secs;
    event->m_bClassCall = 1;
    return event;
}

// The scheduler is made on first request. ScheduledUpdate does not make one, so it does nothing
// until somebody has asked for it here.
ZScheduledUpdate* ZEngineDataBase::GetEventScheduler()
{
    if (!m_pScheduler)
        m_pScheduler = new ZScheduledUpdate();
    return m_pScheduler;
}

void ZEngineDataBase::ScheduledUpdate()
{
    if (m_pScheduler)
        m_pScheduler->ScheduleEvents();
}

void ZEngineDataBase::FreeScheduledUpdate()
{
    delete m_pScheduler;
    m_pScheduler = nullptr;
}

void ZEngineDataBase::FreeRoutsLists()
{
    m_EventList.Clear();
}

namespace {

// One initialisation stage: the objects (from the root), then the events.
void RaiseToStage(ZEngineDataBase& database, int stage)
{
    // The stage is passed through class-wide values, not as an argument, so each must be set
    // before the DoInit that belongs to it.
    ZGEOM::m_PreferedStatus = stage;
    if (database.m_pRoot)
        static_cast<ZGEOM*>(database.m_pRoot)->DoInit();
    ZEventBase::m_DefaultStatus = stage;
    database.m_EventList.DoInit();
}

}  // namespace

// Stage 1 is finished for all objects and events before the game data's Init, and stage 2 before
// its Init2, so game data works on a scene that is evenly initialised. Game data may be absent.
void ZEngineDataBase::Init()
{
    RaiseToStage(*this, 1);
    if (g_pGameData)
        g_pGameData->Init();
    RaiseToStage(*this, 2);
    if (g_pGameData)
        g_pGameData->Init2();
}

void ZEngineDataBase::PostInit()
{
    RaiseToStage(*this, 4);
}

void ZEngineDataBase::PostInit2()
{
    RaiseToStage(*this, 5);
}

uint32_t ZEngineDataBase::GetNextAnimId()
{
    uint32_t id = m_lNextAnimId;
    // Wraps past 0: after 0xFFFFFFFF is handed out the next id is 1, which leaves 0 free to mean
    // no id.
    m_lNextAnimId = id == 0xFFFFFFFFu ? 1u : id + 1u;
    return id;
}

// Memory that records point into comes from new[]; the static buffer is one block.
void ZEngineDataBase::DeleteCheck(void* p)
{
    if (!p)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(p);
    // The range is half open: a pointer to the first byte of the static buffer is kept, one just
    // past its end is not counted as inside. Pieces of that block must not be deleted singly.
    if (m_pStaticBuffer && bytes >= m_pStaticBuffer && bytes < m_pStaticBuffer + m_lStaticSize)
        return;
    delete[] bytes;
}

void ZEngineDataBase::DeleteBoundTrees()
{
    delete[] m_pBoundTrees;
    m_pBoundTrees = nullptr;
    m_lBoundTreesSize = 0;
}

// Loads again under the name the database goes by, which after a "scene;path" start is the part
// behind the semicolon. The result is true even when the load fails; SceneLoadFailed() tells.
bool ZEngineDataBase::LoadGame()
{
    LoadScene(GetSceneName());
    ControlSceneChange();
    return true;
}
