#pragma once
namespace content {
// The garage scene "garage".
void RegisterGarageScene();
} // namespace content
