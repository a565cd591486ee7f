#pragma once
// Lets the simulated process watch what gets installed on its classes.
#include "objc/runtime.hpp"

extern "C" {

enum SimInstallKind { SimInstallHook = 0, SimInstallAddMethod = 1 };

// Called after each successful MSHookMessageEx and class_addMethod; nullptr stops.
typedef void (*SimInstallObserver)(SimInstallKind kind, Class cls, SEL sel, const char* types);
void sim_runtime_set_install_observer(SimInstallObserver observer);

// Whether `pointer` is a class or metaclass the runtime made (1) or not (0).
int sim_runtime_is_class(const void* pointer);

// Objects made by class_createInstance and not yet disposed.
unsigned long sim_runtime_live_objects(void);
}

extern "C" {
// Called with every object just before its memory is freed, so that platform
// pieces holding unretained references (the notification centre) can forget it.
typedef void (*SimDisposeObserver)(id object);
void sim_runtime_add_dispose_observer(SimDisposeObserver observer);
}

extern "C" {
// Called each time respondsToSelector: or instancesRespondToSelector: answers
// NO: code that asks before it sends found the method missing. `cls` is the
// class asked (a metaclass for class methods); nullptr stops.
typedef void (*SimUnansweredObserver)(Class cls, SEL sel);
void sim_runtime_set_unanswered_observer(SimUnansweredObserver observer);
}
