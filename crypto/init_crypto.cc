#include <krcrypto/krcrypto.h>

#include <string>

#include "crypto/engine_registry.h"
#include "mevhelp/lumcrypto.h"

namespace {

const char* text_or_null(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

long InitCrypto(int cryptoId, const std::string& text1, const std::string& text2,
                const std::string& text3, const std::string& text4) {
  using mevhelp::crypto::engine_registry;
  using mevhelp::crypto::find_engine;

  if (IKrCrypto* old_engine = find_engine(cryptoId)) {
    old_engine->Uninit();
    DeleteCrypto(old_engine);
  }
  IKrCrypto* engine = CreateCrypto();
  engine_registry()[cryptoId] = engine;
  if (engine == nullptr) return kCryptoEngineError;

  const char* const names[1] = {text1.c_str()};
  return engine->Init(names, 1, text_or_null(text2), text_or_null(text3), text_or_null(text4), 1);
}
