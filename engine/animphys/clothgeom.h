// Cloth scene objects: ZCloth, a standard object whose mesh follows a particle simulation (flags,
// curtains, sheets), ZTie (a character's tie that views can hide) and ZPlant (a cloth with
// bending constraints for vegetation). A cloth simulates only while it is drawn, in one of the
// pre-settled instances its shared cloth data record holds, and writes the particles into the
// instance's mesh after each frame's steps.
#pragma once

#include "engine/animphys/clothsim.h"
#include "engine/foundation/reftab.h"
#include "engine/scene/zstdobj.h"

#include <cstddef>
#include <cstdint>

// One bending constraint of a plant's tension record (16 bytes).
struct PlantTensionConstraint {
    uint16_t a;
    uint16_t b;
    uint16_t c;
    uint16_t m_nUnused;
    float wa;
    float wb;
};
static_assert(sizeof(PlantTensionConstraint) == 16, "the record's 16-byte tension");

// Checks a plant's tension record of `size` bytes (u32 count, then the tensions): the count must
// fit in the record and every particle index be below `particles`. False with one log line.
bool PlantTensionRecordCheck(const uint8_t* data, size_t size, uint32_t particles,
                             const PlantTensionConstraint** tensions, uint32_t* count);
// The bending pass over `count` tensions of a plant with `particles` particles (positions three
// floats each, free flags one float each); tensions naming particles beyond them are skipped.
void PlantHandleTensions(float* positions, const float* free, uint32_t particles,
                         const PlantTensionConstraint* tensions, uint32_t count, float curvature);

class ZCloth : public ZSTDOBJ {
public:
    enum EActorCollision : uint32_t { eCollideNone = 0, eCollideHero = 1, eCollideAll = 2 };

    ZCloth(const char* name, ZBaseGeom* record);
    ~ZCloth() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void CorrectOwnerDrawMatrix(float* matrix, float* position, ZGEOM* owner, int flag) override;
    bool WantDrawBufferControl() override { return true; }
    void DrawUpdate() override;
    bool DrawBufferViewUpdate(void*, void*) override { return true; }
    bool DrawBufferViewUpdate(void*, void*, int) override { return true; }
    void ClassInit() override { Initialize(true); }
    int ClassCommand(unsigned short id, void* data) override;

    // The bending pass of plants, run in every constraint iteration.
    virtual void HandleTensions(float* /*positions*/) {}
    virtual void Initialize(bool flag);

    void SetAnchorBoxes(const REFTAB32& list);
    void SetCollisionPlanes(const REFTAB32& list);
    void SetClothConstraints(uint32_t prim);
    // Takes a cloth data record of `size` bytes (checked; false leaves the cloth static).
    bool SetClothRecord(uint8_t* data, size_t size);
    // Steps the cloth for this frame with its root matrix and position, then updates the mesh.
    void DrawIt(const float* matrix, const float* position);
    // True while a cut-sequence camera is active and the player character's body is staged by
    // the cut sequence (its cut-sequence state is set).
    bool CutSequenceGravity() const;
    // The absolute noise value at a point.
    static float PerlinNoise(const float* point);
    // Gives up the current instance: the geom takes its own prim back.
    void ReleaseInstance();

    bool HasInstance() const { return m_iInstance >= 0; }
    int CurrentInstance() const { return m_iInstance; }
    ZClothSimulation& Simulation() { return m_Sim; }
    uint32_t AnchorCount() const { return m_lAnchors; }
    uint32_t PlaneCount() const { return m_lPlanes; }

    // Properties.
    uint32_t m_lIterations = 1;
    uint32_t m_lInstanceCount = 1;
    uint32_t m_eActorCollision = eCollideNone;
    uint32_t m_eWindType = ZClothSimulation::eWindNo;
    float m_vWind[3] = {0.0f, 0.0f, 0.0f};
    float m_fElasticity = 0.0f;   // the stiffness is 1 − this, clamped to 0–1
    float m_fGravityScale = 1.0f;
    float m_fDamping = 0.0f;
    float m_vLastWorld[3] = {0.0f, 0.0f, 0.0f};

    static const RTP::ZPropertyInfo Info;

protected:
    bool m_bTie = false;

private:
    bool Acquire();
    void Sweep(float now, float previous);
    void UpdateMesh();
    void CollectObstacles(const float* matrix, const float* position, bool pc, float* ownCentre);
    void UpdatePlanes(const float* matrix, const float* position);
    void SyncSimulation();

    ZClothSimulation m_Sim;
    uint8_t* m_pRecord = nullptr;
    uint32_t m_lRecordPrim = 0;
    int m_iInstance = -1;
    uint32_t m_lOwnPrim = 0;
    uint32_t* m_pAnchors = nullptr;   // geom refs
    uint32_t m_lAnchors = 0;
    uint32_t* m_pPlanes = nullptr;    // geom refs
    uint32_t m_lPlanes = 0;
    uint32_t m_rHero = 0;
    uint32_t m_rHeroGroup = 0;
};

class ZTie : public ZCloth {
public:
    ZTie(const char* name, ZBaseGeom* record);

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool WantViewPrimHideUnhideRequest() override { return true; }
    bool WantViewPrimHide(int, bool) override { return m_bHidden; }
    bool WantViewPrimHideMirrors(int) override { return m_bHiddenInMirrors; }

    void HideTie(bool hide);
    void HideTieInMirror(bool hide);

    bool m_bHidden = false;
    bool m_bHiddenInMirrors = false;

    static const RTP::ZPropertyInfo Info;
};

class ZPlant : public ZCloth {
public:
    using ZCloth::ZCloth;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void ClassInit() override { Initialize(true); }
    int ClassCommand(unsigned short id, void* data) override;
    void HandleTensions(float* positions) override;

    // Takes the tension record of a prim (0: none); a record whose count or indices do not fit
    // leaves the plant without tensions.
    void SetTensionConstraints(uint32_t prim);

    float m_fCurvature = 0.0f;
    const PlantTensionConstraint* m_pTensions = nullptr;
    uint32_t m_lTensions = 0;

    static const RTP::ZPropertyInfo Info;
};
