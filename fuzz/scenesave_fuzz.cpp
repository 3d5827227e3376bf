// Readers of saved scene objects and of the scene's light lists on arbitrary bytes. The first
// byte picks the road: 0 the bytes are a saved game of a small scene (its object table and root
// group, with lights, an item template and items whose state tables are saved, ammunition with
// its ring of projectile copies, a weapon template and item, a box of rounds in a container, a car driving an
// editor spline, a boat on a shape and the curves they follow, and bodies: an IK body with a
// facing target, a controllable body, a body with hands, an IK body and a body with hands
// through class init with a model, an actor with a program queue, a
// head target and a script upper-body animation id, and a crowd of live actors, through class
// init with a model, whose boids stand in the game data's boid system and have stepped, and game
// actors whose body memory counts more bodies than it holds and whose refs name nothing, other
// classes or stale objects, and their bodies, one dragged and one bagged, which then are held,
// switched, undressed, dropped and let go, three doors: one opening with a user, a group's door closing and
// a locked one being picked, and level objects: light switches, lamps, a flicker, checks,
// furniture, the M13 controller with damaged counts, an explosive, a flying knife, two birds of
// a flock and two parade floats, one with a damaged corner index, which then run on what they
// read); 1 the bytes patch a valid saved game of that scene (pairs of offset and value, the
// last byte cutting it short); 2 the bytes are the scene's block of light lists, whose lists
// are then unfolded, caught and emptied; 3 the words are geom refs to convert.
#include "fuzz/scenefuzzsupport.h"
#include "game/actors/mardigrassfloat.h"
#include "tests/support/testsysinterface.h"
#include "engine/actors/actor.h"
#include "engine/actors/actorboid.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstream.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemcontainer.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/objects/zgatelight.h"
#include "engine/objects/pathfinders.h"
#include "engine/objects/zcar.h"
#include "engine/objects/zlightoverlay.h"
#include "engine/objects/zshape.h"
#include "engine/objects/zspline.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/actors/tk3actor.h"
#include "game/objects/door.h"
#include "game/objects/affectedbylightswitch.h"
#include "game/objects/checkdistance.h"
#include "game/objects/checkinsidemulti.h"
#include "game/objects/checkinsideroom.h"
#include "game/objects/furniture.h"
#include "game/objects/lightflicker.h"
#include "game/objects/lightswitch.h"
#include "game/objects/m13poscontroller.h"
#include "game/objects/explosioncontroller.h"
#include "game/objects/jacuzzishooter.h"
#include "game/objects/vcr.h"
#include "game/objects/wheelchairlock.h"
#include "game/objects/knifethrower.h"
#include "game/actors/tk3boid.h"
#include "engine/objects/zboxprim.h"
#include "engine/scene/listgroup.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using SSys = kvntest::TestSysInterface;
// Room for every object of the scene below (its crowd and weapons included).
constexpr unsigned kFuzzSlots = 160;

// Prim 1: a vehicle skeleton of a root, a body, four wheels and six seats (the car's and the
// boat's seat names), unturned, with 64-byte definitions naming them.
class SVehiclePrims : public ZPrimControlBase {
public:
    SVehiclePrims()
    {
        static const char* const names[] = {"root",          "BODY",           "WHEEL_FRONT_LEFT", "WHEEL_FRONT_RIGHT",
                                            "WHEEL_BACK_LEFT", "WHEEL_BACK_RIGHT", "SEAT_FRONT_LEFT", "SEAT_FRONT_RIGHT",
                                            "SEAT_BACK_LEFT", "SEAT_BACK_RIGHT", "SEAT_MID_LEFT",   "SEAT_MID_RIGHT"};
        const int n = int(sizeof names / sizeof names[0]);
        m_Global.resize(size_t(n));
        m_Defs.assign(size_t(n) * 64, 0);
        m_Lookup.assign(1023, 255);
        for (int b = 0; b < n; ++b) {
            ZBone& bone = m_Global[size_t(b)];
            mreset(bone.m_Mat);
            const bool wheel = b >= 2 && b <= 5;
            const float pos[3] = {wheel ? (b % 2 ? 80.0f : -80.0f) : 0.0f, wheel ? 30.0f : 0.0f,
                                  wheel ? (b < 4 ? 150.0f : -150.0f) : 0.0f};
            std::memcpy(bone.m_Pos, pos, sizeof pos);
            m_Local.insert(m_Local.end(), {0.0f, 0.0f, 0.0f, 1.0f, pos[0], pos[1], pos[2], 0.0f});
            uint8_t* d = &m_Defs[size_t(b) * 64];
            const int32_t parent = b == 0 ? -1 : b == 1 ? 0 : 1;
            std::memcpy(d + 12, &parent, 4);
            const float half[3] = {wheel ? 10.0f : 100.0f, wheel ? 30.0f : 50.0f, wheel ? 30.0f : 200.0f};
            if (b >= 1 && b <= 5)
                std::memcpy(d + 16, half, sizeof half);
            std::memcpy(d + 28, names[b], std::strlen(names[b]));
            d[62] = uint8_t(b);
            if (b)
                m_Lookup[size_t(b)] = uint8_t(b);
        }
    }
    unsigned char* GetPrimData(uint32_t prim) override { return prim == 1 ? m_Data : nullptr; }
    int GetNrBones(uint32_t prim) override { return prim == 1 ? int(m_Global.size()) : 0; }
    void* GetLocalPrimBonesQuats(uint32_t prim) override { return prim == 1 ? m_Local.data() : nullptr; }
    void* GetGlobalPrimBones(uint32_t prim) override { return prim == 1 ? m_Global.data() : nullptr; }
    void* GetBoneDefinitions(uint32_t prim) override { return prim == 1 ? m_Defs.data() : nullptr; }
    void* GetBoneIdToIndexLookup(uint32_t prim) override { return prim == 1 ? m_Lookup.data() : nullptr; }

private:
    std::vector<ZBone> m_Global;
    std::vector<float> m_Local;
    std::vector<uint8_t> m_Defs, m_Lookup;
    unsigned char m_Data[16] = {};
};

class SFuzzGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

// The small scene with its saved game as the object table and the root group, with a camera,
// one light of each class, a gate light with two clones, environments, a sampler and a light
// overlay added.
struct SScene : kvnfuzz::SFuzzScene {
    SScene() : kvnfuzz::SFuzzScene(kFuzzSlots, 1u << 17)
    {
        ZGROUP* room = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Hall", ZROOM::m_OldClassInfo.m_lKey, false));
        if (!room)
            return;
        auto* camera = static_cast<ZCAMERA*>(room->CreateGeom("Cam", ZCAMERA::kClass, false));
        if (camera)
            camera->SetCam6ClipPlanes(1.2f, 5.0f, 1000.0f, 640, 480, 1.0f);
        for (unsigned key : {ZOMNILIGHT::m_OldClassInfo.m_lKey, ZSPOTLIGHT::m_OldClassInfo.m_lKey,
                             ZSPOTLIGHTSQUARE::m_OldClassInfo.m_lKey, ZUSERLIGHT::m_OldClassInfo.m_lKey,
                             ZENVIRONMENT::m_OldClassInfo.m_lKey, ZEnvSampler::m_OldClassInfo.m_lKey,
                             ZLightOverlay::m_OldClassInfo.m_lKey, ZGateLightSpot::m_OldClassInfo.m_lKey,
                             ZGateLightSpotSquare::m_OldClassInfo.m_lKey})
            room->CreateGeom("Light", key, false);
        auto* gate = static_cast<ZGateLightOmni*>(room->CreateGeom("Gate", ZGateLightOmni::m_OldClassInfo.m_lKey, false));
        for (int i = 0; gate && i < 2; ++i) {
            if (ZGEOM* clone = room->CreateGeom("Clone", ZOMNILIGHT::m_OldClassInfo.m_lKey, false))
                gate->m_Clones.Add(clone->GetRef());
        }
        if (gate)
            gate->ClassInit2();
        AddItems(room);
        AddWeapons(room);
        AddVehicles(room);
        AddBodies(room);
        AddCrowd(room);
        AddGameActors(room);
        AddDoors(room);
        AddLevelObjects(room);
        AddFloats(room);
    }
    // Two parade floats on routes of three corners (the second's corners all at one point).
    void AddFloats(ZGROUP* room)
    {
        for (int i = 0; i < 2; ++i) {
            auto* f = static_cast<ZMardiGrassFloat*>(
                room->CreateGeom(i ? "FloatB" : "FloatA", ZMardiGrassFloat::m_OldClassInfo.m_lKey, false));
            if (!f || !f->IsA<ZMardiGrassFloat>())
                continue;
            REFTAB32 corners;
            for (int c = 0; c < 3; ++c) {
                ZGEOM* corner = room->CreateGeom("FloatCorner", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
                if (!corner)
                    continue;
                const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
                const float p[3] = {i ? 50.0f : 300.0f * float(c), 0.0f, i ? 50.0f : 200.0f * float(c & 1)};
                corner->SetMatPos(m, p);
                corners.Add(corner->GetRef());
            }
            f->SetCornersList(corners);
            f->ClassInit();
            f->m_nInitStage = 5;
        }
    }
    // Three doors: a single door swinging open with a user who keeps it open, a group's door
    // closing from the other side, and a locked one being picked.
    void AddDoors(ZGROUP* room)
    {
        auto* doors = static_cast<ZGROUP*>(room->CreateGeom("Doors", ZGROUP::m_OldClassInfo.m_lKey, false));
        if (!doors)
            return;
        const float cen[3] = {0.0f, 100.0f, 45.0f}, size[3] = {1.0f, 100.0f, 45.0f};
        auto leaf = [&](ZGROUP* parent, const char* name) {
            ZGEOM* geom = parent->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            if (geom) {
                geom->m_pBaseGeom->SetCen(cen);
                geom->m_pBaseGeom->SetSize(size);
            }
            return geom;
        };
        ZGEOM* single = leaf(doors, "Single");
        auto* frame = static_cast<ZGROUP*>(doors->CreateGeom("Frame", ZGROUP::m_OldClassInfo.m_lKey, false));
        if (frame)
            leaf(frame, "FrameLeaf");
        ZGEOM* hatch = leaf(doors, "Hatch");
        auto* a = single ? static_cast<CDoorBase*>(single->AddEvent("SingleDoor")) : nullptr;
        auto* b = frame ? static_cast<CDoorBase*>(frame->AddEvent("MultiDoor")) : nullptr;
        auto* c = hatch ? static_cast<CDoorBase*>(hatch->AddEvent("SingleDoor")) : nullptr;
        if (!a || !b || !c)
            return;
        a->m_eDoorState = DS_OPENING;
        a->m_fPercentOpen = 0.4f;
        a->m_aUsers[0] = {1000, single->GetRef(), true, true};
        b->m_eDoorState = DS_CLOSING;
        b->m_lOpenedDirection = -1;
        b->m_fPercentOpen = -0.5f;
        c->SetInitialState(IDS_LOCKED);
        c->m_eLockPickable = EASY;
        c->SetFlag(CDoorBase::kBeingLockpicked, true);
        c->m_fPickLockProgress = 1.5f;
    }
    // Level objects with their saved state: a switch group (the friend switch, two lamps, one
    // with a flicker, subscribers that name nothing), a distance check watching more objects than
    // it has bits, a multi check, a room check, a sofa with more users than seats and furniture of
    // a type that does not exist, and the M13 controller (whose saved image claims more actors than it places).
    void AddLevelObjects(ZGROUP* room)
    {
        auto* panel = static_cast<ZGROUP*>(room->CreateGeom("Panel", ZGROUP::m_OldClassInfo.m_lKey, false));
        for (const char* name : {"SwitchA", "SwitchB"})
            if (ZGEOM* geom = panel ? panel->CreateGeom(name, 0x200002u, false) : nullptr)
                geom->AddEvent("LightSwitch");
        for (bool flickers : {false, true})
            if (ZGEOM* lamp = room->CreateGeom(flickers ? "LampB" : "LampA", 0x200002u, false)) {
                lamp->AddEvent("AffectedByLightSwitch");
                if (flickers)
                    if (auto* flicker = static_cast<ZLightFlicker*>(lamp->AddEvent("LightFlicker"))) {
                        flicker->m_fMaxOnTime = 0.2f;
                        flicker->m_fMaxOffTime = 0.1f;
                    }
            }
        if (ZGEOM* a = room->FindGeom("Panel\\SwitchA"))
            if (auto* master = static_cast<ZLightSwitch*>(a->FindEvent("LightSwitch"))) {
                master->m_SubscribedActors.Add(0x12345);
                master->m_SubscribedActors.Add(7);
            }
        ZGEOM* post = room->CreateGeom("Post", 0x200002u, false);
        if (auto* distance = post ? static_cast<ZCheckDistance*>(post->AddEvent("CheckDistance")) : nullptr) {
            for (unsigned i = 0; i < 34; ++i)
                distance->m_Objects.Add(i % 3 ? post->GetRef() : 0x999);
            distance->m_fRadius = 100.0f;
            distance->m_fHalfHeight = 50.0f;
            distance->m_iInsideBits = -1;
        }
        if (auto* multi = post ? static_cast<TK3CheckInsideMulti*>(post->AddEvent("CheckInsideMulti")) : nullptr) {
            multi->m_Objects.Add(post->GetRef());
            multi->m_rTarget = 0x777;
        }
        if (ZGEOM* watcher = room->CreateGeom("Watcher", 0x200002u, false))
            if (auto* check = static_cast<ZCheckInsideRoom*>(watcher->AddEvent("CheckInsideRoom"))) {
                check->m_Rooms.Add(room->GetRef());
                check->m_pLastRoom = static_cast<ZROOM*>(static_cast<ZGEOM*>(room));
            }
        const int32_t types[] = {SOFA_3PERS, 9};
        for (int32_t type : types)
            if (ZGEOM* seat = room->CreateGeom("Seat", 0x200002u, false))
                if (auto* furniture = static_cast<ZFurniture*>(seat->AddEvent("Furniture"))) {
                    furniture->m_eType = EFurnitureType(type);
                    furniture->m_nUsers = 200;
                    furniture->m_Bits.m_bMiddleUsed = true;
                }
        if (ZGEOM* ring = room->CreateGeom("Ring", 0x200002u, false))
            if (auto* controller = static_cast<ZM13PosController*>(ring->AddEvent("M13PosController"))) {
                controller->AddActor(post);
                controller->AddActor(ring);
            }
        // An explosive whose swaps name the post and nothing.
        if (ZGEOM* barrel = room->CreateGeom("Barrel", 0x200002u, false))
            if (auto* charge = static_cast<CExplosionController*>(barrel->AddEvent("ExplosionController"))) {
                charge->m_fBlastDamage = 100.0f;
                charge->m_fInnerRadius = 100.0f;
                charge->m_fOuterRadius = 400.0f;
                charge->m_fHitPoints = 50.0f;
                charge->m_ShowAfter.Add(post ? post->GetRef() : 0);
                charge->m_HideAfter.Add(0x999);
            }
        // A knife in flight towards the far wall, thrown by the post.
        if (ZGEOM* knife = room->CreateGeom("Knife", 0x200002u, false))
            if (auto* flight = static_cast<ZKnifeThrower*>(knife->AddEvent("KnifeThrower"))) {
                const float target[3] = {800.0f, 100.0f, 0.0f};
                flight->SetTarget(target);
                flight->m_rOwner = post ? post->GetRef() : 0;
            }
        // The M02 jacuzzi counting down to its crash, with a victim that no longer exists and its
        // water box gone; a video recorder's tape action; a wheelchair lock on a stale actor.
        if (ZGEOM* tub = room->CreateGeom("Tub", 0x200002u, false))
            if (auto* jacuzzi = static_cast<ZM02_JacuzziShooter*>(tub->AddEvent("M02_JacuzziShooter"))) {
                jacuzzi->m_fTimer = 0.3f;
                jacuzzi->m_KilledActors.Add(REF(0x999));
                jacuzzi->m_bWaterBoxRemoved = true;
            }
        if (ZGEOM* recorder = room->CreateGeom("Recorder", 0x200002u, false))
            if (auto* vcr = static_cast<ZVCR*>(recorder->AddEvent("VCR")))
                vcr->PostInit2();
        if (ZGEOM* chair = room->CreateGeom("Chair", 0x200002u, false))
            if (auto* lock = static_cast<ZWheelChairLock*>(chair->AddEvent("WheelChairLock")))
                lock->m_rActor = 0x999;
        // Two birds of a flock in a box, one along a path of the post and a stale ref.
        auto* flock = static_cast<ZLIST*>(room->CreateGeom("Flock", ZLIST::m_OldClassInfo.m_lKey, false));
        auto* path = static_cast<ZLIST*>(room->CreateGeom("BirdPath", ZLIST::m_OldClassInfo.m_lKey, false));
        ZGEOM* cage = room->CreateGeom("Cage", ZBoxPrimitive::m_OldClassInfo.m_lKey, false);
        for (int i = 0; i < 2 && flock && path; ++i) {
            auto* body = static_cast<ZGROUP*>(
                room->CreateGeom(i ? "BirdBody1" : "BirdBody0", ZGROUP::m_OldClassInfo.m_lKey, false));
            ZGEOM* geom = body ? body->CreateGeom("Bird", ZTK3Boid::kClass, false) : nullptr;
            if (!geom || !geom->IsA<ZTK3Boid>())
                continue;
            auto* bird = static_cast<ZTK3Boid*>(geom);
            flock->AddGeom(bird);
            bird->m_pFlockList = flock;
            bird->m_pBody = body;
            bird->m_eBoidState = 1;
            bird->m_fSpeed = 80.0f;
            bird->m_fMaxSpeed = 150.0f;
            bird->m_fMaxForce = 300.0f;
            bird->m_vPosition[0] = 40.0f * float(i);
            bird->m_vVelocity[2] = -80.0f;
            bird->EnableSeparation(40.0f, true);
            bird->EnableCohesion(true);
            bird->EnableAllignment(true);
            if (cage)
                bird->EnableStayInBox(cage->GetRef(), true);
            if (i == 1) {
                path->AddGeom(post);
                path->AddGeom(REF(0x999));
                bird->EnableFollowWaypoints(path->GetRef(), 20.0f, ZTK3Boid::kPathReverse, true);
                bird->EnableFall(0.0f, -100.0f, 0.0f, true);
            }
        }
    }
    // The saved image claims more placed actors than the controller has places (its load cuts
    // the count).
    void DamageCounts()
    {
        if (ZGEOM* ring = m_pRoot->FindGeom("Hall\\Ring"))
            if (auto* controller = static_cast<ZM13PosController*>(ring->FindEvent("M13PosController")))
                controller->m_nPlacedActors = 11;
        // A float's saved corner index past its route.
        if (ZGEOM* f = m_pRoot->FindGeom("Hall\\FloatA"))
            if (f->IsA<ZMardiGrassFloat>())
                static_cast<ZMardiGrassFloat*>(f)->m_lNextCorner = 77;
    }
    // The loaded floats drive a few frames.
    void RunFloats()
    {
        ZMardiGrassFloat::m_bMoveEnabled = true;
        for (const char* name : {"Hall\\FloatA", "Hall\\FloatB"})
            if (ZGEOM* f = m_pRoot->FindGeom(name))
                if (f->IsA<ZMardiGrassFloat>())
                    for (int frame = 0; frame < 4; ++frame)
                        static_cast<ZMardiGrassFloat*>(f)->ClassFrameUpdate();
        ZMardiGrassFloat::m_bMoveEnabled = false;
    }
    // What the loaded level objects do with what they read.
    void RunLevelObjects()
    {
        ZGEOM* hall = m_pRoot->FindGeom("Hall");
        if (!hall || !hall->IsA<ZGROUP>())
            return;
        auto* room = static_cast<ZGROUP*>(hall);
        for (const char* name : {"Panel\\SwitchA", "Panel\\SwitchB"})
            if (ZGEOM* geom = room->FindGeom(name))
                if (auto* light = static_cast<ZLightSwitch*>(geom->FindEvent("LightSwitch"))) {
                    light->Toggle(false, true);
                    light->FrameUpdate();
                    light->CheckIfAllBroken();
                    SActorSwitchDist found[8];
                    light->FindActors(found, 8);
                }
        if (ZGEOM* lamp = room->FindGeom("LampB"))
            if (auto* flicker = static_cast<ZLightFlicker*>(lamp->FindEvent("LightFlicker")))
                for (int i = 0; i < 4; ++i)
                    flicker->FrameUpdate();
        if (ZGEOM* post = room->FindGeom("Post")) {
            if (ZEventBase* distance = post->FindEvent("CheckDistance"))
                distance->TimeUpdate();
            if (ZEventBase* multi = post->FindEvent("CheckInsideMulti"))
                multi->TimeUpdate();
        }
        if (ZGEOM* watcher = room->FindGeom("Watcher"))
            if (ZEventBase* check = watcher->FindEvent("CheckInsideRoom"))
                check->TimeUpdate();
        for (ZBaseGeom* child = room->m_pFirstChild; child; child = child->Next())
            if (auto* furniture = child->m_pGeom ? static_cast<ZFurniture*>(child->m_pGeom->FindEvent("Furniture")) : nullptr) {
                float offset = 0.0f;
                furniture->IsOccupied();
                furniture->AddUser(nullptr, offset);
                furniture->RemoveUser(nullptr);
            }
        // The loaded knife flies on from what it read.
        if (ZGEOM* knife = room->FindGeom("Knife"))
            if (auto* flight = static_cast<ZKnifeThrower*>(knife->FindEvent("KnifeThrower")))
                for (int i = 0; i < 4 && knife->FindEvent("KnifeThrower") == flight; ++i)
                    flight->FrameUpdate();
        // The loaded birds fly on from what they read.
        for (const char* name : {"BirdBody0\\Bird", "BirdBody1\\Bird"})
            if (ZGEOM* geom = room->FindGeom(name); geom && geom->IsA<ZTK3Boid>()) {
                auto* bird = static_cast<ZTK3Boid*>(geom);
                for (int i = 0; i < 8; ++i) {
                    if (g_pSysInterface)
                        ++g_pSysInterface->m_lFrameCount;
                    bird->ClassFrameUpdate();
                    if (bird->m_nWaypointCount && bird->m_nWaypointIndex >= bird->m_nWaypointCount)
                        __builtin_trap();
                }
            }
        // The loaded jacuzzi counts down, crashes and lets its victims fall.
        if (ZGEOM* tub = room->FindGeom("Tub"))
            if (auto* jacuzzi = static_cast<ZM02_JacuzziShooter*>(tub->FindEvent("M02_JacuzziShooter")))
                for (int i = 0; i < 6 && tub->FindEvent("M02_JacuzziShooter") == jacuzzi; ++i) {
                    jacuzzi->FrameUpdate();
                    if (!std::isfinite(jacuzzi->m_fTimer))
                        __builtin_trap();
                }
        if (ZGEOM* chair = room->FindGeom("Chair"))
            if (auto* lock = static_cast<ZWheelChairLock*>(chair->FindEvent("WheelChairLock")))
                lock->FrameUpdate();
        // The loaded explosive goes off unless it had, and deals its blast out.
        if (ZGEOM* barrel = room->FindGeom("Barrel"))
            if (auto* charge = static_cast<CExplosionController*>(barrel->FindEvent("ExplosionController"))) {
                if (!charge->m_bExploded)
                    charge->Explode();
                for (int i = 0; i < 12 && charge->m_bExploding; ++i)
                    charge->UpdateExplosion();
                if (charge->m_nVictims > CExplosionController::kMaxVictims)
                    __builtin_trap();
            }
        if (ZGEOM* ring = room->FindGeom("Ring"))
            if (auto* controller = static_cast<ZM13PosController*>(ring->FindEvent("M13PosController"))) {
                if (controller->m_nPlacedActors < 0 || controller->m_nPlacedActors > ZM13PosController::kMaxActors)
                    __builtin_trap();
                float at[3];
                for (ZGEOM* actor : controller->m_PlacedActors)
                    controller->GetPosition(actor, at);
                controller->RemoveActor(ring);
            }
    }
    // The game actors' bodies go on from what they read: held at their dragger's hand, their
    // actions switched, undressed (out of a bag) and dressed again, dropped and let go.
    void RunBodies()
    {
        std::vector<ZTK3Actor*> actors;
        for (unsigned slot = 1; slot < kFuzzSlots; ++slot) {
            ZBaseGeom* record = m_pBuffer->SlotUsed(slot) ? m_pBuffer->Record(slot) : nullptr;
            if (record && record->m_pGeom && record->m_pGeom->IsA<ZTK3Actor>())
                actors.push_back(static_cast<ZTK3Actor*>(record->m_pGeom));
        }
        float m[9], at[3] = {10.0f, 0.0f, 20.0f};
        mreset(m);
        for (ZTK3Actor* a : actors) {
            const int particle = a->m_iDragParticle;
            if (particle != 0 && particle != 1 && particle != 10 && particle != 11 && particle != 14 && particle != 15)
                __builtin_trap();
            a->UpdateDragCarry();
            a->HandleClothDragActions();
            a->OnChangeNude();
            a->OnChangeNormalCloth();
            a->StartDrop(nullptr, ZTK3ActionControl::eDropDumpsterQuiet, m, at);
            a->DragBody(nullptr);
            a->EndDrag();
        }
    }
    // A class-initialised game actor on the vehicle skeleton in a group of its own; null when it
    // could not be made or went away.
    static ZTK3Actor* GameActor(ZGROUP* room, const char* groupName, const char* name)
    {
        auto* group = static_cast<ZGROUP*>(room->CreateGeom(groupName, ZGROUP::m_OldClassInfo.m_lKey, false));
        ZGEOM* geom = group ? group->CreateGeom(name, ZTK3Actor::kClass, false) : nullptr;
        if (!geom || !geom->IsA<ZTK3Actor>())
            return nullptr;
        auto* a = static_cast<ZTK3Actor*>(geom);
        a->m_pBaseGeom->SetPrim(1);
        const unsigned long ref = a->GetRef();
        a->ClassInit();
        if (ZGEOM::RefToPtr(ref) != a)
            return nullptr;
        a->m_nInitStage = 5;
        return a;
    }
    // Two game actors with the vehicle skeleton as their model: the first remembers the second
    // and a light as bodies, counts more bodies than its ring holds, and keeps refs to nothing,
    // to a light as its door and furniture, and mouth emitters that are not emitters.
    void AddGameActors(ZGROUP* room)
    {
        ZTK3Actor* actors[2] = {};
        for (ZTK3Actor*& a : actors)
            if (!(a = GameActor(room, "GameGroup", "Guard")))
                return;
        ZGEOM* light = room->CreateGeom("Lamp", ZOMNILIGHT::m_OldClassInfo.m_lKey, false);
        ZTK3Actor* a = actors[0];
        a->RegisterDeadBody(actors[1]->GetRef());
        a->m_aKnownBodies[1].pBody = reinterpret_cast<ZLNKOBJ*>(light);
        a->m_nKnownBodies = 12;
        a->m_iNextBody = 11;
        a->m_rTeskerAs = 0x7FFF1234u;
        a->m_rInElevator = light ? light->GetRef() : 0;
        a->m_CurrentDoorGeom = light;
        a->m_pFurniture = light;
        a->m_UseElevatorInfo.rElevator = 0xFFFFFFF0u;
        a->m_pMouthEmitters = new REFTAB(4, 0);
        a->m_pMouthEmitters->Add(light ? light->GetRef() : 1);
        a->m_pMouthEmitters->Add(0xABCDu);
        a->m_lLoadSaveMask2 |= ZTK3Actor::kMore2LookAtHold;
        a->SetNeed(2, 150.0f);
        a->SetTension(3);
        AddBodies(room, actors[0]);
    }
    // Two dead game actors' bodies: one dragged by the first game actor by particle 1 with its
    // actions offered and their last switches stamped, and one bagged with a variant saved.
    void AddBodies(ZGROUP* room, ZTK3Actor* dragger)
    {
        ZTK3Actor* bodies[2] = {};
        for (ZTK3Actor*& body : bodies) {
            if (!(body = GameActor(room, "BodyGroup", "Body")))
                return;
            body->SetActorState(ZTK3Actor::ACTORSTATE_DEAD);
            body->EnableDrag();
            body->EnablePickupClothes();
        }
        dragger->DragBody(bodies[0]);
        bodies[0]->m_iDragParticle = ZTK3Actor::kActorDragParticle;
        bodies[0]->m_fLastDragToggle = 3.0f;
        bodies[0]->m_fLastClothesToggle = 2.5f;
        bodies[1]->m_nMeshVariants = 3;
        bodies[1]->m_MeshVariant = 1;
        bodies[1]->SetBodyBag();
    }
    // An editor spline with a car driving it (a few frames in), a shape with no spline prim
    // and a boat set on it, each vehicle in its own group.
    void AddVehicles(ZGROUP* room)
    {
        // The render module answering prim 1 stays for the whole run: objects ask it up to
        // their deletion.
        static ZRenderBaseDll* s_pRender = [] {
            auto* render = new ZRenderBaseDll;
            render->m_pPrimControl = new SVehiclePrims;
            return render;
        }();
        g_pRenderDll = s_pRender;
        auto* spline = static_cast<ZEditorSpline*>(room->CreateGeom("Road", ZEditorSpline::m_OldClassInfo.m_lKey, false));
        if (spline) {
            uint32_t words[3] = {0, 3, ZEditorSpline::eOpen};
            std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
            const float points[3][3] = {{0, 0, 0}, {0, 0, 500}, {300, 0, 900}};
            for (int i = 0; i < 3; ++i) {
                const uint32_t extra[3] = {uint32_t(i), 0, 0};
                bytes.append(reinterpret_cast<const char*>(points[i]), 12);
                bytes.append(reinterpret_cast<const char*>(extra), 12);
            }
            bytes.append("A\0B\0C\0", 6);
            ZRawData raw;
            raw.m_pData = reinterpret_cast<unsigned char*>(bytes.data());
            raw.m_lSize = uint32_t(bytes.size());
            spline->SetPointData(raw);
        }
        ZGEOM* shape = room->CreateGeom("Shape", ZSHAPE::m_OldClassInfo.m_lKey, false);
        auto* car = Vehicle<ZCar>(room, "Car");
        if (car && spline) {
            car->InitPathFinder(spline);
            float end[3];
            car->m_pPathFinder->SplineEnd(end);
            car->m_PathMover.MoveTo(end, true);
            for (int i = 0; i < 5; ++i)
                car->ClassFrameUpdate();
        }
        auto* boat = Vehicle<ZBoat>(room, "Boat");
        if (boat && shape)
            boat->InitPathFinder(shape);
    }
    template <class T>
    T* Vehicle(ZGROUP* room, const char* name)
    {
        auto* group = static_cast<ZGROUP*>(room->CreateGeom("Group", ZGROUP::m_OldClassInfo.m_lKey, false));
        auto* v = group ? static_cast<T*>(group->CreateGeom(name, T::m_OldClassInfo.m_lKey, false)) : nullptr;
        if (!v)
            return nullptr;
        v->m_pBaseGeom->SetPrim(1);
        const unsigned long ref = v->GetRef();
        v->ClassInit();
        if (ZGEOM::RefToPtr(ref) != v)
            return nullptr;
        v->m_nInitStage = 5;
        return v;
    }
    // The bodies are made without a model (as a scene's objects are before class
    // initialisation); their saved records carry targets, a callback id and a held item's ref.
    void AddBodies(ZGROUP* room)
    {
        auto body = [&](const char* name, unsigned key) -> ZGEOM* {
            ZGEOM* group = room->CreateGeom(name, 0x100001u, false);
            return group ? static_cast<ZGROUP*>(group)->CreateGeom(name, key, false) : nullptr;
        };
        ZGEOM* ik = body("Ik", ZIKLNKOBJ::kClass);
        ZGEOM* ctrl = body("Ctrl", ZCTRLIKLNKOBJ::kClass);
        ZGEOM* hands = body("Hands", ZLNKWHANDS::kClass);
        const float at[3] = {10.0f, 0.0f, -40.0f};
        if (ik && ik->IsA<ZIKLNKOBJ>()) {
            auto* b = static_cast<ZIKLNKOBJ*>(ik);
            b->m_FacingTarget.SetMatPosGeom(nullptr, at, ctrl ? ctrl->GetRef() : 0);
            b->m_FacingTarget.SetCallBack(b, &ZIKLNKOBJ::CallBackLnkActionTarget);
            b->m_FacingTarget.Enable(true);
            b->m_Active |= ZIKLNKOBJ::kActiveFacing;
        }
        if (ctrl && ctrl->IsA<ZCTRLIKLNKOBJ>())
            static_cast<ZCTRLIKLNKOBJ*>(ctrl)->SetContactGeom(ik ? ik->GetRef() : 0);
        if (hands && hands->IsA<ZLNKWHANDS>()) {
            auto* b = static_cast<ZLNKWHANDS*>(hands);
            b->SetRHandIKTarget(nullptr, at, 0.5f, &ZIKLNKOBJ::CallBackLnkActionTarget);
            b->m_LeftHand.m_rItem = m_rHeldItem;
            b->m_LeftHand.m_bIKItemEnabled = m_rHeldItem != 0;
        }
        // An IK body and a body with hands through class init with a model, as a scene's
        // bodies stay: in the tracking list, with a facing target and a hand target.
        for (unsigned key : {ZIKLNKOBJ::kClass, ZLNKWHANDS::kClass}) {
            ZGEOM* live = body("Live", key);
            if (!live || !live->IsA<ZIKLNKOBJ>())
                continue;
            auto* b = static_cast<ZIKLNKOBJ*>(live);
            b->m_pBaseGeom->SetPrim(1);
            const unsigned long ref = b->GetRef();
            b->ClassInit();
            if (ZGEOM::RefToPtr(ref) != b)
                continue;
            b->m_nInitStage = 5;
            b->SetFacingTarget(ctrl ? ctrl->GetRef() : 0, 0.5f, &ZIKLNKOBJ::CallBackLnkActionTarget);
            if (b->IsA<ZLNKWHANDS>())
                static_cast<ZLNKWHANDS*>(b)->SetLHandIKTarget(nullptr, at, 0.25f, nullptr);
        }
        ZGEOM* guard = body("Guard", ZActor::kClass);
        if (guard && guard->IsA<ZActor>()) {
            auto* a = static_cast<ZActor*>(guard);
            a->SetActorState(ZActor::ACTORSTATE_SLEEPING);
            a->m_iProgramQueSize = 3;
            for (int i = 0; i < 3; ++i)
                a->m_ProgramQue[i] = {uint8_t(i), uint8_t(i + 2), int8_t(i), 0};
            a->m_iQuePos = 1;
            a->m_Action0 = 1;
            a->m_Action1 = 2;
            a->SetEndDir(at);
            a->m_nCurrentScriptUBAnimID = 5;
            a->LookAt(hands ? hands->GetRef() : 0);
        }
    }
    // Three live actors in their groups with the vehicle skeleton as their model: two on one
    // spot with idle boids, one solid walker with a final target; their boids are in the game
    // data's boid system (kept for the whole run, so that every actor made, saved or loaded finds
    // it) and have stepped a few frames.
    void AddCrowd(ZGROUP* room)
    {
        static SFuzzGameData* s_pGameData = new SFuzzGameData;
        g_pGameData = s_pGameData;
        const float places[3][3] = {{100.0f, 0.0f, 100.0f}, {100.0f, 0.0f, 100.0f}, {130.0f, 5.0f, 90.0f}};
        for (int i = 0; i < 3; ++i) {
            auto* group = static_cast<ZGROUP*>(room->CreateGeom("Crowd", ZGROUP::m_OldClassInfo.m_lKey, false));
            auto* a = group ? static_cast<ZActor*>(group->CreateGeom("Walker", ZActor::kClass, false)) : nullptr;
            if (!a || !a->IsA<ZActor>())
                continue;
            a->m_pBaseGeom->SetPrim(1);
            a->SetPos(places[i]);
            const unsigned long ref = a->GetRef();
            a->ClassInit();
            if (ZGEOM::RefToPtr(ref) != a || !a->m_pBoid)
                continue;
            a->m_nInitStage = 5;
            a->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
            ZHumanBoid* boid = a->m_pBoid;
            if (i < 2) {
                boid->m_eState = ZBoid::BOID_IDLE;
            } else {
                const float target[3] = {400.0f, 0.0f, -50.0f}, dir[3] = {1.0f, 0.0f, 0.0f};
                ActorBoidSetFinalTarget(boid, target, dir, 300.0f);
                ActorBoidSetWeight(boid, 2.0f);
                boid->m_eState = ZBoid::BOID_ACTIVE;
                boid->SetSpeed(120.0f);
            }
        }
        for (int i = 0; i < 4; ++i)
            s_pGameData->PreFrameUpdate();
    }
    // A hidden item template with a reused and a timed state geom, and two items made from it
    // (one in a later state, so that its timed tables hold entries).
    void AddItems(ZGROUP* room)
    {
        auto* crate = static_cast<ZItemTemplate*>(room->CreateGeom("Crate", ZItemTemplate::kClass, false));
        if (!crate)
            return;
        crate->m_pBaseGeom->MakeInactive();
        const struct {
            const char* name;
            unsigned states;
            float delay;
            float duration;
        } children[] = {{"Model", IS_NORMAL | IS_EXTRA1, 0.0f, 0.0f}, {"Flash", IS_EXTRA1, 0.5f, 2.0f}};
        for (const auto& c : children) {
            ZGEOM* child = crate->CreateGeom(c.name, 0x200002u, false);
            auto* event = child ? static_cast<ZItemState*>(child->AddEvent("ItemState")) : nullptr;
            if (!event)
                continue;
            event->m_States.m_lBits = c.states;
            event->m_fActivateDelay = c.delay;
            event->m_fDuration = c.duration;
            event->m_bReuse = event->m_bRemove = true;
            event->Init();
        }
        crate->CreateItem(room, 'ITEM', true, true);
        if (ZItem* item = crate->CreateItem(room, 'ITEM', false, false)) {
            item->SetState(IS_EXTRA1, nullptr);
            m_rHeldItem = item->GetRef();
        }
    }
    unsigned long m_rHeldItem = 0;

    // Ammunition whose ring of three bullet copies has handed out one, a weapon template with a
    // slide and a weapon item of it with a round fired, a box of rounds, and a container template
    // with two place positions whose item holds the box.
    void AddWeapons(ZGROUP* room)
    {
        auto* ammo = static_cast<ZItemTemplateAmmo*>(room->CreateGeom("Rounds", ZItemTemplateAmmo::m_OldClassInfo.m_lKey, false));
        ZGEOM* bullet = room->CreateGeom("Bullet", 0x200002u, false);
        if (!ammo || !ammo->IsA<ZItemTemplateAmmo>() || !bullet)
            return;
        ammo->m_pBaseGeom->MakeInactive();
        ammo->m_lProjectilesPerMagazine = 6;
        ammo->m_rProjectile = bullet->GetRef();
        ammo->m_lProjectileListSize = 3;
        ammo->CreateGeom("PosBox_Hand", 0x200002u, false);
        ammo->PostClassInit();
        ammo->GetProjectileInstance();
        auto* pistol = static_cast<ZItemTemplateWeapon*>(room->CreateGeom("Pistol", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
        if (pistol && pistol->IsA<ZItemTemplateWeapon>()) {
            pistol->m_pBaseGeom->MakeInactive();
            pistol->m_WeaponOperations.m_lBits = WO_SEMIAUTO | WO_FULLAUTO;
            pistol->m_fTimeBetweenShot = 600.0f;
            pistol->m_bCanFireProjectiles = true;
            pistol->m_AmmoTemplates.Add(ammo->GetRef());
            pistol->CreateGeom("Slide", 0x200002u, false);
            pistol->ClassInit();
            ZItem* made = pistol->CreateItem(room, 'ITEM', false, false);
            if (made && made->IsA<ZItemWeapon>()) {
                auto* weapon = static_cast<ZItemWeapon*>(made);
                weapon->SetBulletInChamber(true);
                weapon->SetProjectilesInMagazine(4);
            }
        }
        ZItem* box = ammo->CreateItem(room, 'ITEM', false, false);
        if (box && box->IsA<ZItemAmmo>())
            static_cast<ZItemAmmo*>(box)->SetNrProjectiles(17);
        auto* chestT = static_cast<ZItemTemplateContainer*>(
            room->CreateGeom("Chest", ZItemTemplateContainer::m_OldClassInfo.m_lKey, false));
        if (!chestT || !chestT->IsA<ZItemTemplateContainer>())
            return;
        chestT->m_pBaseGeom->MakeInactive();
        chestT->CreateGeom("Pos_Place01", 0x200002u, false);
        chestT->CreateGeom("Pos_Place02", 0x200002u, false);
        chestT->m_ContainableItems.Add(ammo->GetRef());
        chestT->ClassInit();
        ZItem* chest = chestT->CreateItem(room, 'ITEM', false, false);
        if (chest && chest->IsA<ZItemContainer>() && box)
            static_cast<ZItemContainer*>(chest)->InsertItem(box->GetRef(), false);
    }

    std::string Save()
    {
        kvnfuzz::SStringOut out;
        {
            // Texts go to the string table, as in the engine's save image.
            ZPackedOutput stream(out, nullptr,
                                 ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES |
                                                          ISerializerStream::TYPE_STRINGTABLE),
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            stream.Exchange("GeomBuffer", *m_pBuffer);
            stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            stream.End();
        }
        return out.m_Data;
    }

    void Load(const uint8_t* data, size_t size)
    {
        kvnfuzz::SBytesIn source(data, size);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pDb->m_bRestoringGame = true;
        stream.Exchange("GeomBuffer", *m_pBuffer);
        stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
        m_pDb->m_bRestoringGame = false;
    }
};

void LightLists(SScene& scene, const uint8_t* data, size_t size)
{
    uint8_t* block = new uint8_t[size ? size : 1];
    std::memcpy(block, data, size);
    CListUser store(block, static_cast<unsigned>(size));
    store.ConvertOffsetsToRefs();
    const unsigned words = store.GetStaticSize() / 4;
    ZGeomBuffer& buffer = *scene.m_pBuffer;
    for (unsigned slot = 1; slot < kFuzzSlots; ++slot) {
        if (buffer.SlotUsed(slot))
            buffer.Record(slot)->m_lLightWord = words ? (4 + slot * 7) % (words + 8) : 0;
    }
    for (unsigned slot = 1; slot < kFuzzSlots; ++slot) {
        if (!buffer.SlotUsed(slot))
            continue;
        ZBaseGeom* record = buffer.Record(slot);
        unsigned count = 0;
        store.UnfoldList(&count, record->ListId());
        unsigned capacity = 0;
        ZBaseGeom** catchBuffer = store.GetCatchBuffer(&capacity);
        unsigned n = 0;
        for (unsigned k = slot; k < kFuzzSlots && n < capacity; k += 3) {
            if (buffer.SlotUsed(k))
                catchBuffer[n++] = buffer.Record(k);
        }
        store.AnalyzeCatch(n, record);
    }
    for (unsigned slot = 1; slot < kFuzzSlots; ++slot) {
        if (!buffer.SlotUsed(slot))
            continue;
        store.DisconnectFromAllMembers(buffer.Record(slot));
        buffer.Record(slot)->m_lLightWord = 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static SSys* s_pSys = new SSys();
    s_pSys->m_fDeltaFrameTime = 0.04f;
    const uint8_t mode = data[0] & 3;
    ++data;
    --size;
    if (mode == 1) {
        SScene* original = new SScene;
        original->DamageCounts();
        std::string saved = original->Save();
        delete original;
        size_t pairs = size / 3;
        for (size_t i = 0; i < pairs; ++i) {
            size_t at = (size_t(data[3 * i]) << 8 | data[3 * i + 1]) % saved.size();
            saved[at] = static_cast<char>(data[3 * i + 2]);
        }
        if (size % 3)
            saved.resize(saved.size() - data[size - 1] % saved.size());
        SScene fresh;
        fresh.Load(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
        fresh.RunLevelObjects();
        fresh.RunBodies();
        fresh.RunFloats();
        return 0;
    }
    SScene scene;
    switch (mode) {
    case 0:
        scene.Load(data, size);
        scene.RunLevelObjects();
        scene.RunBodies();
        scene.RunFloats();
        break;
    case 2:
        LightLists(scene, data, size);
        break;
    default:
        for (size_t i = 0; i + 4 <= size; i += 4) {
            uint32_t ref;
            std::memcpy(&ref, data + i, 4);
            if (ZBaseGeom* record = scene.m_pBuffer->GeomRefToBasePtr(ref))
                record->m_fRadius += 1.0f;
        }
        break;
    }
    return 0;
}
