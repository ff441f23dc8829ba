#include "crypto/engine_registry.h"

namespace mevhelp::crypto {

std::map<int, IKrCrypto*>& engine_registry() {
  static std::map<int, IKrCrypto*> registry;
  return registry;
}

IKrCrypto* find_engine(int crypto_id) {
  const std::map<int, IKrCrypto*>& registry = engine_registry();
  const auto found = registry.find(crypto_id);
  return found == registry.end() ? nullptr : found->second;
}

}  // namespace mevhelp::crypto
