// The transform of a scene object: local position, rotation and scale, and
// its place in the hierarchy.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

class Transform final : public Component {
public:
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};

    [[nodiscard]] Transform* Parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] int ChildCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Transform* GetChild(int i) const { return children_.at(i); }
    [[nodiscard]] const std::vector<Transform*>& Children() const { return children_; }
    [[nodiscard]] int SiblingIndex() const;
    // A descendant by path ("Panel/Label"), inactive ones included; none if absent.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] Transform* Root();
    // "Car/Body": names from the root down to this object.
    [[nodiscard]] std::string Path() const;

    [[nodiscard]] Vec3 Position() const;
    void SetPosition(Vec3 p);
    [[nodiscard]] Quat Rotation() const;
    void SetRotation(Quat q);
    [[nodiscard]] Vec3 LossyScale() const;
    // Local z angle in degrees and its setter.
    [[nodiscard]] float LocalEulerZ() const { return localRotation.ZAngle(); }
    void SetLocalEulerZ(float deg) { localRotation = Quat::EulerZ(deg); }
    [[nodiscard]] Vec3 Right() const { return Rotation().Rotate({1, 0, 0}); }
    [[nodiscard]] Vec3 Up() const { return Rotation().Rotate({0, 1, 0}); }
    [[nodiscard]] Vec3 TransformPoint(Vec3 local) const;
    [[nodiscard]] Vec3 InverseTransformPoint(Vec3 world) const;

private:
    friend class World;
    friend class GameObject;
    friend class SceneLoader;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};
