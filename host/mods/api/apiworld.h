// kvn.scene, kvn.gamemode and kvn.world (apiworld.cpp, apiworldscene.cpp), with the two helpers
// other namespaces share: the safe object mover and the ray through world, actors and props
// (apiworldmove.cpp).
#pragma once

#include <cstddef>
#include <vector>

struct lua_State;
class ZGEOM;
class ZTK3Actor;

constexpr int kModScenePathMax = 260;

// Moves an object's origin to the world position: nothing for a null object, one without scene
// record or a position that is not finite; actors keep their rotation.
void MoveGeomWorldPos(ZGEOM* geom, const float* position);

struct SModRayHit {
    float m_vPosition[3];
    float m_vNormal[3];
    float m_fDistance;
    long long m_lRef;
    char m_szName[128];
    bool m_bActor;
};
// The nearest of the world's line test, an actor's chest capsule and a mod prop between the
// two points; false for a ray shorter than 0.01 or when nothing is met. The prop `skipProp` (when
// given) is passed through: a projectile's ray starts inside its own. An actor counts from
// `actorSkip` along the ray: a look from the player's eye passes the first 10 units, a
// projectile's step of a frame counts all of its length.
constexpr float kModRayActorSkip = 10.0f;
bool PerformWorldRaycast(const float* from, const float* to, SModRayHit* hit, const char* skipProp = nullptr,
                         float actorSkip = kModRayActorSkip);

class ZBaseGeom;
// The scene walk from the root's first child: every record in walk order until `visit` answers
// false; false without scene.
bool ModWalkScene(bool (*visit)(void* context, ZBaseGeom* record), void* context);
// The refs of the scene's objects (walk order) that carry a game actor other than the player
// (actors) or any object: collected before a caller acts on them, so that what the action
// changes in the scene cannot disturb the walk.
void ModCollectRefs(bool actors, std::vector<unsigned long>& refs);
// The game actor a record carries when it is not the player, else null.
ZTK3Actor* ModRecordActor(const ZBaseGeom* record);
// The game data's player object, null without.
ZGEOM* ModScenePlayer();
// A record's name, "<NONAME>" without.
const char* ModRecordName(const ZBaseGeom* record);

// The id of a message: the script messages' fixed one, else the scene's own message of that
// name (registered when new); 0 without either.
unsigned short ModMessageId(const char* name);

class ZEventBase;
// The door event ("SingleDoor", else "MultiDoor") and the security camera event
// ("ZSecurityCamera", else "SecurityCamera") of an object, or null.
ZEventBase* FindDoorEvent(ZGEOM* geom);
ZEventBase* FindCameraEvent(ZGEOM* geom);

void ModLuaRegisterWorldScene(lua_State* L);
void ModLuaRegisterWorldObjects(lua_State* L);
void ModLuaRegisterWorldPlayer(lua_State* L);
void ModLuaRegisterLevelObjects(lua_State* L);
void ModLuaRegisterAi(lua_State* L);
