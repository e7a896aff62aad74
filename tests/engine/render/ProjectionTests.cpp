// Camera projection: objects face +Z, so a camera looks along its +Z with its +X on the right.
#include "engine/render/Projection.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace {

TEST(Projection, WorldToScreenFollowsTheCameraAxesAndDistance) {
    engine::Projection p;
    p.fieldOfView = 90.0f;
    const glm::vec2 screen(1280, 720);
    const glm::vec3 cam(0, 1, 0);
    const glm::quat rot(1, 0, 0, 0);

    const glm::vec3 ahead = p.WorldToScreen({0, 1, 10}, cam, rot, screen);
    EXPECT_NEAR(ahead.x, 640, 1e-3);
    EXPECT_NEAR(ahead.y, 360, 1e-3);
    EXPECT_NEAR(ahead.z, 10, 1e-4);

    const glm::vec3 rightUp = p.WorldToScreen({1, 2, 10}, cam, rot, screen);
    EXPECT_GT(rightUp.x, 640);
    EXPECT_GT(rightUp.y, 360);
    // 90 degrees vertical: a point as far above the axis as it is ahead sits on the top edge.
    EXPECT_NEAR(p.WorldToScreen({0, 11, 10}, cam, rot, screen).y, 720, 1e-2);

    EXPECT_LT(p.WorldToScreen({0, 1, -5}, cam, rot, screen).z, 0) << "behind the camera";

    // Turned 90 degrees about Y, the camera looks along world +X.
    const glm::quat yaw = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const glm::vec3 turned = p.WorldToScreen({10, 1, 0}, cam, yaw, screen);
    EXPECT_NEAR(turned.x, 640, 1e-2);
    EXPECT_NEAR(turned.z, 10, 1e-4);
}

TEST(Projection, ScreenPointToRayInvertsWorldToScreen) {
    engine::Projection p;
    const glm::vec2 screen(720, 1280);
    const glm::vec3 cam(3, 2, -4);
    const glm::quat rot = glm::angleAxis(glm::radians(30.0f), glm::normalize(glm::vec3(0.2f, 1, 0)));
    const glm::vec3 target(5, 1, 8);
    const glm::vec3 s = p.WorldToScreen(target, cam, rot, screen);
    glm::vec3 origin, direction;
    p.RayThroughScreenPoint({s.x, s.y}, cam, rot, screen, origin, direction);
    const glm::vec3 toTarget = glm::normalize(target - origin);
    EXPECT_GT(glm::dot(toTarget, direction), 0.99999f);
    EXPECT_NEAR(glm::length(origin - cam), p.nearClip, 0.05f);
}

} // namespace
