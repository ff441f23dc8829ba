// The process-wide registry of crypto engines, keyed by the caller's cryptoId.
//
// Made empty on first use and kept for the life of the process; engines still registered when
// the library unloads are neither uninitialised nor released. An entry may hold null
// (CreateCrypto failed), which counts as no engine. The registry has no lock: InitCrypto must
// not run at the same time as any other crypto call.
#ifndef MEVHELP_CRYPTO_ENGINE_REGISTRY_H_
#define MEVHELP_CRYPTO_ENGINE_REGISTRY_H_

#include <map>

#include "mevhelp/ikrcrypto.h"

namespace mevhelp::crypto {

class EngineRegistry {
 public:
  EngineRegistry() = default;
  EngineRegistry(const EngineRegistry&) = delete;
  EngineRegistry& operator=(const EngineRegistry&) = delete;

  // The engine registered under `crypto_id`, or null when there is none. Never makes an entry.
  IKrCrypto* find(int crypto_id) const;
  // Registers `engine` (null too) under `crypto_id`, in place of what was there. The engine it
  // replaces is the caller's to release.
  void put(int crypto_id, IKrCrypto* engine);
  // Whether `crypto_id` has an entry, a null one included.
  bool has_entry(int crypto_id) const;

 private:
  std::map<int, IKrCrypto*> engines_;
};

// The registry itself (made on first call).
EngineRegistry& engine_registry();

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_ENGINE_REGISTRY_H_
