#pragma once
// The dealer scene "autoshow": a bright showroom with the car on a slowly turning table.
namespace content {
void RegisterAutoshowScene();
} // namespace content
