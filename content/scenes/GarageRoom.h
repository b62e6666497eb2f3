#pragma once
// The room around the garage's car: a dark polished floor with a turntable disc, walls with
// light strips, ceiling light panels over the car.
namespace engine {
class Scene;
}

namespace content {
void MakeGarageRoom(engine::Scene& scene);
} // namespace content
