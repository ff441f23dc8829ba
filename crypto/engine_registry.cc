#include "crypto/engine_registry.h"

#include "common/no_destructor.h"

namespace mevhelp::crypto {

std::map<int, IKrCrypto*>& engine_registry() {
  // Never destroyed: engines still registered when the library unloads are neither
  // uninitialised nor released (the engine library may already be gone), and they stay
  // reachable rather than orphaned by a destroyed map.
  static common::NoDestructor<std::map<int, IKrCrypto*>> registry;
  return *registry;
}

IKrCrypto* find_engine(int crypto_id) {
  const std::map<int, IKrCrypto*>& registry = engine_registry();
  const auto found = registry.find(crypto_id);
  return found == registry.end() ? nullptr : found->second;
}

}  // namespace mevhelp::crypto
