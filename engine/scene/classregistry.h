// Registration of scene-object classes in the geom class factory: each class has one static
// registration record (ZGEOMCLASSINFO) that its translation unit builds and links into the
// factory before the program's main work starts. The factory itself is a function-local static,
// so registration does not depend on the order in which translation units are initialised.
#pragma once

#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"

#include <new>
#include <type_traits>

// Constructs a class in given storage with the name and data record set aside for it.
template <class T>
T* znew_placement(void* storage, const char* name, ZBaseGeom* record)
{
    return ::new (storage) T(name, record);
}

// Makes an object of class T for the geom buffer: storage of the class's instance size from
// the geom buffer (null when there is none), constructed with the name and record the buffer
// has set aside for the object being created.
template <class T>
struct ZFactoryProducer<T, std::enable_if_t<std::is_base_of_v<ZGEOM, T>>> {
    static ZGEOM* Create(ZGEOMCLASSINFO& info)
    {
        void* storage = ZGEOM::AllocExtraGeomHelper(info.m_lInstanceSize);
        if (!storage)
            return nullptr;
        return znew_placement<T>(storage, g_pGeomName, g_pBaseGeom);
    }
};

// Stores the id and mask assigned at start-up in the class's statics.
template <class T>
struct ZGeomValidator {
    static void SetTypeIDAndMask(unsigned*, unsigned*, unsigned id, unsigned mask)
    {
        T::m_Id = id;
        T::m_Mask = mask;
    }
};

// Gives T's registration record its validator and links it into the factory (first
// registration of a class number wins). True when it was linked.
template <class T>
bool ZRegisterGeomClass()
{
    T::m_OldClassInfo.m_pfnValidator = &ZGeomValidator<T>::SetTypeIDAndMask;
    return T::m_OldClassInfo.Register(ZGEOM::GetFactory());
}

// Defines the identity statics of a class made by the geom buffer's producer.
#define KVN_GEOM_CLASS_DEFINE(Class, key, parent)                                                             \
    unsigned Class::m_Id = 0;                                                                                 \
    unsigned Class::m_Mask = 0;                                                                               \
    ZGEOMCLASSINFO Class::m_OldClassInfo(#Class, sizeof(Class), key, parent, &Class::m_Id, &Class::m_Mask, \
                                         &ZFactoryProducer<Class>::Create);
