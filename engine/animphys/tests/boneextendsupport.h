// A hanging chain for the bone-extension tests: particle 0 locked at the top, `links` particles
// 10 apart below it (or along +x when `horizontal`), one type-1 group; mapper entry k draws
// particle k with bone k, its parent entry k − 1 and its child entry k + 1.
#pragma once

#include "engine/animphys/boneextend.h"

#include <cstring>
#include <vector>

namespace kvntest {

struct SChainDesc {
    Fysix::PP_ pp;
    std::vector<SBoneMapper> mapper;
};

inline SChainDesc Chain(int links = 8, bool horizontal = false, int bodies = 1)
{
    SChainDesc d;
    d.pp.m_vGravity[1] = -1500.0f;
    d.pp.m_nManifold = 1;
    d.pp.m_nIterations = 4;
    d.pp.m_fVelocityRetention = 0.98f;
    d.pp.m_Particles.push_back({{0, 0, 0}, 1.0f, -1.0f, 1});
    for (int k = 1; k <= links; ++k)
        d.pp.m_Particles.push_back({{0, -10.0f * k, 0}, 1.0f, 2.0f, 0});
    d.pp.m_Groups = {{1, 1, 1.0f, 0.0f, 0.0f}};
    for (int k = 0; k < links; ++k)
        d.pp.m_Constraints.push_back({0, static_cast<uint16_t>(k), static_cast<uint16_t>(k + 1)});
    // Horizontal: the template's −y becomes +x (the y axis row is −x).
    const float upright[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float sideways[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int b = 0; b < bodies; ++b) {
        Fysix::PP_::SBody body = {{200.0f * b, 0, 0}, {}};
        std::memcpy(body.m_mAxes, horizontal ? sideways : upright, sizeof(body.m_mAxes));
        d.pp.m_Bodies.push_back(body);
    }
    d.mapper.resize(links + 1);
    for (int k = 0; k <= links; ++k) {
        SBoneMapper& m = d.mapper[k];
        m.m_nBone = static_cast<uint16_t>(k);
        m.m_nParticle = static_cast<uint16_t>(k);
        m.m_nParent = static_cast<uint16_t>(k > 0 ? k - 1 : 0);
        if (k < links) {
            m.m_nChildren = 1;
            m.m_pChildren = new uint16_t[1]{static_cast<uint16_t>(k + 1)};
        }
    }
    return d;
}

// A bone extension that counts its fixed steps (one face request per step).
class CountingExtend : public ZBoneExtend {
public:
    const ZFastBoxColi* GetCollisionFaces(uint16_t body, ZGEOM* geom) override
    {
        ++m_iSteps;
        return ZBoneExtend::GetCollisionFaces(body, geom);
    }
    int m_iSteps = 0;
};

}  // namespace kvntest
