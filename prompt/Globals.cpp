#include "prompt/Globals.hpp"

objc::Strong<NS::Object> bannerView;
objc::Strong<NS::Object> capsuleView;
objc::Strong<NS::Object> lpmButton;
objc::Strong<NS::Object> lpmLabel;
objc::Strong<NS::Object> lpmBaseVC;
