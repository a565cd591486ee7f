#pragma once
// One signature made ready for calls across the boundary: the encoding read
// once, and the host's calling convention for it (a libffi call interface).
#include <ffi.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/guest/Encoding.hpp"
#include "sim/guest/Frame.hpp"

namespace sim::guest {

class PreparedCall {
 public:
  // The call for `encoding`, made once and kept; nullptr when the encoding holds
  // something no call can pass.
  static const PreparedCall* forEncoding(const std::string& encoding);

  const Signature& signature() const { return signature_; }
  const std::string& encoding() const { return encoding_; }
  ffi_cif* cif() const { return &cif_; }

  // Guest to host: calls `function` with the arguments in `frame` and puts its
  // result back in `frame`. Pointers to blocks whose code is guest code are
  // handed on as blocks the host can call.
  void callHost(void (*function)(), Frame& frame) const;

  // Host to guest: lays out the host's `arguments` in a frame, and reads the
  // guest's result from it into `result` (as libffi hands them to a closure).
  Frame frameFor(void** arguments) const;
  void readResult(Frame& frame, void* result) const;

 private:
  PreparedCall() = default;
  ffi_type* ffiType(const ValueType& type);

  std::string encoding_;
  Signature signature_;
  mutable ffi_cif cif_{};
  std::vector<ffi_type*> argumentTypes_;
  std::vector<std::unique_ptr<ffi_type>> structTypes_;
  std::vector<std::unique_ptr<ffi_type*[]>> structMembers_;
};

}  // namespace sim::guest
