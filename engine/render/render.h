// ZRender: a render object of the system object's render list (newest first, each linked to
// the next). So far only the list link and the per-frame update; views and drawing are not
// here yet.
#pragma once

class ZRender {
public:
    virtual ~ZRender() = default;
    // Updates and draws the object's views.
    virtual void Update() {}

    ZRender* m_pNext = nullptr;
};
