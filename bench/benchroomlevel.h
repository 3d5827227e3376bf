// A generated level for line benchmarks: 5 x 5 rooms of 12,000 units, each with a geom of four
// walls (strip groups of 100 triangles in sub-strips of 10) in its mesh tree, the rooms' bound
// trees, the room and inside trees installed in a collision module, and 256 sight lines of up
// to 8,000 units through it.
#pragma once

#include "tests/support/testsysinterface.h"

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "engine/animphys/collisionps2.h"
#include "engine/animphys/impactinfo.h"
#include "engine/animphys/octreecompiled.h"
#include "engine/animphys/tests/meshsupport.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"

namespace benchroom {

using namespace meshsupport;

constexpr int kGrid = 5;
constexpr float kRoom = 12000.0f;       // room edge
constexpr int kGroupsPerRoom = 4;
constexpr int kVertices = 102;          // 100 triangles a group
// Neighbouring sub-strips start kSubStrip - 2 = 10 vertices apart, so the starts 0, 10, ... 90
// cover the 102 vertices exactly and give 10 sub-strips a group. Changing one of the two constants
// alone can leave vertices at the end of a group outside every sub-strip.
constexpr int kSubStrip = 12;           // 10 triangles, overlapping neighbours by two vertices
constexpr int kLines = 256;

// The lower edge of row or column i in a grid centred on the origin: Lo(0) is -30000 and Lo(2) is
// -6000, so the middle room runs from -6000 to 6000.
inline float Lo(int i)
{
    return -kRoom * kGrid / 2 + kRoom * float(i);
}

// Owns the whole scene and publishes its collision module through a global pointer, so one level
// can exist at a time and it must stay where it was built. Geoms are made first, while mesh
// records and sub-strip ids pile up in m_OctBytes and m_Ids; Finish then packs these and builds
// the trees over them.
struct SRoomLevel {
    kvntest::TestSysInterface* m_pSys = new kvntest::TestSysInterface();
    ZEngineDataBase* m_pDb = new ZEngineDataBase("bench");
    ZGeomBuffer* m_pBuffer = nullptr;
    ZROOM* m_pRoot = nullptr;
    ZCollisionPS2 m_Module;
    CPrims m_Prims;
    // m_pBoundTrees of the database points into m_Oct after Finish, so m_Oct must not be resized
    // or reassigned while the level lives.
    std::vector<uint32_t> m_Oct, m_Rmc, m_Rmi;
    std::vector<std::vector<uint8_t>> m_Bound;
    std::vector<STempStripsUniqueId> m_Ids;
    // Six floats a line: the start point, then the vector to the end. Line i begins at m_Lines[6 *
    // i], the layout RoomLine and ScanLine take.
    std::vector<float> m_Lines;
    int m_iTriangles = 0;
    // m_Rooms, m_Walls and m_WallBoxes run in parallel: AddRoom appends one entry to each, and
    // Finish pairs them by index.
    std::vector<ZROOM*> m_Rooms;
    std::vector<ZBaseGeom*> m_Walls;
    std::vector<octreeoracle::SBox> m_WallBoxes;
    std::vector<uint8_t> m_OctBytes;

    SRoomLevel()
    {
        Begin(kRoom * kGrid / 2, 4000.0f);
        // With a fixed seed and plain remainders instead of library distributions, the same level
        // comes out on each run. Walls and sight lines draw from this one sequence, so an added or
        // removed draw changes everything generated after it.
        std::mt19937 rng(24);
        for (int i = 0; i < kGrid; ++i) {
            for (int j = 0; j < kGrid; ++j) {
                const float cen[3] = {Lo(i) + kRoom / 2, 0, Lo(j) + kRoom / 2}, half[3] = {kRoom / 2, 4000, kRoom / 2};
                // Four strip groups across the room, their sub-strips in one mesh tree.
                std::vector<SGroup> groups;
                for (int g = 0; g < kGroupsPerRoom; ++g) {
                    // A wall 2,400 units high along x (16-bit deltas), slightly uneven in z.
                    SGroup group{{}, true, 1.0f};
                    // The offsets keep a wall inside its room: the furthest start is 5199 past the
                    // room's edge and the wall is 101 * 60 = 6060 long, so it ends at 11259 at
                    // most, short of 12000.
                    const int x0 = int(Lo(i)) + 200 + int(rng() % 5000);
                    const int z0 = int(Lo(j)) + 200 + int(rng() % 11000);
                    for (int v = 0; v < kVertices; ++v)
                        group.m_Vertices.push_back({x0 + 60 * v, -1200 + (v % 2) * 2400, z0 + int(rng() % 40)});
                    groups.push_back(group);
                }
                AddRoom(cen, half, groups, kSubStrip, 0x1);
            }
        }
        Finish();
        // Sight lines of up to 8,000 units through the level, crossing rooms.
        const float span = kRoom * kGrid;
        for (int i = 0; i < kLines; ++i) {
            const float s[3] = {-span / 2 + float(rng() % int(span)), -1000.0f + float(rng() % 2000),
                                -span / 2 + float(rng() % int(span))};
            // Starts lie between -1000 and 999 in height and the rise between -200 and 199, so a
            // line stays within the walls' -1200 to 1200. Ends may fall outside the grid.
            const float d[3] = {float(rng() % 8000) - 4000.0f, float(rng() % 400) - 200.0f,
                                float(rng() % 8000) - 4000.0f};
            m_Lines.insert(m_Lines.end(), {s[0], s[1], s[2], d[0], d[1], d[2]});
        }
    }

    // A level of rooms added one by one: Begin, AddRoom for each, Finish.
    struct SRooms {};
    // Leaves the level without a buffer or root. Begin must run before AddRoom, and also before
    // the level is destroyed, since the destructor uses the root.
    explicit SRoomLevel(SRooms) {}

    // Sets up the buffer, the global collision module and the root room, whose box is given as
    // half sizes around the origin. The buffer goes into the database before the first geom is
    // allocated. The default level makes 51 geoms (root, 25 rooms, 25 walls); a much larger one
    // needs bigger sizes here.
    void Begin(float rootHalf, float rootHeight)
    {
        EngineGeomControl.m_bEnabled = false;
        m_pBuffer = new ZGeomBuffer(200 * ZGeomBuffer::kDirectSlotBytes, 1u << 21, 0x28000, 1u << 20);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        ZCollisionBase::s_pCollisionBase = &m_Module;
        m_pRoot = static_cast<ZROOM*>(m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr)->m_pGeom);
        m_pDb->m_pRoot = m_pRoot;
        const float zero[3] = {0, 0, 0}, rootSize[3] = {rootHalf, rootHeight, rootHalf};
        m_pRoot->m_pBaseGeom->SetCen(zero);
        m_pRoot->m_pBaseGeom->SetSize(rootSize);
    }

    // A room (centre, half size) holding one static geom of the strip groups, each cut into
    // sub-strips of `subStrip` vertices overlapping by two, with collision bits `bits`.
    void AddRoom(const float* cen, const float* half, const std::vector<SGroup>& groups, int subStrip, uint8_t bits)
    {
        ZROOM* room = static_cast<ZROOM*>(m_pRoot->CreateGeom("R", ZROOM::m_OldClassInfo.m_lKey, false));
        room->m_pBaseGeom->SetCen(cen);
        room->m_pBaseGeom->SetSize(half);
        room->MakeStaticContainer(true);
        m_Rooms.push_back(room);
        std::vector<octreeoracle::SBox> boxes;
        std::vector<std::array<float, 3>> all;
        const uint32_t firstId = static_cast<uint32_t>(m_Ids.size());
        for (size_t g = 0; g < groups.size(); ++g) {
            const SGroup& group = groups[g];
            const int count = static_cast<int>(group.m_Vertices.size());
            // The step of subStrip - 2 shares two vertices between neighbours, so no triangle is
            // lost at a seam. It needs subStrip above 2 to advance, and a group of 2 + k *
            // (subStrip - 2) vertices to be covered whole, because a shorter remainder gets no
            // box.
            for (int first = 0; first + subStrip <= count; first += subStrip - 2) {
                std::vector<std::array<float, 3>> corners;
                for (int v = first; v < first + subStrip; ++v) {
                    const Vertex& p = group.m_Vertices[v];
                    corners.push_back({float(p[0]), float(p[1]), float(p[2])});
                }
                all.insert(all.end(), corners.begin(), corners.end());
                // The box's id is the byte offset of this sub-strip's 8-byte entry in the
                // level-wide table Finish writes. With 40 sub-strips a room, the second room's
                // first box gets 320.
                boxes.push_back(BoxOf(8 * static_cast<uint32_t>(m_Ids.size()), corners));
                // The first word packs the vertex count, the first vertex from bit 16 and the
                // group from bit 24: start 20 in group 1 with 12 vertices is 0x0114000C. A start
                // above 255 would run into the group's bits. The second word waits for the prim,
                // which is not made yet.
                m_Ids.push_back({{uint32_t(subStrip) | uint32_t(first) << 16 | uint32_t(g) << 24, 0}});
                m_iTriangles += subStrip - 2;
            }
        }
        // Taken before the record is appended. Finish copies m_OctBytes to the front of m_Oct, so
        // this offset holds there too, and the prim can refer to its record before the final data
        // exists.
        const uint32_t recordAt = static_cast<uint32_t>(m_OctBytes.size());
        std::vector<uint8_t> record = MeshRecord(boxes);
        m_OctBytes.insert(m_OctBytes.end(), record.begin(), record.end());
        const uint32_t prim = m_Prims.StripPrim(groups, bits, (recordAt + 4) | 1u);
        // Only the entries this call added get the prim; those of earlier rooms keep theirs.
        for (size_t k = firstId; k < m_Ids.size(); ++k)
            m_Ids[k].m_lWord[1] = prim;

        ZGEOM* wall = room->CreateGeom("W", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        octreeoracle::SBox box = BoxOf(0, all);
        float wallCen[3], wallHalf[3];
        for (int k = 0; k < 3; ++k) {
            // BoxOf's coordinates carry a bias of 32768, so a stored 34768 means 2000. Taking the
            // wall's bounds from the box, not from the raw vertices, makes the geom agree with the
            // box Finish puts in the room's tree.
            const float lo = float(box.m_nMin[k]) - 32768.0f, hi = float(box.m_nMax[k]) - 32768.0f;
            wallCen[k] = (lo + hi) / 2;
            wallHalf[k] = (hi - lo) / 2;
        }
        wall->m_pBaseGeom->SetCen(wallCen);
        wall->m_pBaseGeom->SetSize(wallHalf);
        wall->m_pBaseGeom->m_lPrim = prim;
        wall->m_pBaseGeom->SetControl(0x1, 0);
        m_Walls.push_back(wall->m_pBaseGeom);
        m_WallBoxes.push_back(box);
    }

    // Runs once, after the last AddRoom: it appends the end mark and table to m_OctBytes, and its
    // trees cover just the rooms added so far.
    void Finish()
    {
        std::vector<uint8_t>& oct = m_OctBytes;
        // The oct data: mesh records, the end mark, the unique sub-strip table.
        const uint32_t tail = static_cast<uint32_t>(oct.size());
        oct.resize(tail + 4 + 8 * m_Ids.size());
        Put<uint32_t>(oct, tail, 0xFFFFFFFFu);
        std::memcpy(&oct[tail + 4], m_Ids.data(), 8 * m_Ids.size());
        // Copied into 32-bit words, rounded up to a whole word, so that the data handed to the
        // module is aligned for word access.
        m_Oct.assign((oct.size() + 3) / 4, 0);
        std::memcpy(m_Oct.data(), oct.data(), oct.size());
        char* data = reinterpret_cast<char*>(m_Oct.data());
        char* next = data;
        // Each call takes one position in the records and returns the next; the walk stops at the
        // end mark's offset or on null, so the sub-strip table is never read as a record.
        while (next && next < data + tail)
            next = m_Module.LoadInternColiTree(next, static_cast<unsigned>(oct.size() - (next - data)));
        m_Module.LoadUniqueSubStripInfo(data + tail + 4, static_cast<unsigned>(8 * m_Ids.size()));
        m_pDb->m_pBoundTrees = reinterpret_cast<uint8_t*>(data);
        m_pDb->m_lBoundTreesSize = static_cast<uint32_t>(oct.size());

        // Each room's bound tree lists its geom; the room and inside trees list the rooms.
        const float origin[3] = {0, 0, 0};
        m_Bound.reserve(m_Rooms.size());
        for (size_t r = 0; r < m_Rooms.size(); ++r) {
            octreeoracle::SBox box = m_WallBoxes[r];
            // The box kept from AddRoom has id 0; in a room's tree the id has to be the reference
            // of the wall geom.
            box.m_lId = static_cast<uint32_t>(m_pBuffer->GeomPtrToRef(m_Walls[r]));
            std::vector<uint8_t> tree = octreeoracle::CompileTree({box}, origin, 1.0f);
            tree.resize((tree.size() + 15) & ~size_t{15}, 0);
            // The block is a 32-byte header, the tree padded to a multiple of 16, and 64 zero
            // bytes. The header holds the padded size and the 1.0 that CompileTree was also given.
            // A 100-byte tree becomes 112, and the block 208.
            std::vector<uint8_t> block(32, 0);
            Put<uint32_t>(block, 0, static_cast<uint32_t>(tree.size()));
            Put<float>(block, 4, 1.0f);
            block.insert(block.end(), tree.begin(), tree.end());
            block.resize(block.size() + 4 * 16, 0);   // tree types 1-4: none
            m_Bound.push_back(block);
            m_Rooms[r]->LoadBoundTrees(m_Bound.back().data(), m_Bound.back().size());
        }
        m_Rmc = RoomTree(m_Rooms);
        m_Rmi = RoomTree(m_Rooms);
        m_Module.InstallCollisionBuffer(reinterpret_cast<char*>(m_Rmc.data()), static_cast<int>(4 * m_Rmc.size()));
        m_Module.InstallInsideBuffer(reinterpret_cast<char*>(m_Rmi.data()), static_cast<int>(4 * m_Rmi.size()));
    }

    // Undoes Begin and Finish from the users down to what they use: the module lets go first, the
    // database drops its pointers into m_Oct and to the root, and the root is deleted while the
    // buffer is still attached. Buffer, database and system object follow; the vectors go last, as
    // members.
    ~SRoomLevel()
    {
        m_Module.FreeSceneMemory();
        ZCollisionBase::s_pCollisionBase = nullptr;
        m_pDb->m_pBoundTrees = nullptr;
        m_pDb->m_lBoundTreesSize = 0;
        m_pDb->m_pRoot = nullptr;
        m_pRoot->Delete();
        m_pDb->m_pGeomBuffer = nullptr;
        delete m_pBuffer;
        delete m_pDb;
        delete m_pSys;
    }

    // A tree of the rooms with an axis-aligned room box record per room after the tree data.
    std::vector<uint32_t> RoomTree(const std::vector<ZROOM*>& rooms) const
    {
        const float origin[3] = {0, 0, 0};
        std::vector<octreeoracle::SBox> boxes;
        for (ZROOM* room : rooms) {
            const float* c = room->m_pBaseGeom->m_Cen;
            const float* h = room->m_pBaseGeom->m_Size;
            boxes.push_back(BoxOf(0, {{c[0] - h[0], c[1] - h[1], c[2] - h[2]}, {c[0] + h[0], c[1] + h[1], c[2] + h[2]}}));
        }
        // Compiled once just for its size: a leaf's id is the offset of its room's record, which
        // lies behind the tree, so the tree's length must be known first. With a padded tree of
        // 1000 bytes, room 3's record is at 1000 + 3 * 84 = 1252. This relies on the size not
        // depending on the ids.
        const size_t treeSize = (octreeoracle::CompileTree(boxes, origin, 1.0f).size() + 3) & ~size_t{3};
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i].m_lId = static_cast<uint32_t>(treeSize + 84 * i);
        std::vector<uint8_t> data = octreeoracle::CompileTree(boxes, origin, 1.0f);
        data.resize(treeSize, 0);
        for (ZROOM* room : rooms) {
            std::vector<uint8_t> rec(84, 0);
            Put<uint32_t>(rec, 0, 1);
            const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
            std::memcpy(&rec[4], identity, sizeof(identity));
            // The centre is stored twice, then the half sizes (m_Size is measured from the centre,
            // as the boxes above use it), then the room's reference at byte 76.
            std::memcpy(&rec[40], room->m_pBaseGeom->m_Cen, 12);
            std::memcpy(&rec[52], room->m_pBaseGeom->m_Cen, 12);
            std::memcpy(&rec[64], room->m_pBaseGeom->m_Size, 12);
            Put<uint32_t>(rec, 76, static_cast<uint32_t>(m_pBuffer->GeomPtrToRef(room->m_pBaseGeom)));
            data.insert(data.end(), rec.begin(), rec.end());
        }
        // Divides without remainder, as the tree was padded to 4 bytes and a record is 21 words.
        std::vector<uint32_t> words(data.size() / 4);
        std::memcpy(words.data(), data.data(), data.size());
        return words;
    }

    // The nearest hit fraction through the rooms (1 for none).
    float RoomLine(const float* line)
    {
        SExtendedImpactInfo hit;
        return m_Module.CalcLineColi(hit, 0, line, line + 3, true, 0xFF, true, false) ? hit.m_fFraction : 1.0f;
    }
    // The nearest hit fraction over every sub-strip of the level.
    float ScanLine(const float* line)
    {
        SExtendedImpactInfo hit;
        float best = 1.0f;
        for (const STempStripsUniqueId& id : m_Ids) {
            if (m_Module.CalcLineCollision(hit, id, line, line + 3, true, 1) && hit.m_fFraction < best)
                best = hit.m_fFraction;
        }
        return best;
    }
};


}  // namespace benchroom
