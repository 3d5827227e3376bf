#include "host/enginerestart.h"

#include "engine/actors/actor.h"
#include "engine/actors/debuglinkobject.h"
#include "engine/actors/lnkwhands.h"
#include "engine/actors/locomotionstate.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/shatter.h"
#include "engine/events/cutsequencelist.h"
#include "engine/foundation/componentlist.h"
#include "engine/foundation/globalcom.h"
#include "engine/foundation/rtstring.h"
#include "engine/foundation/sysfile.h"
#include "engine/foundation/sysmem.h"
#include "engine/events/staticgameleveldata.h"
#include "engine/objects/zitem.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/script/scriptengine.h"
#include "game/actors/mardigrassfloat.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3boid.h"
#include "game/campaign/saveprofile.h"
#include "game/objects/explosioncontroller.h"
#include "game/objects/jacuzzishooter.h"
#include "game/player/tesker3.h"
#include "host/gamedatafactory.h"
#include "host/input/sysinputsdl.h"
#include "host/sysfilesdl.h"
#include "host/sysinterfacesdl.h"

#include <SDL3/SDL_stdinc.h>

bool g_bInNukeAndRestart = false;
char AfterNukeStartScene[64];
char RemProjectPath[64];
char RemConfigFile[64];
char RemLocaleFile[64];
char RemStreamFile[64];
float RemProgressBar[4];
int iRemHeroControlMode = 0;

namespace {

// The next scene between NukeAndRestart and BackupValues.
char s_szNextScene[64];

void Keep(char (&out)[64], const char* text)
{
    SDL_strlcpy(out, text ? text : "", sizeof out);
}

}  // namespace

void NukeAndRestart(const char* nextScene)
{
    g_bInNukeAndRestart = true;
    DestroyScriptInterfaces();
    // Child tree groups are listed in their groups, in the old run's memory: no global list to clear.
    Keep(s_szNextScene, nextScene);
}

bool EngineRestartPending()
{
    return g_bInNukeAndRestart;
}

const char* EngineRestartScene()
{
    return s_szNextScene;
}

void BackupValues(const char* nextScene)
{
    ZSysInterface* system = g_pSysInterface;
    char scene[64];
    Keep(scene, nextScene);
    if (system) {
        iRemHeroControlMode = system->m_iHeroControlMode;
        Keep(RemProjectPath, system->m_ProjectPath.GetText());
        Keep(RemConfigFile, system->m_ConfigFile.GetText());
        Keep(RemLocaleFile, system->m_LocaleFile.GetText());
    }
    SysInput::ShutDown();
    ZStaticGameLevelData::Destroy();
    if (system) {
        for (int i = 0; i < 4; ++i)
            RemProgressBar[i] = system->m_afProgressBarRect[i];
        Keep(RemStreamFile, system->m_StreamFile.GetText());
    }
    Keep(AfterNukeStartScene, scene);
    EngineStaticNukes();
    GameStaticNukes();
    // The game data goes with the old run; the next one makes its own as its scene loads.
    if (g_pGameDataFactory)
        g_pGameDataFactory->DestroyGameData();
    delete system;
}

void RestoreAndRestart(const char* nextScene)
{
    ZComponentGlobalList::Instance().DestroyComponents(0);
    if (ZSysMem* memory = ZSysMem::Instance())
        memory->Reset();
    // The memory reset has released these.
    g_pSysInterface = nullptr;
    g_pSysFile = nullptr;
    g_pGameData = nullptr;

    new ZSysFileSDL();
    ZSysInterfaceSDL* system = new ZSysInterfaceSDL(0);
    ZComponentGlobalList::Instance().CreateComponents(0);
    g_pGlobalCom = &g_GlobalCom;

    system->m_iHeroControlMode = iRemHeroControlMode;
    system->m_bRestart = true;
    system->m_ProjectPath = RemProjectPath;
    system->m_ConfigFile = RemConfigFile;
    system->m_LocaleFile = RemLocaleFile;
    system->m_StreamFile = RemStreamFile;
    ResetGameStringPool();
    system->SetProgressBarRect(RemProgressBar[0], RemProgressBar[1], RemProgressBar[2], RemProgressBar[3]);
    system->Init();
    SysInput::StartUp();
    SysInput::Initialize();
    system->InitActionMap();
    g_bInNukeAndRestart = false;
    system->RunMain(nextScene);
}

void DestroyScriptInterfaces()
{
    ScriptEngine::NukeAndRestart();
}

// The water manager, human states and post filters do not exist yet, so there are no statics
// of theirs to clear; the scene's own instances are forgotten too. The breakable glass forgets
// its shard pool, which goes with the run's components. The item pool is emptied last, once
// the scene's items are gone.
void EngineStaticNukes()
{
    ZEngineDataBase::NukeSceneStatics();
    ZShatter::NukeIt();
    ZCollisionBase::DeleteCollision();
    ZLNKWHANDS::StaticReset();
    ZSpeedTestLnkObj::StaticReset();
    ZActor::StaticReset();
    CCutSequenceList::StaticReset();
    ZTK3Actor::StaticReset();
    ZTesker3::StaticReset();
    CExplosionController::StaticReset();
    ZTK3Boid::StaticReset();
    ZM02_JacuzziShooter::StaticReset();
    Locomotion::ZStates::StaticReset();
    ZMoveSets::StaticReset();
    ZMardiGrassFloat::m_bMoveEnabled = false;
    ZItem::NukeIt();
}
