#pragma once
// What the library installs on the host's classes, in order. A row either hooks
// a method (keeping the replaced implementation in its slot) or adds a method
// with a type string.
#include "objc/objc.hpp"

struct HookRow {
  const char* className;
  bool classSide;
  const char* selector;
  IMP implementation;
  IMP* slot;          // hooks only
  const char* types;  // added methods only
};

// Rows installed when the library is enabled, then those of the quick action.
struct HookTable {
  const HookRow* rows;
  unsigned count;
};

// The threshold hook, the launch hook and the prompt's methods.
void installPromptRows();
// The battery-icon quick action.
void installQuickActionRows();

// Installs rows in order. Each class is looked up once, just before its first
// row; a class the process lacks installs nothing for its rows.
void installRows(HookTable table);
