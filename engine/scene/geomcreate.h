// Creating the loaded scene's objects from the packed objects data and the property stream:
// the layout of the packed objects header and of a compiled object record, the list of objects
// that become dynamic once all exist, and the load-progress counters of the property pass. The
// scene database's CreateGeoms and CreateDefaultCam (enginedatabase.h) do the work.
#pragma once

#include "engine/foundation/proptypes.h"
#include "engine/foundation/reftypes.h"

#include <cstdint>

// Packed objects header: 32-bit little-endian words at these byte offsets of the objects data.
enum EGeomDataHeader : uint32_t {
    kGeomHeaderIndex = 0x00,          // object index: count, then (code, light word) per object
    kGeomHeaderClassCounts = 0x10,    // count, then SGeomTypeCount entries
    kGeomHeaderGroupCounts = 0x14,    // count, then 24 record counts per nesting level
    kGeomHeaderLightTable = 0x18,     // length, then the light lists; 0 none
    kGeomHeaderEventMemory = 0x1c,    // event memory the scene needs, in bytes
    kGeomHeaderMaterials = 0x30,      // material descriptions in the static buffer
    kGeomHeaderNavigation = 0x34,     // length, then the navigation block; 0 none
    kGeomHeaderDynamics = 0x38,       // dynamics data in the static buffer; -1 none
    kGeomHeaderHighestNumber = 0x3c,  // highest old object number
    kGeomHeaderWeaponHandles = 0x40,  // weapon handles in the static buffer; 0 none
    kGeomHeaderBytes = 0x44,
};

// One entry of the packed objects header's class counts.
struct SGeomTypeCount {
    uint32_t m_lClassId;
    uint32_t m_lCount;
    uint32_t m_lCountNoExtra;  // objects of the class created without an object of their own
};

// The fields of a compiled object record that object creation reads, taken out of the data.
struct SCompiledGeom {
    static constexpr uint32_t kBytes = 0x36;  // the record's bytes up to its last field read

    uint32_t m_lNameOffset;     // 0x00: name in the static buffer
    uint32_t m_lClassId;        // 0x14
    uint32_t m_lAskObject;      // 0x18: not 0 asks for an object
    uint32_t m_lControl;        // 0x1c: bits 0-19 control bits, bit 21 asks for an object
    uint8_t m_nGroupControl;    // 0x1f: top byte of a group's control word
    uint32_t m_lExtraOffset;    // 0x20: extra data chunk in the static buffer, 0 none
    uint32_t m_lAskObject2;     // 0x2c: not 0 asks for an object
    uint32_t m_lOldNumber;      // 0x30: 1-based
    uint8_t m_nListGroup;       // 0x35: 0-2

    // Decodes the record at `record` (kBytes readable).
    static SCompiledGeom Read(const uint8_t* record);
};

// The list type (0-7) of a compiled record, as its object will have it: 0 group, 1 drawable,
// 2 light, 3 other; a class the program does not have makes a bare record (1).
unsigned GetBaseGeomListType(const SCompiledGeom* record);

// An object created with the dynamic bit, made dynamic once every object exists.
struct SMakeGeomDynamic {
    REF m_rGeom;
    uint32_t m_lControl;  // the control word it was created with
};

using ZMakeGeomDynamicList = ZStackArray<1000, SMakeGeomDynamic>;

// Objects whose properties were read, and their total (the property pass's progress).
extern int g_iLoadPropertiesProgress;
extern int g_iLoadPropertiesTotal;
