// The grid of the visibility service: a 16 × 16 layer of cells over the scene's rooms, each cell
// a short list of seeable ids in insertion order, and the locators that say where an id sits.
#pragma once

#include <cstdint>

// A cell coordinate: three signed bytes.
struct ZCellCoordinate {
    int8_t x = 0;
    int8_t y = 0;
    int8_t z = 0;
};

// Where a seeable id sits: cell x, y, z and its position in the cell's list (255 = in no list).
struct Locator {
    uint8_t x = 16;
    uint8_t y = 1;
    uint8_t z = 16;
    uint8_t pos = 255;

    static constexpr uint8_t kNoPosition = 255;
    // The locator of a seeable outside the space: (16, 1, 16, 255).
    static Locator Invalid() { return Locator{}; }
    bool IsValid() const { return pos <= 62 && x <= 15 && z <= 15 && y == 0; }
    bool IsInvalidCell() const { return x == 16 && y == 1 && z == 16; }
};
static_assert(sizeof(Locator) == 4);

// 256 bits, one per cell (x, z) at bit x + 16 z.
struct ZCellBitmap {
    uint32_t m_aWords[8] = {};

    static int Bit(int x, int z) { return x + 16 * z; }
    bool Test(int x, int z) const { return (m_aWords[Bit(x, z) / 32] >> (Bit(x, z) % 32)) & 1u; }
    void Set(int x, int z) { m_aWords[Bit(x, z) / 32] |= 1u << (Bit(x, z) % 32); }
    void Clear(int x, int z) { m_aWords[Bit(x, z) / 32] &= ~(1u << (Bit(x, z) % 32)); }
};

// A count and up to 63 ids; the 63rd place is only for the player.
struct ZSpaceCell {
    static constexpr uint8_t kCapacity = 62;
    static constexpr uint8_t kPlayerCapacity = 63;

    // The id's position in the list, or 255 when the cell is full.
    uint8_t AddSeeable(uint8_t id, bool mayUse63rd);
    // Removes the id at position k; the later ids move down one place. False when k is not a
    // position of the list.
    bool RemoveAt(uint8_t k);

    uint8_t m_nCount = 0;
    uint8_t m_aIds[kPlayerCapacity] = {};
};

class ZCheckVisible;

class ZVisibilitySpace {
public:
    static constexpr int kCells = 16;

    // The space from the rooms under the scene's root room (or from one "VisionSpaceBox" room).
    void Initialize();
    // The corners and the cell size (also used by tests and loaders with a known box).
    void SetBox(const float* min, const float* max);

    // The cell of a point; false when the point lies outside the space.
    bool GetCell(const float* point, ZCellCoordinate& cell) const;
    // Per axis max(1, trunc(distance / cell size + 0.5)).
    ZCellCoordinate GetDistanceInCells(float distance) const;
    // centre ± cells limited to the grid (y to 0).
    static void ExcludeCellsByDistance(const ZCellCoordinate& centre, const ZCellCoordinate& cells,
                                       ZCellCoordinate& outMax, ZCellCoordinate& outMin);

    ZSpaceCell& Cell(int x, int z) { return m_aCells[x + kCells * z]; }
    const ZSpaceCell& Cell(int x, int z) const { return m_aCells[x + kCells * z]; }

    // Inserts an id at a point: its locator (Invalid outside, position 255 in a full cell).
    Locator Insert(uint8_t id, const float* point, bool mayUse63rd, ZCheckVisible& owner);
    // Takes a valid locator's id out of its cell and corrects the locators of the ids after it.
    void Remove(const Locator& locator, ZCheckVisible& owner);
    // Moves an id to a new point (see the service's UpdateSeeable).
    Locator UpdateSeeable(uint8_t id, const Locator& old, const float* pos, bool mayUse63rd, ZCheckVisible& owner);

    float m_vCellSize[3] = {};
    float m_vInvCellSize[3] = {};
    float m_vMin[3] = {1.0e38f, 1.0e38f, 1.0e38f};
    float m_vMax[3] = {-1.0e38f, -1.0e38f, -1.0e38f};
    ZSpaceCell m_aCells[kCells * kCells];
};
