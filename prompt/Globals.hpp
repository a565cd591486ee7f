#pragma once
// The library's process-wide objects that other code may look up by name: the
// prompt views and the quick action's sheet parts. Each is a strong reference
// laid out as a single object pointer.
#include "Foundation/Object.hpp"
#include "objc/objc.hpp"

#define VANTLE_EXPORT extern "C" __attribute__((visibility("default")))

VANTLE_EXPORT objc::Strong<NS::Object> bannerView;
VANTLE_EXPORT objc::Strong<NS::Object> capsuleView;
VANTLE_EXPORT objc::Strong<NS::Object> lpmButton;
VANTLE_EXPORT objc::Strong<NS::Object> lpmLabel;
VANTLE_EXPORT objc::Strong<NS::Object> lpmBaseVC;
