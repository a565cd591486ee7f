#pragma once
// The maker's preference reader, reached by name at run time. Every read names
// the preferences domain and passes its default; without the kit (a process
// where it is missing, or a class of that name without the kit's methods) every
// read gives that default.
#include "Foundation/String.hpp"
#include "objc/objc.hpp"

namespace TS {

class PrefsManager : public NS::Object {
 public:
  // Fetched afresh before every read, never kept.
  static PrefsManager* sharedInstance() {
    Class cls = objc::cls<"TSPrefsManager">();
    if (!objc::answers(cls, objc::sel<"sharedInstance">())) return nullptr;
    return objc::send<PrefsManager*()>(cls, objc::sel<"sharedInstance">());
  }

  static bool readBool(const char* domain, const char* key, bool fallback) {
    PrefsManager* manager = sharedInstance();
    if (!objc::answers(manager, objc::sel<"boolForKey:defaultValue:ID:">())) return fallback;
    return objc::send<bool(NS::String*, bool, NS::String*)>(manager, objc::sel<"boolForKey:defaultValue:ID:">(),
                                                            NS::String::string(key), fallback, NS::String::string(domain));
  }

  static int readInt(const char* domain, const char* key, int fallback) {
    PrefsManager* manager = sharedInstance();
    if (!objc::answers(manager, objc::sel<"intForKey:defaultValue:ID:">())) return fallback;
    return objc::send<int(NS::String*, int, NS::String*)>(manager, objc::sel<"intForKey:defaultValue:ID:">(),
                                                          NS::String::string(key), fallback, NS::String::string(domain));
  }

  static NS::Object* readObject(const char* domain, const char* key, NS::Object* fallback) {
    PrefsManager* manager = sharedInstance();
    if (!objc::answers(manager, objc::sel<"objectForKey:defaultValue:ID:">())) return fallback;
    return objc::send<NS::Object*(NS::String*, NS::Object*, NS::String*)>(
        manager, objc::sel<"objectForKey:defaultValue:ID:">(), NS::String::string(key), fallback, NS::String::string(domain));
  }

  // The colour stored under `key`, or the one `defaultHex` ("FFFFFF") names.
  static NS::Object* readColour(const char* domain, const char* key, const char* defaultHex) {
    PrefsManager* manager = sharedInstance();
    if (!objc::answers(manager, objc::sel<"colourForKey:defaultColour:ID:">())) return nullptr;
    return objc::send<NS::Object*(NS::String*, NS::String*, NS::String*)>(
        manager, objc::sel<"colourForKey:defaultColour:ID:">(), NS::String::string(key),
        NS::String::string(defaultHex), NS::String::string(domain));
  }
};

}  // namespace TS
