#pragma once
// The values an axle and a surface entry of the vehicle package start with on every car model;
// models change what they need from there.
#include "engine/physics/PhysicMaterial.h"
#include "engine/vehicle/Axle.h"
#include "engine/vehicle/SurfaceTable.h"

#include <memory>

class AxleDefaults {
public:
    static engine::Axle Axle();
    static engine::MyPhysicMaterial Surface(std::shared_ptr<engine::PhysicMaterial> physicMaterial = nullptr);
};
