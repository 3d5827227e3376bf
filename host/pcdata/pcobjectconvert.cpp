// Mesh objects to console strip records: strips cut into batches of at most 62 vertices,
// quantised position and texture packets, colours, skin blocks, tangents and frame tables.
#include "host/pcdata/pcobjectconvert.h"

#include "host/pcdata/pcdrawsetup.h"
#include "host/pcdata/pcmaterials.h"
#include "host/pcdata/pcprimfile.h"
#include "host/pcdata/pcprimsreport.h"
#include "host/pcdata/pcstrips.h"
#include "host/pcdata/primbuilder.h"

#include <cmath>
#include <cstring>

namespace {

// Converts one mesh object at a time. ConvertObject turns the triangles into sorted strips,
// ObjPackBatches divides them into batches, ObjPositionScale picks one quantisation step for the
// whole object, and ObjRecord then encodes runs of batches into streams, hands these to the
// builder as blocks and pushes a staging record that names them by handle. SObjectWork carries the
// shared state: strips, vertices, segments and batches last for the object, while the stream
// buffers are emptied for each record. Handle 0 means an absent block or a failed add. Water
// objects and those with 16-byte vertices branch off before any of this.
constexpr uint32_t kBatchVertices = 62;
constexpr uint32_t kBatchSegments = 16;
// The batch count of a record is stored in the single byte r[67], so this must not exceed 255.
constexpr uint32_t kRecordBatches = 127;
// Bytes, compared with ObjSkinEstimate. A full segment of 62 vertices with three or more weights
// comes to 512 and exceeds it alone, so the limit only decides whether a segment may join a batch
// that already has one.
constexpr uint32_t kSkinBudget = 352;

// Ranges are kept as indices, not pointers, because the lists they refer to are still growing
// while batches are recorded.
struct SObjBatch {
    uint32_t m_lFirst;          // into the batch vertex list
    uint32_t m_lCount;
    uint32_t m_lFirstSegment;   // into the segment length list
    uint32_t m_lSegments;
};

// Working lists of one object, freed together.
struct SObjectWork {
    SStrips m_Strips;
    TArray<uint32_t> m_Vertices;    // batch vertex indices, batch after batch
    TArray<uint8_t> m_Segments;     // segment lengths
    TArray<SObjBatch> m_Batches;
    TArray<float> m_Planes;         // nx, ny, nz, w per plane
    SBytes m_aFrames[256];          // position packets per frame (frame 0 is stream 1)
    SBytes m_Texture, m_Colors, m_Skin, m_Tangents, m_Binormals, m_Descriptors;

    // The object comes from calloc and goes back through std::free, so no destructor runs and the
    // lists must be released here first.
    void Free()
    {
        m_Strips.Free();
        m_Vertices.Free();
        m_Segments.Free();
        m_Batches.Free();
        m_Planes.Free();
        for (SBytes& b : m_aFrames)
            b.Free();
        m_Texture.Free();
        m_Colors.Free();
        m_Skin.Free();
        m_Tangents.Free();
        m_Binormals.Free();
        m_Descriptors.Free();
    }
    // Only lengths are reset, so the next record reuses the buffers. The strips, vertices,
    // segments and batches stay because later records still read them. The argument must be the
    // object's frame count, or old packets would remain in the higher frames.
    void ClearRecord(uint32_t frames)
    {
        for (uint32_t f = 0; f < frames; ++f)
            m_aFrames[f].m_lLength = 0;
        m_Texture.m_lLength = m_Colors.m_lLength = m_Skin.m_lLength = 0;
        m_Tangents.m_lLength = m_Binormals.m_lLength = m_Descriptors.m_lLength = 0;
    }
};

// The three put functions write in the host's byte order; memcpy lets p have any alignment.
void ObjPut32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}

void ObjPut16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}

void ObjPutF(uint8_t* p, float v)
{
    std::memcpy(p, &v, 4);
}

// Counts one more reference to a block already in the builder. Bit 31 is masked off because a
// record may carry it as a flag on the handle; handle 0 and handles beyond the table are ignored.
void ObjAddUser(SBuilder* builder, uint32_t handle)
{
    handle &= 0x7fffffffu;
    if (handle >= 1 && handle < builder->m_Entries.m_lCount)
        ++builder->m_Entries[handle].m_lUsers;
}

// Scales to -63 .. 63 by truncation, not rounding: 0.99 gives 62.37 and so 62, while only 1.0 and
// above reach 63. NaN is caught first because converting it to an integer is undefined.
int32_t ObjNormalByte(float v, bool hasNormals)
{
    if (!hasNormals || std::isnan(v))
        return 0;
    float t = std::trunc(v * 63.0f);
    return int32_t(t < -63 ? -63 : t > 63 ? 63 : t);
}

// Unlike ObjNormalByte this rounds: 0.5 gives 63.5 and so 64. The limit of -127 keeps the range
// symmetric, and -128 never appears.
int8_t ObjTangentByte(float v)
{
    if (std::isnan(v))
        return 0;
    const int32_t r = PcRoundAway(double(v) * 127.0);
    return int8_t(r < -127 ? -127 : r > 127 ? 127 : r);
}

// Vertices lie frame after frame, so with 100 vertices a frame, index 5 of frame 2 is element 205.
// There is no bounds check here; ConvertObject compares the total with the frame count beforehand.
const SVertex& ObjVertex(const SObject& o, uint32_t frame, uint32_t index)
{
    return o.m_Vertices[frame * o.m_lVertexCount + index];
}

// Predicts what ObjSkinBlock will write for weight counts up to four: 2, 4 or 8 bytes a vertex,
// plus header, two end bytes and padding, in multiples of 16. Three one-weight vertices give 6 +
// 24 = 30, cut to 16; the block itself has 12 bytes with its first padding, then an end byte,
// padded to 16. A change to either layout must be made in both functions.
uint32_t ObjSkinEstimate(const uint32_t counts[3])
{
    return (2 * counts[0] + 4 * counts[1] + 8 * counts[2] + 24) & ~15u;
}

// Selects the counter for ObjSkinEstimate. Three and four weights share a class because either
// takes eight bytes in the skin block; a vertex without weights counts as having one.
uint32_t ObjWeightClass(const SVertex& v)
{
    return v.m_uWeightCount <= 1 ? 0 : v.m_uWeightCount == 2 ? 1 : 2;
}

// Cuts the sorted strips into segments and packs the segments into batches.
bool ObjPackBatches(const SObject& o, bool skinned, SObjectWork* w)
{
    // Packing is greedy in strip order: one batch is open, and a segment either joins it or closes
    // it and starts the next. Closed batches are not revisited, so vertices and segments of a
    // batch stay contiguous in their lists.
    SObjBatch open = {};
    uint32_t classes[3] = {};
    // Closing an empty batch succeeds and stores nothing, which lets the final call serve an
    // object without strips. The new batch starts at the current ends of both lists, so this has
    // to run before the next segment's vertices are pushed.
    auto close = [&]() {
        if (open.m_lSegments == 0)
            return true;
        const bool ok = w->m_Batches.Push(open);
        open = SObjBatch{w->m_Vertices.m_lCount, 0, w->m_Segments.m_lCount, 0};
        classes[0] = classes[1] = classes[2] = 0;
        return ok;
    };
    uint32_t position = 0;
    for (uint32_t s = 0; s < w->m_Strips.m_Lengths.m_lCount; ++s) {
        const uint32_t n = w->m_Strips.m_Lengths[s];
        const uint32_t* strip = &w->m_Strips.m_Indices[position];
        position += n;
        // Segments hold up to 62 vertices but advance by 60, so neighbours share two vertices and
        // no triangle is lost at the cut. A strip of 100 becomes 62 and 40 vertices, that is 60 +
        // 38 = 98 triangles, as before. The even step also keeps the alternating winding in phase.
        for (uint32_t start = 0;; start += 60) {
            const uint32_t remaining = n - start;
            const uint32_t length = remaining < kBatchVertices ? remaining : kBatchVertices;
            // Trial counts of the open batch with this segment included; they replace the real
            // ones only after the segment has been placed.
            uint32_t added[3] = {classes[0], classes[1], classes[2]};
            if (skinned) {
                for (uint32_t k = 0; k < length; ++k)
                    ++added[ObjWeightClass(ObjVertex(o, 0, strip[start + k]))];
            }
            // The limits are tested only when the batch already has a segment. A segment that
            // exceeds the skin budget alone therefore still gets a batch of its own.
            if (open.m_lSegments > 0 &&
                (open.m_lCount + length > kBatchVertices || open.m_lSegments >= kBatchSegments ||
                 (skinned && ObjSkinEstimate(added) > kSkinBudget))) {
                if (!close())
                    return false;
                if (skinned) {
                    // The trial counts still include the batch just closed, so they are taken
                    // again for this segment alone.
                    added[0] = added[1] = added[2] = 0;
                    for (uint32_t k = 0; k < length; ++k)
                        ++added[ObjWeightClass(ObjVertex(o, 0, strip[start + k]))];
                }
            }
            for (uint32_t k = 0; k < length; ++k) {
                if (!w->m_Vertices.Push(strip[start + k]))
                    return false;
            }
            if (!w->m_Segments.Push(uint8_t(length)))
                return false;
            open.m_lCount += length;
            ++open.m_lSegments;
            for (int k = 0; k < 3; ++k)
                classes[k] = added[k];
            // The rest after a cut has at least three vertices: 63 splits into 62 and 3, so the
            // last piece still holds a triangle.
            if (remaining <= kBatchVertices)
                break;
        }
    }
    return close();
}

// Finds one step size for all batches and frames. The value e gathers the coarsest demand in units
// of 1/64 and is then raised to a power of two. One step for the whole object keeps vertices
// repeated in different batches on identical quantised positions, which avoids cracks between
// them.
double ObjPositionScale(const SObject& o, const SObjectWork& w)
{
    double e = 1.0;
    for (uint32_t b = 0; b < w.m_Batches.m_lCount; ++b) {
        const SObjBatch& batch = w.m_Batches[b];
        for (uint32_t f = 0; f < o.m_lFrames; ++f) {
            for (uint32_t k = 0; k < batch.m_lCount; ++k) {
                const SVertex& v = ObjVertex(o, f, w.m_Vertices[batch.m_lFirst + k]);
                for (int c = 0; c < 3; ++c) {
                    const double x = v.m_vPosition[c];
                    // Keeps the quantised coordinate within 2^29 steps: at the finest step of
                    // 1/64, 8388608 units are exactly that many.
                    e = std::fmax(e, std::fabs(x) / 8388608.0);
                    // Differences run in batch order, across segment borders too. The first vertex
                    // has no predecessor because each batch is packed as a unit.
                    if (k > 0) {
                        const SVertex& p = ObjVertex(o, f, w.m_Vertices[batch.m_lFirst + k - 1]);
                        // Keeps the difference of neighbours within signed 16 bits, the added 2
                        // leaving room for rounding. Neighbours 1000 apart give 64002 / 32767,
                        // about 1.953; the step becomes 1/32 and the difference 32000.
                        e = std::fmax(e, (std::fabs(x - double(p.m_vPosition[c])) * 64.0 + 2.0) / 32767.0);
                    }
                }
            }
        }
    }
    double s = 1.0 / 64.0;
    while (s < e / 64.0)
        s *= 2.0;
    return s;
}

// The planes that keep the centroid on their non-positive side.
void ObjInsideBoundPlanes(const SObject& o, TArray<float>* planes)
{
    // Only the first frame supplies the centroid and the planes, since the indices stay below the
    // vertex count of one frame.
    const uint32_t count = o.m_lVertexCount;
    double centroid[3] = {};
    for (uint32_t i = 0; i < count; ++i) {
        for (int c = 0; c < 3; ++c)
            centroid[c] += o.m_Vertices[i].m_vPosition[c];
    }
    // The divisor is held at 1 for an object without vertices, which would otherwise divide by
    // zero.
    for (double& c : centroid)
        c /= count < 2 ? 1.0 : double(count);
    for (uint32_t t = 0; t + 3 <= o.m_Triangles.m_lCount; t += 3) {
        const float* p0 = o.m_Vertices[o.m_Triangles[t]].m_vPosition;
        const float* p1 = o.m_Vertices[o.m_Triangles[t + 1]].m_vPosition;
        const float* p2 = o.m_Vertices[o.m_Triangles[t + 2]].m_vPosition;
        const double a[3] = {double(p1[0]) - p0[0], double(p1[1]) - p0[1], double(p1[2]) - p0[2]};
        const double b[3] = {double(p2[0]) - p0[0], double(p2[1]) - p0[1], double(p2[2]) - p0[2]};
        double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Written as a negated comparison so that NaN is skipped along with triangles too thin to
        // give a direction.
        if (!(length >= 1e-6))
            continue;
        for (double& c : n)
            c /= length;
        const double d = n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2];
        float plane[4];
        // When the centroid lies on the positive side, normal and distance are both negated, which
        // keeps the same plane. For normal (0, 0, 1) through z = 2 and a centroid at z = 5, the
        // stored plane is (0, 0, -1, 2), and the centroid evaluates to -3.
        const bool inside = n[0] * centroid[0] + n[1] * centroid[1] + n[2] * centroid[2] <= d;
        for (int c = 0; c < 3; ++c)
            plane[c] = float(inside ? n[c] : -n[c]);
        plane[3] = float(inside ? -d : d);
        bool known = false;
        // Planes are compared after orientation, so coplanar triangles merge whatever their
        // winding. The first one found is kept, and the tolerance is wider for the distance than
        // for the normal.
        for (uint32_t q = 0; q + 4 <= planes->m_lCount && !known; q += 4) {
            const float* k = &(*planes)[q];
            known = std::fabs(k[0] - plane[0]) < 0.001f && std::fabs(k[1] - plane[1]) < 0.001f &&
                    std::fabs(k[2] - plane[2]) < 0.001f && std::fabs(k[3] - plane[3]) < 0.05f;
        }
        if (!known) {
            for (float c : plane)
                planes->Push(c);
        }
    }
}

// Tells whether texture coordinates with t fraction bits keep neighbouring differences within
// signed 16 bits in the given batches. A difference of 40 fails at t = 10 with 40960 and passes at
// t = 9 with 20480.
bool ObjTextureShiftFits(const SObject& o, const SObjectWork& w, uint32_t first, uint32_t last, int t)
{
    const double scale = std::ldexp(1.0, t);
    for (uint32_t b = first; b < last; ++b) {
        const SObjBatch& batch = w.m_Batches[b];
        for (uint32_t f = 0; f < o.m_lFrames; ++f) {
            int64_t previous[2] = {};
            for (uint32_t k = 0; k < batch.m_lCount; ++k) {
                const SVertex& v = ObjVertex(o, f, w.m_Vertices[batch.m_lFirst + k]);
                for (int c = 0; c < 2; ++c) {
                    const double r = std::round(double(v.m_vTexture[c]) * scale);
                    // The negated form rejects NaN as well, and it must come before the conversion
                    // to an integer.
                    if (!(std::fabs(r) <= 1073741824.0))
                        return false;
                    const int64_t q = int64_t(r);
                    if (k > 0 && (q - previous[c] < -32768 || q - previous[c] > 32767))
                        return false;
                    previous[c] = q;
                }
            }
        }
    }
    return true;
}

// The skin block of one batch appended to the skin-weight buffer.
bool ObjSkinBlock(const SObject& o, const SObjectWork& w, const SObjBatch& batch, uint32_t* offset, uint32_t* size)
{
    // A block is a four-byte header, a pair for each vertex of at most one weight, an end byte and
    // padding, then the entries of two, three and four weights in that order, another end byte and
    // padding. The header is written empty because its counts are known only after the first pass.
    SBytes& out = const_cast<SObjectWork&>(w).m_Skin;
    const uint32_t start = out.m_lLength;
    uint8_t header[4] = {};
    bool ok = out.Put(header, 4);
    uint8_t counts[3] = {};
    for (uint32_t k = 0; k < batch.m_lCount; ++k) {
        const SVertex& v = ObjVertex(o, 0, w.m_Vertices[batch.m_lFirst + k]);
        if (v.m_uWeightCount <= 1) {
            // Vertex positions are doubled and stay at 122 or below in a batch of 62, so they
            // cannot be mistaken for the end byte 255. The bone index times four fits a byte up to
            // index 63.
            const uint8_t pair[2] = {uint8_t(2 * k), uint8_t(4 * v.m_aBones[0])};
            ok = ok && out.Put(pair, 2);
        } else {
            ++counts[v.m_uWeightCount == 2 ? 0 : v.m_uWeightCount == 3 ? 1 : 2];
        }
    }
    static const uint8_t zeros[16] = {};
    const uint8_t end = 255;
    ok = ok && out.Put(&end, 1);
    if (ok && (out.m_lLength - start) % 4)
        ok = out.Put(zeros, 4 - (out.m_lLength - start) % 4);
    if (!ok)
        return false;
    const uint32_t l = out.m_lLength - start;
    // Counted in four-byte words, which is why the first part is padded before this. Three
    // one-weight vertices make 4 + 6 + 1 = 11 bytes, padded to 12, and store 12 / 4 + 2 = 5.
    out.m_pData[start] = uint8_t(l / 4 + 2);
    out.m_pData[start + 1] = counts[0];
    out.m_pData[start + 2] = counts[1];
    out.m_pData[start + 3] = counts[2];
    // One pass for each weight count groups entries of equal layout in the same order as the
    // header counts, so a reader can walk them by count alone.
    for (uint32_t weights = 2; weights <= 4 && ok; ++weights) {
        for (uint32_t k = 0; k < batch.m_lCount && ok; ++k) {
            const SVertex& v = ObjVertex(o, 0, w.m_Vertices[batch.m_lFirst + k]);
            if (v.m_uWeightCount != weights)
                continue;
            const uint8_t p = uint8_t(2 * k);
            const uint8_t* q = v.m_aBones;
            const uint8_t* wt = v.m_aWeights;
            // In all three layouts the last weight of the vertex is left out: two weights store
            // one, three store two, four store three.
            if (weights == 2) {
                const uint8_t e[4] = {p, uint8_t(4 * q[0]), wt[0], uint8_t(4 * q[1])};
                ok = out.Put(e, 4);
            } else if (weights == 3) {
                const uint8_t e[8] = {p, wt[0], wt[1], uint8_t(4 * q[0]), uint8_t(4 * q[1]), uint8_t(4 * q[2]), 0, 0};
                ok = out.Put(e, 8);
            } else {
                const uint8_t e[8] = {p,         wt[0], wt[1], wt[2], uint8_t(4 * q[0]), uint8_t(4 * q[1]),
                                      uint8_t(4 * q[2]), uint8_t(4 * q[3])};
                ok = out.Put(e, 8);
            }
        }
    }
    ok = ok && out.Put(&end, 1);
    // Padding goes by the whole buffer, not by the block, so the next block's offset is again a
    // multiple of 16.
    if (ok && out.m_lLength % 16)
        ok = out.Put(zeros, 16 - out.m_lLength % 16);
    *offset = start;
    *size = out.m_lLength - start;
    return ok;
}

// What all records of one object have in common. A handle of 0 for planes or palette means there
// is none.
struct SRecordSetup {
    const SObject* m_pObject;
    const SDrawSetup* m_pSetup;
    double m_dScale;
    bool m_bSkinned;
    bool m_bNoTexture;                  // mode word bit 23
    uint32_t m_lPlanes;
    uint32_t m_lPalette;
};

// One record from batches first .. last - 1.
bool ObjRecord(SBuilder* builder, SObjectWork& w, const SRecordSetup& rs, uint32_t first, uint32_t last,
               uint32_t objectIndex, bool firstRecord, TArray<SSubPrim>* staging, SPcPrimsReport* report)
{
    const SObject& o = *rs.m_pObject;
    const SDrawSetup& setup = *rs.m_pSetup;
    const bool skinned = rs.m_bSkinned;
    const uint32_t frames = o.m_lFrames;
    // The buffers still hold the previous record's streams, and descriptor and skin offsets count
    // from the start of the record.
    w.ClearRecord(frames);

    // Tangent output is limited to unskinned objects of a single frame with a 40-byte vertex
    // stride; others fall back to the plain record even when the setup asks for it.
    const bool dot3 = setup.m_bDot3 && !skinned && frames == 1 && o.m_lStride == 40;
    const bool dot3Features = setup.m_bDot3Extension && (setup.m_Extension.m_lFeatures & 0x5u) != 0;
    const bool glass = setup.m_bExtension && setup.m_Extension.m_uKind == kPmfxKindGlass;
    // Raw colours are used only for an untextured object whose record will get no material
    // extension. The tests below match the conditions under which the extension is copied near the
    // end, so the two must change together.
    bool raw = (o.m_lMode & (1u << 23)) == 0 && setup.m_uTexture == 0 && !dot3;
    if (raw)
        raw = skinned ? !(dot3Features || glass) : !setup.m_bExtension;

    SSubPrim sp;
    // Record bytes that are not written later stay zero.
    std::memset(&sp, 0, sizeof sp);
    sp.m_lObject = objectIndex;
    // The inverted box makes the first vertex set both ends.
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    bool anyColor = false;
    for (uint32_t b = first; b < last; ++b) {
        const SObjBatch& batch = w.m_Batches[b];
        for (uint32_t k = 0; k < batch.m_lCount; ++k) {
            const uint32_t index = w.m_Vertices[batch.m_lFirst + k];
            for (uint32_t f = 0; f < frames; ++f) {
                const float* p = ObjVertex(o, f, index).m_vPosition;
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::fmin(lo[c], p[c]);
                    hi[c] = std::fmax(hi[c], p[c]);
                }
            }
            const uint8_t* color = ObjVertex(o, 0, index).m_aColor;
            // A colour of 128 in all four channels is taken as neutral. If each vertex has it, no
            // colour stream is written unless raw colours are in use.
            anyColor = anyColor || color[0] != 128 || color[1] != 128 || color[2] != 128 || color[3] != 128;
        }
    }
    if (last > first) {
        sp.m_bBoxValid = 1;
        std::memcpy(sp.m_vMin, lo, sizeof lo);
        std::memcpy(sp.m_vMax, hi, sizeof hi);
    }
    // Looks for the finest texture step that fits all batches of this record, from 10 fraction
    // bits downwards. Zero bits are accepted without a test, so the search always ends.
    int shift = 10;
    if (!rs.m_bNoTexture) {
        while (shift > 0 && !ObjTextureShiftFits(o, w, first, last, shift))
            --shift;
    }
    const bool colors = !rs.m_bNoTexture && (raw || anyColor);
    const double textureScale = std::ldexp(1.0, shift);

    // Room for the largest batch. The loop below leaves through ok or break, not by return, so
    // that the one free after it is reached.
    int32_t (*elements)[4] = static_cast<int32_t(*)[4]>(std::malloc(sizeof(int32_t[4]) * kBatchVertices));
    if (!elements)
        return false;
    bool ok = true;
    uint32_t strips = 0, vertices = 0;
    for (uint32_t b = first; b < last && ok; ++b) {
        const SObjBatch& batch = w.m_Batches[b];
        // Centre and radius over all frames.
        float blo[3] = {INFINITY, INFINITY, INFINITY}, bhi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (uint32_t k = 0; k < batch.m_lCount; ++k) {
            for (uint32_t f = 0; f < frames; ++f) {
                const float* p = ObjVertex(o, f, w.m_Vertices[batch.m_lFirst + k]).m_vPosition;
                for (int c = 0; c < 3; ++c) {
                    blo[c] = std::fmin(blo[c], p[c]);
                    bhi[c] = std::fmax(bhi[c], p[c]);
                }
            }
        }
        float centre[3];
        for (int c = 0; c < 3; ++c)
            centre[c] = (blo[c] + bhi[c]) * 0.5f;
        // Measured from the centre as rounded to float, since that is the centre the descriptor
        // stores.
        double radius = 0;
        for (uint32_t k = 0; k < batch.m_lCount; ++k) {
            for (uint32_t f = 0; f < frames; ++f) {
                const float* p = ObjVertex(o, f, w.m_Vertices[batch.m_lFirst + k]).m_vPosition;
                const double dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
                radius = std::fmax(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
            }
        }
        const uint32_t stripList = builder->StripList(&w.m_Segments[batch.m_lFirstSegment], batch.m_lSegments);
        if (!stripList || builder->m_bFailed) {
            ok = false;
            break;
        }
        if (report)
            ++report->m_lStripLists;

        // Sizes in units of 16 bytes. The descriptor has a single position size for all frames,
        // the one of the last frame packed.
        uint32_t positionUnits = 0, textureUnits = 0;
        for (uint32_t f = 0; f < frames && ok; ++f) {
            for (uint32_t k = 0; k < batch.m_lCount; ++k) {
                const SVertex& v = ObjVertex(o, f, w.m_Vertices[batch.m_lFirst + k]);
                for (int c = 0; c < 3; ++c)
                    elements[k][c] = PcRoundAway(double(v.m_vPosition[c]) / rs.m_dScale);
                // The normal is split: z travels as the fourth position element, x and y with the
                // texture coordinates, so a record without a texture stream carries only z.
                elements[k][3] = ObjNormalByte(v.m_vNormal[2], o.m_bHasNormals);
            }
            const uint32_t before = w.m_aFrames[f].m_lLength;
            ok = PutPacket(&w.m_aFrames[f], elements, batch.m_lCount, skinned ? 93 : batch.m_lCount + 3, 0x05000002u,
                           false);
            positionUnits = (w.m_aFrames[f].m_lLength - before) / 16;
        }
        // Coordinates come from the first frame alone; the other frames have only position
        // packets.
        if (ok && !rs.m_bNoTexture) {
            for (uint32_t k = 0; k < batch.m_lCount; ++k) {
                const SVertex& v = ObjVertex(o, 0, w.m_Vertices[batch.m_lFirst + k]);
                elements[k][0] = PcRoundAway(double(v.m_vTexture[0]) * textureScale);
                elements[k][1] = PcRoundAway(double(v.m_vTexture[1]) * textureScale);
                elements[k][2] = ObjNormalByte(v.m_vNormal[0], o.m_bHasNormals);
                elements[k][3] = ObjNormalByte(v.m_vNormal[1], o.m_bHasNormals);
            }
            const uint32_t before = w.m_Texture.m_lLength;
            ok = PutPacket(&w.m_Texture, elements, batch.m_lCount, skinned ? 94 : batch.m_lCount + 4, 0, true);
            textureUnits = (w.m_Texture.m_lLength - before) / 16;
        }
        for (uint32_t k = 0; k < batch.m_lCount && ok; ++k) {
            const SVertex& v = ObjVertex(o, 0, w.m_Vertices[batch.m_lFirst + k]);
            if (colors) {
                // Alpha is taken from m_aColor even when the other three channels are raw.
                const uint8_t c[4] = {raw ? v.m_aRawColor[0] : v.m_aColor[0], raw ? v.m_aRawColor[1] : v.m_aColor[1],
                                      raw ? v.m_aRawColor[2] : v.m_aColor[2], v.m_aColor[3]};
                ok = w.m_Colors.Put(c, 4);
            }
            if (ok && dot3) {
                const int8_t t[4] = {ObjTangentByte(v.m_vTangent[0]), ObjTangentByte(v.m_vTangent[1]),
                                     ObjTangentByte(v.m_vTangent[2]), 0};
                const int8_t n[4] = {ObjTangentByte(v.m_vBinormal[0]), ObjTangentByte(v.m_vBinormal[1]),
                                     ObjTangentByte(v.m_vBinormal[2]), 0};
                ok = w.m_Tangents.Put(t, 4) && w.m_Binormals.Put(n, 4);
            }
        }
        uint32_t skinOffset = 0, skinSize = 0;
        if (ok && skinned)
            ok = ObjSkinBlock(o, w, batch, &skinOffset, &skinSize);
        // The last eight bytes, skin offset and size, are written out only for skinned records;
        // others end after the radius at 28 bytes.
        uint8_t d[36] = {};
        d[0] = uint8_t(positionUnits);
        d[1] = uint8_t(textureUnits);
        d[2] = uint8_t(batch.m_lSegments);
        d[3] = uint8_t(batch.m_lCount);
        ObjPut32(d + 4, stripList);
        ObjPutF(d + 8, float(rs.m_dScale));
        for (int c = 0; c < 3; ++c)
            ObjPutF(d + 12 + 4 * c, centre[c]);
        ObjPutF(d + 24, float(radius));
        ObjPut32(d + 28, skinOffset);
        ObjPut32(d + 32, skinSize);
        ok = ok && w.m_Descriptors.Put(d, skinned ? 36 : 28);
        strips += batch.m_lSegments;
        vertices += batch.m_lCount;
        if (report) {
            ++report->m_lSubPrims;
            report->m_lSubPrimVertices += batch.m_lCount;
            // A segment of n vertices holds n - 2 triangles, and the two shared vertices at each
            // cut keep the sum equal to that of the uncut strips.
            for (uint32_t g = 0; g < batch.m_lSegments; ++g)
                report->m_lStripTriangles += w.m_Segments[batch.m_lFirstSegment + g] - 2u;
        }
    }
    std::free(elements);
    if (!ok)
        return false;

    // The record's blocks.
    const uint32_t stream1 = builder->Add(w.m_aFrames[0].m_pData, w.m_aFrames[0].m_lLength);
    const uint32_t descriptors = stream1 ? builder->Add(w.m_Descriptors.m_pData, w.m_Descriptors.m_lLength) : 0;
    if (!descriptors)
        return false;
    uint32_t stream2 = 0, colorHandle = 0, skin = 0, tangents = 0, frameTable = 0;
    if (!rs.m_bNoTexture && !(stream2 = builder->Add(w.m_Texture.m_pData, w.m_Texture.m_lLength)))
        return false;
    if (colors) {
        if (!(colorHandle = builder->Add(w.m_Colors.m_pData, w.m_Colors.m_lLength)))
            return false;
        if (report)
            ++report->m_lColorStreams;
    }
    if (skinned && !(skin = builder->Add(w.m_Skin.m_pData, w.m_Skin.m_lLength)))
        return false;
    if (dot3) {
        // Tangents and binormals share one block, all tangents first. With v vertices in the
        // record the binormals start at byte 4 * v.
        if (!w.m_Tangents.Put(w.m_Binormals.m_pData, w.m_Binormals.m_lLength) ||
            !(tangents = builder->Add(w.m_Tangents.m_pData, w.m_Tangents.m_lLength)))
            return false;
    }
    if (frames > 1) {
        SBytes table;
        // The head holds frame count, first frame, last frame and step: five frames from 10 in
        // steps of 2 end at 10 + 2 * 4 = 18. Twelve bytes for each frame follow.
        const uint16_t head[4] = {uint16_t(frames), uint16_t(o.m_lFirstFrame),
                                  uint16_t(o.m_lFirstFrame + o.m_lFrameStep * (frames - 1)), uint16_t(o.m_lFrameStep)};
        bool tableOk = table.Put(head, 8);
        for (uint32_t f = 0; f < frames && tableOk; ++f) {
            uint32_t handle = stream1;
            if (f > 0 && !(handle = builder->Add(w.m_aFrames[f].m_pData, w.m_aFrames[f].m_lLength)))
                tableOk = false;
            // The record and table entry 0 both name this block, so it needs an additional user.
            // The blocks of later frames are named by the table alone, while the colour block is
            // named again in each entry.
            if (f == 0)
                ObjAddUser(builder, stream1);
            if (colorHandle)
                ObjAddUser(builder, colorHandle);
            const uint32_t entry[3] = {handle, 0, colorHandle};
            tableOk = tableOk && table.Put(entry, 12);
        }
        if (tableOk)
            frameTable = builder->Add(table.m_pData, table.m_lLength);
        table.Free();
        // The handle stays 0 when any step above failed, so this one test covers them all, after
        // the table has been freed.
        if (!frameTable)
            return false;
        if (report)
            report->m_lMorphFrames += frames;
    }
    // Planes and palette were added once for the object; each further record names the same blocks
    // and counts as another user.
    if (!firstRecord) {
        if (rs.m_lPlanes)
            ObjAddUser(builder, rs.m_lPlanes);
        if (rs.m_lPalette)
            ObjAddUser(builder, rs.m_lPalette);
    }

    uint8_t* r = sp.m_aRecord;
    const uint16_t kind = skinned ? 1 : dot3 ? 6 : 0;
    r[0] = setup.m_uDestination;
    r[1] = skinned ? 7 : o.m_uType == 2 ? 8 : o.m_uStyle == 4 ? 4 : 0;
    ObjPut16(r + 2, kind);
    ObjPut16(r + 4, setup.m_uTexture);
    r[12] = o.m_uByte14;
    r[13] = setup.m_uDepthBias;
    ObjPut16(r + 14, o.m_uVariant);
    ObjPut32(r + 16, setup.m_lMode);
    ObjPut32(r + 20, setup.m_lBaseColor);
    // Both totals fit 16 bits: 127 batches give at most 127 * 16 = 2032 strips and 127 * 62 = 7874
    // vertices.
    ObjPut16(r + 28, uint16_t(strips));
    ObjPut16(r + 30, uint16_t(vertices));
    ObjPut32(r + 32, stream1);
    ObjPut32(r + 36, colorHandle);
    ObjPut32(r + 40, frameTable);
    ObjPut32(r + 44, rs.m_lPlanes);
    ObjPut32(r + 52, o.m_lWord20);
    ObjPut32(r + 56, stream2);
    ObjPut32(r + 60, descriptors);
    r[64] = o.m_uType == 2 ? o.m_uBoneIndex : 0;
    r[66] = setup.m_uAlphaRef;
    r[67] = uint8_t(last - first);
    // The factor that turns a packed coordinate back: with 10 fraction bits it is 1 / 1024.
    ObjPutF(r + 68, float(1.0 / textureScale));
    bool extension = false;
    if (kind == 0) {
        sp.m_lLength = 80;
        if (setup.m_bExtension) {
            // The extension starts at byte 72, inside the 80 bytes of the plain record, so its
            // length is 392 and not 400.
            std::memcpy(r + 72, &setup.m_Extension, kPcMaterialExtensionSize);
            sp.m_lLength = 392;
            extension = true;
            if (report)
                ++report->m_lExtensionRecords0;
        }
    } else if (kind == 6) {
        ObjPut32(r + 72, tangents);
        ObjPut32(r + 76, tangents | 0x80000000u);
        // The record names the tangent block twice, the second time with bit 31 set, hence one
        // more user.
        ObjAddUser(builder, tangents);
        ObjPut32(r + 80, setup.m_lSpecularColor);
        ObjPutF(r + 84, 4000000.0f);
        ObjPutF(r + 88, 9000000.0f);
        ObjPut16(r + 92, setup.m_uNormalMap);
        ObjPut16(r + 94, setup.m_uSpecularMap);
        sp.m_lLength = 96;
        if (setup.m_bDot3Extension) {
            std::memcpy(r + 96, &setup.m_Extension, kPcMaterialExtensionSize);
            sp.m_lLength = 416;
            extension = true;
        }
        if (report)
            ++report->m_lDot3Records;
    } else {
        // The palette is counted in pairs of words here, although the block added for it is sized
        // by single words.
        ObjPut16(r + 74, uint16_t(o.m_Palette.m_lCount / 2));
        ObjPut32(r + 104, skin);
        ObjPut32(r + 108, rs.m_lPalette);
        sp.m_lLength = 144;
        if (dot3Features || glass) {
            std::memcpy(r + 144, &setup.m_Extension, kPcMaterialExtensionSize);
            sp.m_lLength = 464;
            extension = true;
        }
    }
    if (extension && report)
        ++report->m_lExtensionRecords;
    return staging->Push(sp);
}

}  // namespace

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. The limits are applied before the cast
// because converting an out-of-range double to an integer is undefined.
int32_t PcRoundAway(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::round(v);
    return r <= -2147483648.0 ? INT32_MIN : r >= 2147483647.0 ? INT32_MAX : int32_t(r);
}

// Truncates, so 254.9 gives 254. The negated test also sends NaN to 0.
uint8_t PcColorByte(float product)
{
    if (!(product > 0))
        return 0;
    if (product >= 255)
        return 255;
    return uint8_t(product);
}

bool ConvertObject(SBuilder* builder, const SPcMaterials* materials, const SObject& object, uint32_t objectIndex,
                   TArray<SSubPrim>* staging, uint32_t dot3MinimumTriangles, SPcPrimsReport* report)
{
    const SPcMaterial* material = PcFindMaterial(materials, object.m_uMaterial);
    // A missing material is only counted; conversion goes on with the null pointer passed to the
    // setup.
    if (!material && report)
        ++report->m_lObjectsWithoutMaterial;
    if (object.m_bWater)
        return ConvertWaterObject(builder, materials, object, objectIndex, staging);
    if (object.m_b16ByteVertices)
        return ConvertShadowObject(builder, materials, object, objectIndex, staging, report);
    // The frame limit keeps m_aFrames in range, and the vertex count makes each ObjVertex access
    // valid. Both concern meshes only, as the other two kinds have already left.
    if (object.m_lFrames < 1 || object.m_lFrames > 255 || object.m_Vertices.m_lCount < object.m_lVertexCount * object.m_lFrames)
        return false;

    SDrawSetup setup;
    MakeDrawSetup(material, object.m_uDestination, object.m_lMode, &setup);
    // Small objects lose the tangent record and are converted as the plain kind.
    if (object.m_Triangles.m_lCount / 3 < dot3MinimumTriangles)
        setup.m_bDot3 = 0;

    // No constructor runs; zero bytes stand for empty lists.
    SObjectWork* w = static_cast<SObjectWork*>(std::calloc(1, sizeof(SObjectWork)));
    if (!w)
        return false;
    const bool skinned = object.m_uType == 3;
    bool ok = MakeStrips(object.m_Triangles.m_pData, object.m_Triangles.m_lCount, &w->m_Strips) &&
              SortStrips(&w->m_Strips) && ObjPackBatches(object, skinned, w);

    SRecordSetup rs = {};
    rs.m_pObject = &object;
    rs.m_pSetup = &setup;
    rs.m_bSkinned = skinned;
    rs.m_bNoTexture = (object.m_lMode & (1u << 23)) != 0;
    if (ok) {
        rs.m_dScale = ObjPositionScale(object, *w);
        // Finding no usable plane is not an error: the handle stays 0 and no block is added.
        if (setup.m_bInsideBound && !skinned) {
            ObjInsideBoundPlanes(object, &w->m_Planes);
            const uint32_t planes = w->m_Planes.m_lCount / 4;
            if (planes) {
                SBytes block;
                // A count word and 16 bytes a plane: six planes take 100 bytes.
                ok = block.Put(&planes, 4) && block.Put(w->m_Planes.m_pData, 16 * planes) &&
                     (rs.m_lPlanes = builder->Add(block.m_pData, block.m_lLength)) != 0;
                block.Free();
                if (ok && report)
                    ++report->m_lInsideBoundPlanes;
            }
        }
        if (ok && skinned)
            ok = (rs.m_lPalette = builder->Add(object.m_Palette.m_pData, 4 * object.m_Palette.m_lCount)) != 0;
    }
    const uint32_t batches = w->m_Batches.m_lCount;
    // 300 batches become records of 127, 127 and 46. An object without batches still passes
    // through once and asks for a record with an empty range.
    for (uint32_t first = 0; ok && (first < batches || first == 0); first += kRecordBatches) {
        const uint32_t last = batches - first > kRecordBatches ? first + kRecordBatches : batches;
        ok = ObjRecord(builder, *w, rs, first, last, objectIndex, first == 0, staging, report);
        if (batches == 0)
            break;
    }
    // Reached on success and failure alike, so the working lists are released either way.
    w->Free();
    std::free(w);
    return ok && !builder->m_bFailed;
}
