// The process-wide registry of crypto engines, keyed by the caller's cryptoId.
//
// Made empty on first use and kept for the life of the process; engines still registered
// when the library unloads are neither uninitialised nor released. An entry may hold null (CreateCrypto failed),
// which counts as no engine. The registry has no lock: InitCrypto must not run at the same
// time as any other crypto call.
#ifndef MEVHELP_CRYPTO_ENGINE_REGISTRY_H_
#define MEVHELP_CRYPTO_ENGINE_REGISTRY_H_

#include <map>

#include "mevhelp/ikrcrypto.h"

namespace mevhelp::crypto {

// The registry itself (made on first call).
std::map<int, IKrCrypto*>& engine_registry();

// The engine registered under `crypto_id`, or null when there is none. Never makes one.
IKrCrypto* find_engine(int crypto_id);

}  // namespace mevhelp::crypto

#endif  // MEVHELP_CRYPTO_ENGINE_REGISTRY_H_
