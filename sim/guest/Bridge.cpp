#include "sim/guest/Bridge.hpp"

#include <ffi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "sim/guest/Call.hpp"
#include "sim/guest/Cpu.hpp"
#include "sim/guest/Fault.hpp"
#include "sim/guest/GuestMemory.hpp"
#include "sim/guest/Images.hpp"
#include "sim/guest/Pointers.hpp"

namespace sim::guest {
namespace {

struct GuestFunction {
  uint64_t address = 0;
  const PreparedCall* call = nullptr;
  ffi_closure* closure = nullptr;
  HostFunction code = nullptr;
};

// Keyed by guest address and encoding: the same code may be registered under
// two encodings.
std::map<std::pair<uint64_t, std::string>, std::unique_ptr<GuestFunction>>& guestFunctions() {
  static auto* functions = new std::map<std::pair<uint64_t, std::string>, std::unique_ptr<GuestFunction>>;
  return *functions;
}

std::unordered_map<HostFunction, uint64_t>& codeToGuest() {
  static auto* map = new std::unordered_map<HostFunction, uint64_t>;
  return *map;
}

void runGuest(ffi_cif*, void* result, void** arguments, void* data) {
  auto* function = static_cast<GuestFunction*>(data);
  Frame frame = function->call->frameFor(arguments);
  if (resultLocation(function->call->signature().result).indirect) frame.x8 = reinterpret_cast<uint64_t>(result);
  Cpu::instance().call(function->address, frame);
  function->call->readResult(frame, result);
}

// Block layout, from the public Blocks ABI (libclosure's Block_private.h):
// isa, flags, reserved, invoke, descriptor; the descriptor holds reserved and
// size, then copy and dispose helpers when flagged, then the signature.
struct BlockLiteral {
  void* isa;
  int flags;
  int reserved;
  uint64_t invoke;
  const uint64_t* descriptor;
};
// With pointer authentication the invoke pointer is signed with key IA and the
// isa with DA and the runtime's discriminator for isa (0x6ae1), each blended
// with the field's address.
constexpr PointerSigning kBlockInvokeSigning{true, 0, true, 0};
constexpr PointerSigning kBlockIsaSigning{true, 2, true, 0x6ae1};
constexpr int kHasCopyDispose = 1 << 25;
constexpr int kHasSignature = 1 << 30;
constexpr int kIsGlobal = 1 << 28;
constexpr size_t kLargestBlock = 4096;

std::vector<std::unique_ptr<unsigned char[]>>& kept() {
  static auto* blocks = new std::vector<std::unique_ptr<unsigned char[]>>;
  return *blocks;
}

// Host blocks handed to the guest, with the invoke each had: the guest may
// hand them back, and only then is an invoke that is host code taken.
std::unordered_map<const void*, uint64_t>& handedToGuest() {
  static auto* blocks = new std::unordered_map<const void*, uint64_t>;
  return *blocks;
}

// The descriptor's fields the host reads: reserved and size, the copy and
// dispose helpers when flagged, then the signature when flagged.
const uint64_t* checkedDescriptor(const BlockLiteral& block, uint64_t site) {
  const auto descriptor = reinterpret_cast<uint64_t>(block.descriptor);
  if (descriptor == 0) return nullptr;
  if (withoutSignature(descriptor) != descriptor)
    fault(site, "a block's descriptor pointer " + hex(descriptor) + " carries tag or signature bits");
  const size_t words = 2 + ((block.flags & kHasCopyDispose) != 0 ? 2 : 0) + ((block.flags & kHasSignature) != 0 ? 1 : 0);
  if (!guestMayRead(descriptor, 8 * words))
    fault(site, "a block's descriptor (" + hex(descriptor) + ") is not memory the library may read");
  return block.descriptor;
}

std::string blockSignature(const BlockLiteral& block, uint64_t site) {
  const uint64_t* descriptor = checkedDescriptor(block, site);
  if ((block.flags & kHasSignature) == 0 || descriptor == nullptr) return "v@?";
  const uint64_t* slot = descriptor + ((block.flags & kHasCopyDispose) != 0 ? 4 : 2);
  const char* signature = checkedString(*slot, {site, "a block's signature"});
  return signature != nullptr ? signature : "v@?";
}

// The pointer arguments a call's encoding names, checked before the host
// reads them: C strings, objects and classes.
void checkArguments(const Signature& signature, Frame& frame, const std::string& name, uint64_t site) {
  ArgumentCursor cursor;
  for (size_t i = 0; i < signature.arguments.size(); ++i) {
    const ValueType& type = signature.arguments[i];
    const Location where = cursor.next(type);
    if (where.indirect || type.kind != ValueType::Kind::Integer || type.size != 8 || type.isBlock) continue;
    if (type.code != '*' && type.code != '@' && type.code != '#') continue;
    uint64_t value = 0;
    copyValue(frame, where, type, &value, false);
    const ArgumentOf argument{site, name + "'s argument " + std::to_string(i + 1)};
    if (type.code == '*') checkedString(value, argument);
    if (type.code == '@') checkObject(value, argument);
    if (type.code == '#') checkClass(value, argument);
  }
}

}  // namespace

HostFunction hostCallable(uint64_t guest, const std::string& encoding) {
  if (guest == 0) return nullptr;
  auto key = std::make_pair(guest, encoding);
  auto& functions = guestFunctions();
  if (auto found = functions.find(key); found != functions.end()) return found->second->code;
  const PreparedCall* call = PreparedCall::forEncoding(encoding);
  if (call == nullptr) return nullptr;
  auto function = std::make_unique<GuestFunction>();
  function->address = guest;
  function->call = call;
  void* code = nullptr;
  function->closure = static_cast<ffi_closure*>(ffi_closure_alloc(sizeof(ffi_closure), &code));
  if (function->closure == nullptr ||
      ffi_prep_closure_loc(function->closure, call->cif(), runGuest, function.get(), code) != FFI_OK)
    return nullptr;
  function->code = reinterpret_cast<HostFunction>(code);
  codeToGuest()[function->code] = guest;
  HostFunction made = function->code;
  functions.emplace(key, std::move(function));
  return made;
}

std::optional<uint64_t> guestCodeOf(HostFunction host) {
  auto found = codeToGuest().find(host);
  if (found == codeToGuest().end()) return std::nullopt;
  return found->second;
}

uint64_t guestCallable(HostFunction host, const std::string& encoding, const std::string& name) {
  if (host == nullptr) return 0;
  if (std::optional<uint64_t> guest = guestCodeOf(host)) return *guest;
  static auto* traps = new std::map<std::pair<HostFunction, std::string>, uint64_t>;
  auto key = std::make_pair(host, encoding);
  if (auto found = traps->find(key); found != traps->end()) return found->second;
  const PreparedCall* call = PreparedCall::forEncoding(encoding);
  uint64_t trap = Cpu::instance().addTrap(name, [host, call, name, encoding](Cpu& cpu) {
    if (call == nullptr)
      fault(cpu.callSite(), "calling " + name + ", whose type '" + encoding + "' cannot be passed");
    Frame frame = cpu.argumentsAtTrap();
    checkArguments(call->signature(), frame, name, cpu.callSite());
    call->callHost(host, frame);
    cpu.returnFromTrap(frame);
  });
  traps->emplace(key, trap);
  return trap;
}

void handBlockToGuest(const void* block) {
  if (block == nullptr) return;
  handedToGuest()[block] = static_cast<const BlockLiteral*>(block)->invoke;
}

void* hostBlockFor(void* block, uint64_t site) {
  if (block == nullptr) return nullptr;
  auto* literal = static_cast<BlockLiteral*>(block);
  if (!guestMayRead(reinterpret_cast<uint64_t>(block), sizeof(BlockLiteral)))
    fault(site, "a block (" + hex(reinterpret_cast<uint64_t>(block)) + ") is not memory the library may read");
  // A host block the guest was handed, coming back as it was.
  if (auto found = handedToGuest().find(block); found != handedToGuest().end() && found->second == literal->invoke)
    return block;
  const auto at = [](const auto& field) { return reinterpret_cast<uint64_t>(&field); };
  // Authenticated whatever it points at; then it must be the library's code.
  const auto authenticatedField = [&](uint64_t pointer, const PointerSigning& signing, uint64_t storedAt,
                                      const char* what) {
    std::optional<uint64_t> plain = authenticated(pointer, signing, storedAt);
    if (!plain)
      fault(site, std::string("a block's ") + what + " pointer " + hex(pointer) +
                      " is not signed as the platform expects (pointer authentication failed)");
    return *plain;
  };
  const uint64_t guestInvoke = authenticatedField(literal->invoke, kBlockInvokeSigning, at(literal->invoke), "invoke");
  if (!isGuestAddress(guestInvoke))
    fault(site, "a block's invoke pointer " + hex(guestInvoke) + " is not code of a loaded library");
  const uint64_t isa =
      authenticatedField(reinterpret_cast<uint64_t>(literal->isa), kBlockIsaSigning, at(literal->isa), "isa");
  const std::string signature = blockSignature(*literal, site);
  HostFunction invoke = hostCallable(guestInvoke, signature);
  if (invoke == nullptr) fault(guestInvoke, "a block whose signature '" + signature + "' cannot be passed");
  // The copy carries the captured values too (the descriptor gives the size),
  // as the guest's invoke reads them from the block it is given. A global
  // block's copy is made once; any other lives on, as the host may keep it.
  const bool global = (literal->flags & kIsGlobal) != 0;
  static auto* copies = new std::unordered_map<void*, std::unique_ptr<unsigned char[]>>;
  if (auto found = copies->find(block); global && found != copies->end()) return found->second.get();
  size_t size = literal->descriptor != nullptr ? literal->descriptor[1] : sizeof(BlockLiteral);
  size = std::clamp<size_t>(size, sizeof(BlockLiteral), kLargestBlock);
  if (!guestMayRead(reinterpret_cast<uint64_t>(block), size))
    fault(site, "a block of " + std::to_string(size) + " bytes at " + hex(reinterpret_cast<uint64_t>(block)) +
                    " is not memory the library may read");
  auto copy = std::make_unique<unsigned char[]>(size);
  std::memcpy(copy.get(), block, size);
  // The copy is the host's: its pointers are plain.
  reinterpret_cast<BlockLiteral*>(copy.get())->invoke = reinterpret_cast<uint64_t>(invoke);
  reinterpret_cast<BlockLiteral*>(copy.get())->isa = reinterpret_cast<void*>(isa);
  void* made = copy.get();
  if (global)
    copies->emplace(block, std::move(copy));
  else
    kept().push_back(std::move(copy));
  return made;
}

}  // namespace sim::guest
