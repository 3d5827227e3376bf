// The class identity every registered scene-object class declares: its id and mask, assigned at
// start-up from the registered class tree, and its registration record.
#pragma once

#include "engine/scene/geom.h"

#define KVN_GEOM_CLASS_IDENTITY()                                                  \
    unsigned GetObjectId() const override { return m_Id; }                         \
    void GetObjectIdAndMask(unsigned& id, unsigned& mask) const override           \
    {                                                                              \
        id = m_Id;                                                                 \
        mask = m_Mask;                                                             \
    }                                                                              \
    ZGEOMCLASSINFO* GetOldClassInfo() const override { return &m_OldClassInfo; } \
    static unsigned m_Id;                                                          \
    static unsigned m_Mask;                                                        \
    static ZGEOMCLASSINFO m_OldClassInfo;

// Defines the identity statics of a class made by the geom buffer's producer (needs
// engine/scene/classregistry.h).
#define KVN_GEOM_CLASS_DEFINE(Class, key, parent)                                                             \
    unsigned Class::m_Id = 0;                                                                                 \
    unsigned Class::m_Mask = 0;                                                                               \
    ZGEOMCLASSINFO Class::m_OldClassInfo(#Class, sizeof(Class), key, parent, &Class::m_Id, &Class::m_Mask, \
                                         &ZFactoryProducer<Class>::Create);
