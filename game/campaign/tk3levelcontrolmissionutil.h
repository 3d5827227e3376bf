// Small helpers the missions' level controls share: the campaign's single-scene start, scene
// values as geom refs, messages to refs, case-blind name tests and the save stream's damage mark.
#pragma once

class ZGEOM;
class ISerializerStream;

namespace LevelMission {
// A single-scene run when the campaign has no game in progress.
void StartSingleSceneRun();
// StartSingleSceneRun, then the current level.
void EnterLevel(const char* level);
// The geom ref the scene value `name` holds; 0 when absent.
unsigned long SceneRef(const char* name);
ZGEOM* Geom(unsigned long ref);
// `id` to the geom of `ref` from `sender` (nothing when either side is missing); the id of a
// name is registered first.
void Send(ZGEOM* sender, unsigned long ref, unsigned short id, void* data = nullptr);
void Send(ZGEOM* sender, unsigned long ref, const char* name, void* data = nullptr);
void SendRecursive(ZGEOM* sender, unsigned long ref, unsigned short id, void* data = nullptr);
unsigned short MessageId(const char* name);
// Case-blind substring test; false for a null text.
bool NameHas(const char* text, const char* part);
// The name of the geom's parent group, or "".
const char* ParentName(unsigned long ref);
const char* Name(unsigned long ref);
// Marks an input stream damaged (the restore then fails as a damaged image does).
void StreamDamaged(ISerializerStream& stream);
bool StreamFailed(ISerializerStream& stream);
}  // namespace LevelMission

namespace LevelMission {
// The camera flash at the camera item's world position, turned 180 degrees about y from the
// item's world matrix; nothing unless the camera is an item and both are there.
void PlaceFlashOnCamera(ZGEOM* camera, ZGEOM* flash);
// The ref of the first game actor the water box of `box` holds; 0 for none or no water box.
unsigned long FirstActorInWaterBox(unsigned long box);
}  // namespace LevelMission
