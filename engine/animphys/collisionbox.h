// ZRawStrip, the raw strip records collision copies triangles into, and ZCollisionBox, the
// collision module's one lendable local copy of the static geometry around a mover.
#pragma once

#include <cstdint>

class ZBaseGeom;

// A raw strip record: a signed 32-bit count (bit 31 set: a triangle list counting triangles;
// clear: a strip counting vertices), the vertex offset of the record within its sub-strip, the
// sub-strip id (two words), the owning geom and the vertices (three floats each) from byte 24.
struct ZRawStrip {
    static constexpr uint32_t kListBit = 0x80000000u;
    static constexpr unsigned kVerticesAt = 24;

    int32_t m_iCount;
    uint32_t m_lPad;  // vertex offset within the sub-strip
    uint32_t m_lHeader[2];
    ZBaseGeom* m_pRecord;

    bool IsList() const { return (static_cast<uint32_t>(m_iCount) & kListBit) != 0; }
    bool IsStrips() const { return !IsList(); }
    uint32_t Number() const { return static_cast<uint32_t>(m_iCount) & ~kListBit; }
    // Vertices in the record: three per triangle of a list, the count of a strip.
    uint32_t Vertices() const { return IsList() ? 3 * Number() : Number(); }
    uint32_t NumVertices() const { return Vertices(); }
    uint32_t NumTriangles() const { return IsList() ? Number() : (Number() >= 2 ? Number() - 2 : 0); }
    // A strip advances one vertex per triangle.
    uint32_t FloatsPerTriangle() const { return IsList() ? 9 : 3; }
    const float* Verts() const { return reinterpret_cast<const float*>(reinterpret_cast<const char*>(this) + kVerticesAt); }
    float* Verts() { return reinterpret_cast<float*>(reinterpret_cast<char*>(this) + kVerticesAt); }
    const ZRawStrip* Next() const
    {
        return reinterpret_cast<const ZRawStrip*>(reinterpret_cast<const char*>(this) + kVerticesAt +
                                                  12 * static_cast<uint64_t>(Vertices()));
    }
};
static_assert(sizeof(ZRawStrip) == ZRawStrip::kVerticesAt, "vertices follow the 24-byte header");

struct SExtendedImpactInfo;

// One contact of a moving ellipsoid. Kinds: 1 edge A-B, 2 edge B-C, 4 edge C-A, 8 vertex A,
// 16 vertex B, 32 vertex C, 64 face; the points are the triangle's corners with the contact
// feature first.
struct ZActiveImpactPrim {
    uint32_t m_lKind;
    uint32_t m_lTriangle;
    float m_Points[9];
    float m_vNormal[3];
    ZBaseGeom* m_pGeom;
    uint32_t m_lStripId[2];
    uint8_t m_bRelease;
    uint8_t m_bSteep;
};

// The contact record of a moving ellipsoid, kept by its user from one update to the next.
struct ZSphereImpact {
    static constexpr unsigned kSlots = 3;
    uint32_t m_nContacts = 0;
    ZActiveImpactPrim m_aContacts[kSlots] = {};
    uint32_t m_lMaterial = 0;
    uint8_t m_bKeepContacts = 0;  // bit 0: contacts carry over to the next sweep
    uint8_t m_bGround = 0;
};

// The deepest push found in one pass.
struct SPushWork {
    float m_fDistance = 0.0f;
    float m_vDirection[3] = {};
};

class ZCollisionBox {
public:
    static constexpr float kEpsilon = 1.0f / 8192.0f;
    static constexpr int kMaxPushPasses = 10;

    void Lock()
    {
        m_bLocked = true;
        m_bPushBoxSet = false;
    }
    void Unlock() { m_bLocked = false; }
    bool IsLocked() const { return m_bLocked; }
    void SetMemBuffer(char* buffer, unsigned size)
    {
        m_pBuffer = buffer;
        m_lBufferSize = size;
    }
    void SetStripCount(int count) { m_iStrips = count; }
    int GetStripCount() const { return m_iStrips; }
    char* GetBuffer() const { return m_pBuffer; }

    void SetBox(const float* matrix, const float* position, const float* halfSize);
    // World values, kept in the box's frame.
    void SetPushBox(const float* matrix, const float* position, const float* halfSize);
    // Fills the buffer with the mesh triangles in the box (static and dynamic geoms, tree type
    // 0); false when the buffer ran short.
    bool GetStrips(unsigned mask);

    void GetLocalPoint(float* point) const;
    void GetLocalPoint(float* out, const float* point) const;
    void GetLocalVect(float* v) const;
    void GetLocalVect(float* out, const float* v) const;
    void GetRootPoint(float* point) const;
    void GetRootPoint(float* out, const float* point) const;
    void GetRootVect(float* v) const;
    void GetRootVect(float* out, const float* v) const;

    void OverrideFrameTime(int32_t stamp, float delta)
    {
        m_lOverrideStamp = stamp;
        m_fOverrideDelta = delta;
    }
    float DeltaTime() const;

    // Whether an ellipsoid (axes matrix, centre, radii) or a box taken as one touches a triangle
    // of the buffer. Zero radii touch nothing.
    int CheckSphereCollision(const float* matrix, const float* position, const float* radii) const;
    int CheckBoxCollision(const float* matrix, const float* position, const float* halfSize) const;
    int CheckSphereCollisionLocal(const float* matrix, const float* position, const float* radii) const;
    // Nearest triangle of the buffer hit by a world segment; the point in world space.
    int CalcLineCollision(SExtendedImpactInfo& hit, const float* start, const float* delta, bool twoSided) const;
    int CalcLineCollisionLocal(SExtendedImpactInfo& hit, const float* start, const float* delta,
                               bool twoSided) const;
    // Pushes an ellipsoid out of the push box sideways (x or z, never y); 1 when pushed.
    int PushSphereOut(float* position, const float* radii) const;
    int PushLocalSphereOut(float* position, const float* radii) const;
    // The sweep of an ellipsoid from start towards target (world); target and velocity are
    // replaced by the result. Returns the ground flag.
    int MovingSphereCollision(ZSphereImpact& contacts, const float* start, float* target, const float* radii,
                              float* velocity);
    static ZBaseGeom* GetDynamicContactGeom(const ZSphereImpact& contacts, ZBaseGeom* geom);

    // The steps of the sweep, in the box frame; "scaled" values are divided by the radii.
    static void CalcOutFromImpact(float* v, const ZSphereImpact& contacts, int i);
    static void CalcOutFromImpact(float* v, const ZSphereImpact& contacts, int i, int j);
    static bool CheckSpeedAllowed(const float* v, const ZSphereImpact& contacts, int i);
    static void CalcAllowedOutSpeed(float* v, ZSphereImpact& contacts, int i, int j);
    static void CalcSpeedAndActiveImpacts(float* v, ZSphereImpact& contacts, const float* centre, const float* radii);
    static void CleanupActiveImpacts(ZSphereImpact& contacts, const float* centre, const float* radii);
    static void AddActiveImpact(ZSphereImpact& contacts, uint32_t kind, uint32_t triangle, const float* a,
                                const float* b, const float* c, const ZRawStrip& strip);
    static void CalcImpactNormal(ZActiveImpactPrim& contact, const float* centre, const float* radii);
    // Unit sphere of radius r at c against triangle a, b, c; the contact kind (0 none), the
    // direction towards the feature and the depth.
    static uint32_t CollideSphereAndTriangle(const float* centre, float radius, const float* a, const float* b,
                                             const float* c, float* direction, float* depth);
    // Distance from the point to segment a-b and its nearest point; where: -1 start, 0 inside, 1 end.
    static float DistPointLineVar2(const float* point, const float* a, const float* b, float* nearest, int* where);
    // Cramer's rule for x·c0 + y·c1 + z·c2 = rhs (columns c0, c1, c2 back to back).
    static bool Solve3x3System(const float* columns, const float* rhs, float* out);
    static void RandomUnitVector(float* out);

    int PushSphereOutOfStrips(float* position, const float* radii, ZSphereImpact& contacts, SPushWork& work) const;
    int PushSphereOutOfMesh(float* position, const float* radii, ZSphereImpact& contacts, SPushWork& work) const;
    static uint32_t PushSphereOutOfTriangle(const float* scaledCentre, float threshold, const float* a, const float* b,
                                            const float* c, ZSphereImpact& contacts, SPushWork& work,
                                            const ZRawStrip& strip);

private:
    int m_iStrips = 0;
    char* m_pBuffer = nullptr;
    unsigned m_lBufferSize = 0;
    float m_Matrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vPosition[3] = {};
    float m_vHalf[3] = {};
    int32_t m_lOverrideStamp = 0;
    float m_fOverrideDelta = 0.0f;
    float m_PushMatrix[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    float m_vPushPosition[3] = {};
    float m_vPushHalf[3] = {};
    bool m_bPushBoxSet = false;
    bool m_bLocked = false;
};
