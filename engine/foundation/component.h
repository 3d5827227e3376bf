// Components: engine services that exist once, grouped by lifetime.
//
// Group 1 (ZGlobalComponentBase) lives for a whole game session; group 0 (the runtime and
// standard groups) is destroyed and created anew around every engine restart. Each group has a
// manager component that keeps a list of the group's components. A component class derives from
// ZComponent<GroupBase, Description> and reaches its instance through
// ZComponentSingleton<Interface, GroupBase>::m_pInstance. Registration records and the creation
// order live in componentlist.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

class ZComponentBase {
public:
    ZComponentBase() = default;
    virtual ~ZComponentBase() = default;
    virtual void TestSetUp() {}
    virtual void TestTearDown() {}
    virtual void InitializeComponent() = 0;

    ZComponentBase* m_pPrev = nullptr;
    ZComponentBase* m_pNext = nullptr;
    uint32_t m_lReserved = 0;
};

// The three group bases. ComponentId() is the name under which the group's manager registers.
class ZStandardComponentBase : public ZComponentBase {
public:
    static const char* ComponentId() { return "StandardComponent"; }
    virtual void NukeAndRestart() {}
};

class ZRuntimeComponentBase : public ZComponentBase {
public:
    static const char* ComponentId() { return "ZRuntimeComponentBase"; }
    virtual void NukeAndRestart() {}
};

class ZGlobalComponentBase : public ZComponentBase {
public:
    static const char* ComponentId() { return "ZGlobalComponentBase"; }
    virtual void NukeAndRestart() {}
};

// Keeps the components of one group in a list, newest first.
class ZComponentManagerBase : public ZComponentBase {
public:
    void Add(ZComponentBase* component);

    ZComponentBase* m_pTail = nullptr;
    ZComponentBase* m_pHead = nullptr;
};

template <class GroupBase>
class ZComponentManager : public ZComponentManagerBase {
public:
    ZComponentManager() { m_pInstance = this; }
    ~ZComponentManager() override
    {
        if (m_pInstance == this)
            m_pInstance = nullptr;
    }
    void InitializeComponent() override {}
    static void SetInstancePtr(ZComponentManager* instance) { m_pInstance = instance; }

    static inline ZComponentManager* m_pInstance = nullptr;
};

// Memory of group-0 components: the engine's array allocation, so they live on the game heap.
struct ZComponentDefaultAllocator {
    static void* Alloc(size_t size) { return ::operator new[](size); }
    static void Free(void* p) { ::operator delete[](p); }
};

// Memory of group-1 components: the C library, outside the game heap, so they survive its resets.
struct ZGlobalComponentAllocator {
    static void* Alloc(size_t size) { return std::malloc(size); }
    static void Free(void* p) { std::free(p); }
};

using ZComponentCreateFn = ZComponentBase* (*)();
using ZComponentDestroyFn = void (*)(ZComponentBase*);
using ZComponentSetInstanceFn = void (*)(ZComponentBase*);

template <int Group, class Allocator>
struct ZComponentDescription {
    static constexpr int kGroup = Group;

    // The create, destroy and set-instance functions of a component class T. T provides a static
    // SetInstancePtr(T*) (from ZComponentSingleton or ZComponentManager).
    template <class T>
    struct MakeFunctions {
        static ZComponentBase* Create()
        {
            void* p = Allocator::Alloc(sizeof(T));
            if (!p)
                return nullptr;
            return ::new (p) T();
        }
        static void Destroy(ZComponentBase* component)
        {
            if (!component)
                return;
            T* object = static_cast<T*>(component);
            object->~T();
            Allocator::Free(object);
        }
        static void SetInstance(ZComponentBase* component) { T::SetInstancePtr(static_cast<T*>(component)); }
    };
};

using ZRuntimeComponentDescription = ZComponentDescription<0, ZComponentDefaultAllocator>;
using ZGlobalComponentDescription = ZComponentDescription<1, ZGlobalComponentAllocator>;

// Base of a concrete component: initialising it adds it to its group manager's list.
template <class GroupBase, class Description>
class ZComponent : public GroupBase {
public:
    void InitializeComponent() override
    {
        if (ZComponentManager<GroupBase>::m_pInstance)
            ZComponentManager<GroupBase>::m_pInstance->Add(this);
    }
};

// The static instance pointer of a component reached through its interface (a component class
// itself, or the interface it implements): the component derives from this, which derives from
// the interface. Constructing one makes it the instance; destroying the instance clears it.
template <class Interface, class GroupBase>
class ZComponentSingleton : public Interface {
public:
    ZComponentSingleton() { m_pInstance = this; }
    ~ZComponentSingleton() override
    {
        if (m_pInstance == this)
            m_pInstance = nullptr;
    }
    static void SetInstancePtr(Interface* instance) { m_pInstance = instance; }

    static inline Interface* m_pInstance = nullptr;
};
