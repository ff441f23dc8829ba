#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string_view>

#include "common/no_destructor.h"
#include "mevhelp/mevtrace.h"

namespace mevhelp {
namespace {

// The names worked out so far, by signature text; entries are never removed, so a name stays
// where it is.
struct KeptNames {
  std::mutex mutex;
  std::map<std::string, std::string, std::less<>> by_signature;
};

KeptNames& kept_names() {
  static common::NoDestructor<KeptNames> names;
  return *names;
}

// A lock-free look-up in front of KeptNames, by the address of the signature text. A slot is
// filled once, under KeptNames' lock: its name and signature first, its key last. The copy of
// the signature guards against another text at the same address (a module loaded where an
// unloaded one was).
struct Slot {
  std::atomic<const char*> key{nullptr};
  const char* signature = nullptr;
  const char* name = nullptr;
};
constexpr std::size_t kSlots = 1024;  // a power of two
constexpr std::size_t kMaxFilled = kSlots / 2;
Slot slots[kSlots];
std::size_t filled = 0;  // under KeptNames' lock

std::size_t slot_of(const char* signature) {
  auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(signature));
  h *= 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(h >> 40) & (kSlots - 1);
}

}  // namespace

// The compiler's signature text looks like "void ns::Class<T>::name(int) const [with T = int]":
// the name is what stands between the last blank outside brackets and the parameter list.
std::string function_name_from_signature(const char* signature) {
  if (signature == nullptr) return {};
  std::string_view text(signature);
  if (const auto with = text.rfind(" [with "); with != std::string_view::npos) {
    text = text.substr(0, with);
  }
  const auto close = text.rfind(')');
  if (close == std::string_view::npos) return std::string(text);
  int depth = 0;
  std::size_t open = std::string_view::npos;
  for (std::size_t i = close + 1; i-- > 0;) {
    if (text[i] == ')') ++depth;
    if (text[i] == '(' && --depth == 0) {
      open = i;
      break;
    }
  }
  if (open == std::string_view::npos) return std::string(text);
  std::size_t begin = 0;
  depth = 0;
  for (std::size_t i = open; i-- > 0;) {
    const char c = text[i];
    if (c == '>' || c == ')') ++depth;
    if (c == '<' || c == '(') --depth;
    if (c == ' ' && depth == 0) {
      begin = i + 1;
      break;
    }
  }
  return std::string(text.substr(begin, open - begin));
}

const char* kept_function_name(const char* signature) {
  if (signature == nullptr) return "";
  for (std::size_t i = slot_of(signature);; i = (i + 1) & (kSlots - 1)) {
    const char* key = slots[i].key.load(std::memory_order_acquire);
    if (key == nullptr) break;
    if (key == signature && std::strcmp(slots[i].signature, signature) == 0) return slots[i].name;
  }
  KeptNames& names = kept_names();
  std::lock_guard lock(names.mutex);
  auto it = names.by_signature.find(std::string_view(signature));
  if (it == names.by_signature.end()) {
    it = names.by_signature.emplace(signature, function_name_from_signature(signature)).first;
  }
  if (filled < kMaxFilled) {
    std::size_t i = slot_of(signature);
    for (const char* key; (key = slots[i].key.load(std::memory_order_relaxed)) != nullptr;
         i = (i + 1) & (kSlots - 1)) {
      // Another thread that met the same text at once has filled its slot meanwhile.
      if (key == signature && slots[i].name == it->second.c_str()) return slots[i].name;
    }
    slots[i].signature = it->first.c_str();
    slots[i].name = it->second.c_str();
    slots[i].key.store(signature, std::memory_order_release);
    ++filled;
  }
  return it->second.c_str();
}

}  // namespace mevhelp
