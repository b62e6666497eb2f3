#pragma once
// The stat panel at the top right: three bars with their names, then power, weight and drive.
namespace engine {
class Object;
}
class CarInfo;

namespace content {
CarInfo* MakeCarInfoPanel(engine::Object* parent);
} // namespace content
