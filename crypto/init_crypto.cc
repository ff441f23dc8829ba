/*
 * Replaces the engine held under an id: the old one is uninitialised and deleted, a new one is
 * created and registered, and the code from its Init is returned.
 */
#include <krcrypto/krcrypto.h>

#include <string>

#include "crypto/engine_registry.h"
#include "mevhelp/lumcrypto.h"

namespace {

const char* text_or_null(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

long InitCrypto(int cryptoId, const std::string& text1, const std::string& text2,
                const std::string& text3, const std::string& text4) {
  mevhelp::crypto::EngineRegistry& registry = mevhelp::crypto::engine_registry();
  // The old engine goes before the new one is made.
  if (IKrCrypto* old_engine = registry.find(cryptoId)) {
    old_engine->Uninit();
    DeleteCrypto(old_engine);
  }
  IKrCrypto* engine = CreateCrypto();
  // Registering before the null check overwrites the pointer just deleted, even when creation
  // failed. An engine whose Init fails stays registered too.
  registry.put(cryptoId, engine);
  if (engine == nullptr) return kCryptoEngineError;

  const char* const names[1] = {text1.c_str()};
  return engine->Init(names, 1, text_or_null(text2), text_or_null(text3), text_or_null(text4), 1);
}
