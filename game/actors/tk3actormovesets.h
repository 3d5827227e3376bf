// ZTK3ActorMovesets: the game's fifteen move sets (normal, escorting, drunk, generic, relaxed,
// dragging, special run, special walk and run, tourist guide, sneaking, barrel, special walk,
// the two cart wheels and fast run), built from the scene's animation names and published to the
// engine's move sets, and the game's four door and elevator programs in the locomotion table
// (slots 6 to 9, path actions 6 to 9 mapped to 9, 6, 7, 8). The game data makes one per engine
// run; the sets stay published while it lives.
#pragma once

#include "engine/actors/locomotionstate.h"
#include "engine/actors/moveset.h"

class ZTK3ActorMovesets {
public:
    static constexpr int kSets = 15;
    static constexpr int kFirstProgram = 6;
    static constexpr int kPrograms = 4;

    ZTK3ActorMovesets() { Initialize(); }
    ~ZTK3ActorMovesets();
    ZTK3ActorMovesets(const ZTK3ActorMovesets&) = delete;
    ZTK3ActorMovesets& operator=(const ZTK3ActorMovesets&) = delete;

    // Builds and publishes the sets; without the scene's animation names nothing is made.
    void Initialize();
    bool IsBuilt() const { return m_bBuilt; }

    Locomotion::ZSet m_Sets[kSets];
    bool m_bBuilt = false;
};
