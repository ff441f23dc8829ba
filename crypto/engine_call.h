// The calling pattern shared by the engine-using crypto functions.
//
//   IKrCrypto* pCrypto = find_engine(cryptoId);         // engine_registry.h
//   if (!pCrypto) { MEV_CRYPTO_ASSERT(pCrypto, "RsaSign"); return kCryptoNoEngine; }
//   EngineBytes out;                                     // starts null / 0, always Freed
//   int ret;
//   {
//     EngineUse use(pCrypto);                            // BeginUse ... EndUse
//     ret = pCrypto->RsaSign(text.c_str(), len, out.ptr(), out.len());
//   }
//   if (ret != 0) { MEV_CRYPTO_ASSERT(ret == 0, "RsaSign"); return ret; }
//   signature = out.bytes();                           // then out Frees when it dies
//
// Result lines and assertion reports name the file "lumcrypto"; result lines carry the tag
// "/pki/" and read "<literal><code>", for example "CryptoData return 10".
#ifndef MEVHELP_CRYPTO_ENGINE_CALL_H_
#define MEVHELP_CRYPTO_ENGINE_CALL_H_

#include <krcrypto/krcrypto.h>

#include <string>
#include <string_view>

#include "crypto/engine_registry.h"
#include "mevhelp/ikrcrypto.h"
#include "mevhelp/lumcrypto.h"

namespace mevhelp::crypto {

// The source file that crypto log lines name.
inline constexpr const char kCryptoLogFile[] = "lumcrypto";

// Brackets one engine operation: BeginUse now, EndUse when the bracket ends, whatever the
// operation returned.
class EngineUse {
 public:
  explicit EngineUse(IKrCrypto* engine) : engine_(engine) { engine_->BeginUse(); }
  EngineUse(const EngineUse&) = delete;
  EngineUse& operator=(const EngineUse&) = delete;
  ~EngineUse() { engine_->EndUse(); }

 private:
  IKrCrypto* engine_;
};

// An engine output (pointer and 32-bit length), null and 0 until the engine fills it.
// Released with the engine's Free when it dies, also when the pointer is null. Byte is
// unsigned char for data outputs and char for text outputs.
template <class Byte>
class EngineOutput {
 public:
  EngineOutput() = default;
  EngineOutput(const EngineOutput&) = delete;
  EngineOutput& operator=(const EngineOutput&) = delete;
  ~EngineOutput() { release(); }

  // Addresses to hand to the engine.
  Byte** ptr() { return &data_; }
  int* len() { return &length_; }

  bool is_null() const { return data_ == nullptr; }
  Byte* data() const { return data_; }
  int length() const { return length_; }
  // The bytes (pointer and length); empty for null or a negative length.
  std::string bytes() const {
    if (data_ == nullptr || length_ <= 0) return {};
    return std::string(reinterpret_cast<const char*>(data_), static_cast<std::size_t>(length_));
  }
  // The output read as NUL-terminated text; empty for null.
  std::string text() const {
    return data_ == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(data_));
  }

  // Frees now (Free is called exactly once per output, null or not).
  void release() {
    if (!released_) {
      released_ = true;
      Free(data_);
      data_ = nullptr;
      length_ = 0;
    }
  }

 private:
  Byte* data_ = nullptr;
  int length_ = 0;
  bool released_ = false;
};
using EngineBytes = EngineOutput<unsigned char>;
using EngineText = EngineOutput<char>;

// Looks up the engine of `crypto_id` and returns `operation(engine)`, run inside a
// BeginUse/EndUse bracket; kCryptoNoEngine, calling nothing, when there is no engine.
template <class Operation>
int call_bracketed(int crypto_id, Operation&& operation) {
  IKrCrypto* engine = find_engine(crypto_id);
  if (engine == nullptr) return kCryptoNoEngine;
  EngineUse use(engine);
  return operation(engine);
}

// The same without the bracket, for the operations that the engine runs unlocked.
template <class Operation>
int call_unbracketed(int crypto_id, Operation&& operation) {
  IKrCrypto* engine = find_engine(crypto_id);
  if (engine == nullptr) return kCryptoNoEngine;
  return operation(engine);
}

// Writes the result line "<literal><code>" at error level, tagged "/pki/", naming the file
// "lumcrypto", `line` and `function`. `literal` ends in a blank, e.g. "CryptoData return ".
void write_result_line(int line, const char* function, const char* literal, int code);

// The assertion report on `expression`, naming the file "lumcrypto", `line` and `function`.
void write_assert_report(int line, const char* function, const char* expression);

}  // namespace mevhelp::crypto

// A result line from the current source line.
#define MEV_CRYPTO_RESULT(function, literal, code) \
  ::mevhelp::crypto::write_result_line(__LINE__, function, literal, code)
// An assertion report on `expr` when it is false; the report names the expression as written
// (so name the engine pointer pCrypto, the code ret, and so on).
#define MEV_CRYPTO_ASSERT(expr, function)                                           \
  do {                                                                              \
    if (!(expr)) ::mevhelp::crypto::write_assert_report(__LINE__, function, #expr); \
  } while (0)
// The same with the reported expression given as text: for expressions whose reported
// spelling differs from the formatted code ("! strUserName.empty()", "iv.length() == 16").
#define MEV_CRYPTO_ASSERT_TEXT(ok, expression, function)                               \
  do {                                                                                 \
    if (!(ok)) ::mevhelp::crypto::write_assert_report(__LINE__, function, expression); \
  } while (0)

#endif  // MEVHELP_CRYPTO_ENGINE_CALL_H_
