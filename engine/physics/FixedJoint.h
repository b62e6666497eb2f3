#pragma once
// Holds its body to another body (or to the world when `connectedBody` is empty) in the pose
// they had when the joint was made. Over `breakForce` the joint breaks: listeners on the
// object hear OnJointBreak and the joint component removes itself.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <limits>
#include <memory>

class btTypedConstraint;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class FixedJoint : public Component {
public:
    FixedJoint();
    FixedJoint(const FixedJoint& other);
    ~FixedJoint() override;

    Ref<Rigidbody> connectedBody;
    float breakForce = std::numeric_limits<float>::infinity();  // N
    float breakTorque = std::numeric_limits<float>::infinity(); // N*m

    bool IsBroken() const { return broken_; }

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

private:
    friend class PhysicsWorld;
    bool Build(float h);
    void Release();
    std::shared_ptr<PhysicsWorld> world_;
    std::unique_ptr<btTypedConstraint> constraint_;
    Rigidbody* builtA_ = nullptr;
    Rigidbody* builtB_ = nullptr;
    float builtStep_ = 0;
    bool broken_ = false;
    bool registered_ = false;
};

} // namespace engine
