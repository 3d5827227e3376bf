// Locomotion programs: the owner of an actor's position in one situation (following a path run,
// the body moved by its animation, dead, wounded, a path action without a program of its own,
// standing). One singleton per program lives in Locomotion::ZStates; the actor's program queue
// names them by their index in m_States, and m_PathAction2Program maps a path run's action to
// its program. The game adds its door and elevator programs as 6 to 9.
#pragma once

class ZActor;
namespace Animation {
class ActiveAnimation;
}

namespace Locomotion {

class ZState {
public:
    virtual ~ZState() = default;
    // The frame's position step while this program is in control.
    virtual void UpdatePosition(ZActor* actor, float dt) = 0;
    // With `real` false these are questions (may I take over now, am I done) and change
    // nothing; with `real` true they hand control over.
    virtual bool TakeControl(ZActor*, bool real) { return real; }
    virtual bool ReleaseControl(ZActor*, bool real) { return real; }
    // The speed and direction at which the previous program should arrive.
    virtual float ApproachSpeed(ZActor*) { return 0.0f; }
    virtual bool ApproachDirection(ZActor*, float*) { return false; }
    virtual bool Interruptable(ZActor*) { return true; }
    virtual bool Breakable(ZActor*) { return true; }
    virtual void AnimEnd(ZActor*, Animation::ActiveAnimation*) {}
    virtual void Initialize() {}
};

class ZFollowPath : public ZState {
public:
    void UpdatePosition(ZActor* actor, float dt) override;
    bool TakeControl(ZActor* actor, bool real) override;
    bool ReleaseControl(ZActor* actor, bool real) override;
    void Initialize() override;
    // Hands the run of queue entry `entry` to the actor's boid.
    static void SetBoidTargets(ZActor* actor, int entry);
};

class ZFullBody : public ZState {
public:
    void UpdatePosition(ZActor* actor, float dt) override;
    bool TakeControl(ZActor* actor, bool real) override;
    bool ReleaseControl(ZActor* actor, bool real) override;
};

class ZDead : public ZState {
public:
    void UpdatePosition(ZActor* actor, float dt) override;
    bool TakeControl(ZActor* actor, bool real) override;
};

class ZWounded : public ZState {
public:
    void UpdatePosition(ZActor* actor, float dt) override;
};

class ZSpecialLink : public ZState {
public:
    void UpdatePosition(ZActor* actor, float dt) override;
    bool TakeControl(ZActor* actor, bool real) override;
    bool ReleaseControl(ZActor* actor, bool real) override;
};

class ZIdle : public ZState {
public:
    void UpdatePosition(ZActor* actor, float dt) override;
    bool TakeControl(ZActor* actor, bool real) override;
    bool ReleaseControl(ZActor* actor, bool real) override;
};

struct ZStates {
    enum : int {
        kFollowPath = 0,
        kFullBody = 1,
        kDead = 2,
        kWounded = 3,
        kSpecialLink = 4,
        kIdle = 5,
        kSize = 20,
    };
    static ZState* m_States[kSize];
    static int m_PathAction2Program[kSize];
    static ZFollowPath m_FollowPath;
    static ZFullBody m_FullBody;
    static ZDead m_Dead;
    static ZWounded m_Wounded;
    static ZSpecialLink m_SpecialLink;
    static ZIdle m_Idle;
    // The program at `index`, null outside the table or for an empty slot.
    static ZState* Get(int index) { return index >= 0 && index < kSize ? m_States[index] : nullptr; }
    // The program for a path action: action 0 follows the path, every other one is a special
    // link unless the game mapped it; null outside the table.
    static ZState* ForPathAction(int action);
    // Back to the engine's table (the game's programs and action mapping go) at every start.
    static void StaticReset();
};

}  // namespace Locomotion
