#include "engine/core/Runtime.h"
#include <gtest/gtest.h>
using namespace engine;
TEST(Smoke, Builds) { Runtime rt; Object* o = Object::Create("a"); EXPECT_TRUE(o); }
