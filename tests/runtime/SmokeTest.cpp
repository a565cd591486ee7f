/*
 * Checks that the root class allocates an object whose retain count starts at one.
 */
#include <gtest/gtest.h>

#include "Foundation/Object.hpp"

TEST(Runtime, RootClassAllocates) {
  auto* object = NS::Object::make(NS::Object::cls());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->retainCount(), 1u);
  object->release();
}
