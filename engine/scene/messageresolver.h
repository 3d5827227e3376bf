// ZMessageResolver: a message id kept in a static variable by the code that sends or handles
// the message. Every resolver joins one global list when it is constructed; the scene database
// fills the ids in when a scene's objects are created and clears them when the scene memory is
// released. Resolvers outlive engine runs. Main thread only.
#pragma once

#include "engine/foundation/lists.h"

class ZMessageResolver : public ZSListNodeBase {
public:
    class ZResolverList : public ZSListBase {
    public:
        // Each resolver's id becomes the scene database's RegisterZMsg of its name.
        void ResolveAll();
        // Every resolver's id becomes 0.
        void ClearAll();
    };

    // The name is not copied; resolvers are static objects with literal names.
    explicit ZMessageResolver(const char* name);
    ~ZMessageResolver();
    ZMessageResolver(const ZMessageResolver&) = delete;
    ZMessageResolver& operator=(const ZMessageResolver&) = delete;

    static ZResolverList* GetResolvers();

    unsigned short Id() const { return static_cast<unsigned short>(m_nId); }

    const char* m_pszName;
    unsigned m_nId = 0;
};
