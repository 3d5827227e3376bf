// CIngameMap: the in-game map's icons. Characters and objects add an icon instance for their
// geom with the icon type that stands for them; the map keeps one instance per geom (a second
// add changes its type and whether it is shown). Drawing the map is not here yet.
#pragma once

#include <vector>

// One icon on the map: the geom it stands for, whether it is shown, its icon type.
struct SIconInstance {
    unsigned long m_rGeom = 0;
    bool m_bShown = false;
    int m_eIconType = 0;
};

class CIngameMap {
public:
    virtual ~CIngameMap() = default;
    // Adds (or replaces) the instance of the icon's geom; `show` tells whether it is shown.
    virtual void AddIcon(const SIconInstance* icon, bool show);
    // The instance of a geom, or null.
    const SIconInstance* FindIcon(unsigned long geom) const;

    std::vector<SIconInstance> m_Icons;
};
