// Registration records of scene object classes (the geom class factory) and the class-info
// record they share with routine classes.
#pragma once

class ZGEOM;
template <class T>
class ZFactory;

// The class-info part of a registration record. The class number and the parent record are
// filled at start-up by the class-id assignment.
struct ZNonResourceClassInfo {
    ZNonResourceClassInfo(const char* name, int flags, unsigned instanceSize, const char* parent);

    const char* m_pName;
    int m_lFlags;                          // 0 geom classes, 1 routines
    unsigned m_lInstanceCount = 0;         // objects made so far (post-incremented per object)
    unsigned short m_nClassInfoNr = 0;     // start-up numbering over both factories
    ZNonResourceClassInfo* m_pParent = nullptr;  // the parent class's record, when found
    unsigned m_lInstanceSize;
};

// Stores the id and mask assigned at start-up into the class's statics.
using FnGeomValidator = void (*)(unsigned* idCell, unsigned* maskCell, unsigned id, unsigned mask);
using FnGeomCreate = ZGEOM* (*)(struct ZGEOMCLASSINFO& record);

struct ZGEOMCLASSINFO : ZNonResourceClassInfo {
    // Builds the record; registration is separate (ZGEOMCLASSINFO::Register).
    ZGEOMCLASSINFO(const char* name, unsigned instanceSize, unsigned classNumber, const char* parentName,
                   unsigned* idCell, unsigned* maskCell, FnGeomCreate create);

    // Passes id and mask to the validator, which stores them in the class's m_Id and m_Mask.
    void SetTypeIDAndMask(unsigned id, unsigned mask);
    // Links the record into the factory (bucket = class number & 15) unless a record of the
    // same class number is there already. True when linked.
    bool Register(ZFactory<ZGEOM>& factory);

    FnGeomValidator m_pfnValidator;
    unsigned m_lClassNumber;
    const char* m_pParentName;
    unsigned* m_pId;
    unsigned* m_pMask;
    unsigned m_lKey;                       // the class number again: the factory's key
    FnGeomCreate m_pfnCreate;
    ZGEOMCLASSINFO* m_pNext = nullptr;
};

// The default validator: writes both cells.
void ZGeomStoreIdAndMask(unsigned* idCell, unsigned* maskCell, unsigned id, unsigned mask);
