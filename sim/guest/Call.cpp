#include "sim/guest/Call.hpp"

#include <array>
#include <cstring>
#include <unordered_map>

#include "sim/guest/Bridge.hpp"
#include "sim/guest/Cpu.hpp"

namespace sim::guest {
namespace {

ffi_type* scalarType(const ValueType& type) {
  switch (type.kind) {
    case ValueType::Kind::Void: return &ffi_type_void;
    case ValueType::Kind::Float: return &ffi_type_float;
    case ValueType::Kind::Double: return &ffi_type_double;
    default: break;
  }
  switch (type.size) {
    case 1: return type.isSigned ? &ffi_type_sint8 : &ffi_type_uint8;
    case 2: return type.isSigned ? &ffi_type_sint16 : &ffi_type_uint16;
    case 4: return type.isSigned ? &ffi_type_sint32 : &ffi_type_uint32;
    default: return type.isSigned ? &ffi_type_sint64 : &ffi_type_uint64;
  }
}

// Largest value a result may need: a struct of four doubles, or an ffi_arg.
constexpr size_t kResultBytes = 64;

}  // namespace

ffi_type* PreparedCall::ffiType(const ValueType& type) {
  if (type.kind != ValueType::Kind::Struct) return scalarType(type);
  // Nested as declared: flattened, {S={T=ic}c} would be 8 bytes to libffi
  // where it is 12 in memory.
  auto members = std::make_unique<ffi_type*[]>(type.fields.size() + 1);
  for (size_t i = 0; i < type.fields.size(); ++i) members[i] = ffiType(type.fields[i]);
  members[type.fields.size()] = nullptr;
  auto structure = std::make_unique<ffi_type>();
  structure->type = FFI_TYPE_STRUCT;
  structure->elements = members.get();
  ffi_type* made = structure.get();
  structMembers_.push_back(std::move(members));
  structTypes_.push_back(std::move(structure));
  return made;
}

const PreparedCall* PreparedCall::forEncoding(const std::string& encoding) {
  static auto* prepared = new std::unordered_map<std::string, std::unique_ptr<PreparedCall>>;
  auto found = prepared->find(encoding);
  if (found != prepared->end()) return found->second.get();
  std::unique_ptr<PreparedCall> call;
  if (std::optional<Signature> signature = parseSignature(encoding)) {
    call.reset(new PreparedCall);
    call->encoding_ = encoding;
    call->signature_ = *signature;
    for (const ValueType& argument : signature->arguments) call->argumentTypes_.push_back(call->ffiType(argument));
    ffi_type* result = call->ffiType(signature->result);
    if (ffi_prep_cif(&call->cif_, FFI_DEFAULT_ABI, static_cast<unsigned>(call->argumentTypes_.size()), result,
                     call->argumentTypes_.data()) != FFI_OK)
      call.reset();
  }
  return prepared->emplace(encoding, std::move(call)).first->second.get();
}

void PreparedCall::callHost(void (*function)(), Frame& frame) const {
  const std::vector<ValueType>& arguments = signature_.arguments;
  std::vector<std::array<unsigned char, 32>> storage(arguments.size());
  std::vector<void*> values(arguments.size());
  ArgumentCursor cursor;
  for (size_t i = 0; i < arguments.size(); ++i) {
    Location where = cursor.next(arguments[i]);
    if (where.indirect) {
      // The register holds the address of the caller's copy: guest memory, which
      // the host reads where it is.
      uint64_t address = 0;
      copyValue(frame, where, ValueType::pointer(), &address, false);
      values[i] = reinterpret_cast<void*>(address);
      continue;
    }
    copyValue(frame, where, arguments[i], storage[i].data(), false);
    if (arguments[i].isBlock) {
      uint64_t block = 0;
      std::memcpy(&block, storage[i].data(), 8);
      block = reinterpret_cast<uint64_t>(hostBlockFor(reinterpret_cast<void*>(block), Cpu::instance().callSite()));
      std::memcpy(storage[i].data(), &block, 8);
    }
    values[i] = storage[i].data();
  }
  alignas(16) unsigned char result[kResultBytes] = {};
  const ValueType& type = signature_.result;
  Location where = resultLocation(type);
  void* resultAddress = where.indirect ? reinterpret_cast<void*>(frame.x8) : result;
  ffi_call(&cif_, function, resultAddress, values.data());
  if (type.kind != ValueType::Kind::Void && !where.indirect) copyValue(frame, where, type, result, true);
  if (type.isBlock) handBlockToGuest(reinterpret_cast<const void*>(frame.x[0]));
}

Frame PreparedCall::frameFor(void** arguments) const {
  Frame frame;
  ArgumentCursor cursor;
  for (size_t i = 0; i < signature_.arguments.size(); ++i) {
    const ValueType& type = signature_.arguments[i];
    Location where = cursor.next(type);
    if (where.indirect) {
      // The host's copy stays where it is; the guest reads it there.
      uint64_t address = reinterpret_cast<uint64_t>(arguments[i]);
      copyValue(frame, where, ValueType::pointer(), &address, true);
      continue;
    }
    copyValue(frame, where, type, arguments[i], true);
    if (type.isBlock) handBlockToGuest(*static_cast<void* const*>(arguments[i]));
  }
  return frame;
}

void PreparedCall::readResult(Frame& frame, void* result) const {
  const ValueType& type = signature_.result;
  if (type.kind == ValueType::Kind::Void) return;
  Location where = resultLocation(type);
  if (where.indirect) return;  // the guest wrote it through x8 already
  if (type.kind == ValueType::Kind::Integer) {
    // libffi wants narrow integer results widened to a full ffi_arg.
    uint64_t raw = 0;
    copyValue(frame, where, type, &raw, false);
    if (type.size < 8 && type.isSigned && (raw >> (type.size * 8 - 1)) & 1)
      raw |= ~((uint64_t{1} << (type.size * 8)) - 1);
    std::memcpy(result, &raw, sizeof raw);
    return;
  }
  copyValue(frame, where, type, result, false);
}

}  // namespace sim::guest
