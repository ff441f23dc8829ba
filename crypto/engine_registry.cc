#include "crypto/engine_registry.h"

#include "common/no_destructor.h"

namespace mevhelp::crypto {

IKrCrypto* EngineRegistry::find(int crypto_id) const {
  const auto found = engines_.find(crypto_id);
  return found == engines_.end() ? nullptr : found->second;
}

void EngineRegistry::put(int crypto_id, IKrCrypto* engine) { engines_[crypto_id] = engine; }

bool EngineRegistry::has_entry(int crypto_id) const { return engines_.contains(crypto_id); }

EngineRegistry& engine_registry() {
  // Never destroyed: engines still registered when the library unloads are neither
  // uninitialised nor released (the engine library may already be gone), and they stay
  // reachable rather than orphaned by a destroyed map.
  static common::NoDestructor<EngineRegistry> registry;
  return *registry;
}

}  // namespace mevhelp::crypto
