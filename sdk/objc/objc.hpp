#pragma once
// The whole runtime interface: declarations, sends, selectors, blocks, ownership
// and run-time class definition.
#include "objc/Answers.hpp"
#include "objc/Block.hpp"
#include "objc/ClassBuilder.hpp"
#include "objc/Encoding.hpp"
#include "objc/Message.hpp"
#include "objc/Selector.hpp"
#include "objc/Strong.hpp"
#include "objc/runtime.hpp"
