#pragma once
// Typed message sending. Every send names the method's exact C++ signature:
//
//   objc::send<void(double)>(view, objc::sel<"setAlpha:">(), 0.5);
//
// On Apple platforms this casts objc_msgSend to that function type. In the
// simulator it asks the runtime for the implementation, passing the encoding of
// the signature, so a call whose types disagree with the method aborts loudly.
// A message to nil returns zero (a zeroed struct for struct results).
#include <type_traits>

#include "objc/Encoding.hpp"
#include "objc/runtime.hpp"

namespace objc {

template <typename Signature>
struct Message;

template <typename R, typename... A>
struct Message<R(A...)> {
  using Function = R (*)(id, SEL, A...);

  static R send(const void* receiver, SEL sel, A... args) {
    id self = static_cast<id>(const_cast<void*>(receiver));
    if (self == nullptr) return zero();
#if defined(__APPLE__)
    return reinterpret_cast<Function>(&objc_msgSend)(self, sel, args...);
#else
    IMP imp = objc_msg_lookup_typed(self, sel, signature<R, A...>());
    return reinterpret_cast<Function>(imp)(self, sel, args...);
#endif
  }

  static R sendSuper(const void* receiver, Class superclass, SEL sel, A... args) {
    id self = static_cast<id>(const_cast<void*>(receiver));
    if (self == nullptr) return zero();
    objc_super super{self, superclass};
#if defined(__APPLE__)
    using SuperFunction = R (*)(objc_super*, SEL, A...);
    return reinterpret_cast<SuperFunction>(&objc_msgSendSuper)(&super, sel, args...);
#else
    IMP imp = objc_msg_lookup_super_typed(&super, sel, signature<R, A...>());
    return reinterpret_cast<Function>(imp)(self, sel, args...);
#endif
  }

 private:
  static R zero() {
    if constexpr (!std::is_void_v<R>) return R{};
  }
};

// send<R(A...)>(receiver, selector, args...): arguments convert to the declared
// parameter types, never the other way round.
template <typename Signature, typename... P>
inline auto send(const void* receiver, SEL sel, P&&... args) {
  return Message<Signature>::send(receiver, sel, static_cast<P&&>(args)...);
}

// The same, starting the lookup at `superclass` (a call to super).
template <typename Signature, typename... P>
inline auto sendSuper(const void* receiver, Class superclass, SEL sel, P&&... args) {
  return Message<Signature>::sendSuper(receiver, superclass, sel, static_cast<P&&>(args)...);
}

}  // namespace objc
