#pragma once
// How the UIKit classes are registered when a process boots. Internal to uikit/.
#include "objc/ClassBuilder.hpp"

namespace sim::uikit {

void registerColorClass();
void registerScreenClass();
void registerLayerClass();
void registerConstraintClass();
void registerAnchorClasses();
void registerViewClass();
void registerVisualEffectClasses();

// UIView's methods, by the file that implements them.
void addHierarchyMethods(objc::ClassBuilder& view);
void addLayoutMethods(objc::ClassBuilder& view);
void addAnchorMethods(objc::ClassBuilder& view);

}  // namespace sim::uikit
