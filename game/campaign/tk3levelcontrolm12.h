// ZTK3LevelControlM12 ("LevelControlM12"): the M12 mission's level control. A high-noon phase the
// scripts switch on and off (the event cameras rest while it lasts; it can be silenced), one
// scripted straight-line move of an object that ends by dropping it as a rigid body, a camera
// flash kept on the camera item, check-inside boxes told about thrown items, a bomb hint and the
// mission's music and disguise reactions.
#pragma once

#include "engine/animphys/rigidbody.h"
#include "engine/scene/zgeomref.h"
#include "game/campaign/tk3levelcontrol.h"

#include <cstdint>

class ZGEOM;

class ZTK3LevelControlM12 : public ZTK3LevelControl {
public:
    // The weapon type of remote bombs in item templates.
    static constexpr int kRemoteBombType = 8;
    // What a moved suitcase adds to the height of every later move.
    static constexpr float kSuitcaseHeight = 4.0f;
    // The drop's velocity record: the root matrix twice, the position and the position a
    // little behind on x, over the time that step took.
    static constexpr float kDropStep = 0.035f;

    // The rigid body's velocity record a move's drop hands over: the body reads the first four
    // fields, the time after them is the step they span.
    struct SDropVelocity {
        SRigidBodyVelocity m_Velocity;
        float m_fTime;
    };
    // The record for an object at rest at its root matrix and position.
    static SDropVelocity DropVelocity(const float* matrix, const float* position);

    // A restore during high noon rests the event cameras again and keeps the player's own switch
    // for its end; a restored move that is not made of numbers ends.
    void LoadObject(IInputSerializerStream& stream) override;
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    static const RTP::ZPropertyInfo Info;

    // No object move and both high-noon flags off, the base start, then the campaign's
    // single-scene run (when no game is in progress), the current level M12 and the camera and
    // flash the scene values "M12_Camera" and "M12_CameraFlash" name.
    void Init() override;
    // The relay geom's message id, the base stage, the sound's reflections and the flash on.
    void Init2() override;
    // The move, the flash, then the base.
    void FrameUpdate() override;
    int Command(unsigned short msg, void* data) override;
    void MusicInit() override;
    void CharacterKilled(unsigned long actor) override;
    void TeskerThrowItem(class ZItem* item) override;
    bool OnTeskerMayDisarmTarget(class ZTK3Actor* actor) override;
    void BombExploded(class ZItem* bomb) override;
    void DisguiseUsed(unsigned long ref) override;
    void OnTeskerPlaceItemToContainer(class ZItemContainer* container, class ZItem* item) override;

    void OnHighNoon();
    void AfterHighNoon();
    bool HighNoonActive() const { return m_bHighNoon; }
    bool HighNoonSilenced() const { return m_bHighNoon && m_bHighNoonSilenced; }
    // Whether the item's weapon template has the remote bombs' weapon type.
    static bool IsWeaponRemoteBomb(unsigned long item);
    // The info line "M12/Info/" "AlbinoDisarmBomb", with sound.
    static void DisplayBombHint();
    // Moves the object from one geom's position to another's over `duration` game seconds,
    // starting `delay` seconds from now; ignored while a move runs. An object named
    // "...suitcase..." (any case) raises this and every later move by 4.
    void MoveObject(unsigned long object, unsigned long from, unsigned long to, float duration, float delay);
    bool MoveObjectReady() const { return m_rMoveObject.m_rRef == 0; }
    void MoveObject_frameupdate();
    void FlashMove_frameupdate();
    // The "RelayMessage" event of the geom gets the low 16 bits of `message`.
    static void AddRelayMessageController(unsigned long ref, uint32_t message);
    // The box's "CheckInside" event tracks the item.
    static void SetTrackObject(unsigned long box, class ZItem* item);

    static ZMusicController::eLocationCallBack MusicCallBackLocation12(ZMusicController& music, unsigned location);
    static void MusicCallBackStopped12(ZMusicController& music, int id);
    static int MusicCallBackIdle12(ZMusicController& music);

    // Scene properties.
    ZGEOMREF m_rNoDisarmActor1;
    ZGEOMREF m_rNoDisarmActor2;
    ZGEOMREF m_rUncountedVictim;
    ZGEOMREF m_rRelayGeom;
    ZGEOMREF m_RelayMessageId;   // a number kept in a ref property: its low 16 bits are the id
    ZGEOMREF m_rThrownWeaponBox;
    ZGEOMREF m_rThrownItemBox1;
    ZGEOMREF m_rThrownItemBox2;
    // Saved.
    ZGEOMREF m_rMoveObject;   // 0 while no move runs
    float m_vMoveTarget[3] = {};
    float m_vMoveStart[3] = {};
    float m_fMoveDuration = 0.0f;
    float m_fMoveStartTime = 0.0f;   // game seconds
    float m_fMoveHeight = 0.0f;
    bool m_bHighNoon = false;
    bool m_bHighNoonSilenced = false;
    ZGEOM* m_pCamera = nullptr;
    ZGEOM* m_pCameraFlash = nullptr;
    // Run time: the event cameras' switch before high noon, given back after it.
    bool m_bEventCamerasBefore = true;
};
