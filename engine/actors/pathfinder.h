// PF4::ZInterface: the navigation runtime of a loaded scene, over the scene's navigation block.
// So far only what scene loading hands it: the conversion of its door object numbers to refs;
// the region-and-gate queries are not here yet.
#pragma once

namespace PF4 {

class ZInterface {
public:
    virtual ~ZInterface() = default;
    // Entry k - 1 of remap is the ref of old object number k (count entries).
    virtual void RemapDoorRefs(unsigned* /*remap*/, unsigned /*count*/) {}
};

}  // namespace PF4
