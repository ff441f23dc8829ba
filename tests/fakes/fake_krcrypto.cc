/*
 * Stands in for the krcrypto library in tests, defining its free functions and an engine class
 * that does no cryptography. A scripted call first records its arguments as a KrCall in the one
 * KrFake, then fills its outputs and return code from the KrScript set for that operation. Output
 * buffers come from hand_out() and go back through Free(), so a test can see which were never
 * returned and which pointers were not the fake's. The log, scripts, buffers and counters are
 * shared by all engines and guarded by one mutex.
 */
#include "fakes/fake_krcrypto.h"

#include <krcrypto/krcrypto.h>

#include <algorithm>
#include <cstring>

namespace fakes {
namespace {

// Keeps a null pointer (nullopt) apart from an empty string in the log. The text is read to its
// first NUL, so it must be terminated.
std::optional<std::string> text_arg(const char* p) {
  if (p == nullptr) return std::nullopt;
  return std::string(p);
}

// A negative length gives an empty string; cast to size_t, -1 would become a huge size.
std::optional<std::string> bytes_arg(const void* p, int length) {
  if (p == nullptr) return std::nullopt;
  if (length <= 0) return std::string();
  return std::string(static_cast<const char*>(p), static_cast<std::size_t>(length));
}

// Fills a buffer output (pointer and length) from the script.
template <class Byte>
void fill_buffer(Byte** out, int* out_length, const std::optional<std::string>& bytes,
                 const std::optional<int>& length) {
  // With no scripted bytes neither the pointer nor the length is touched, so the caller sees its
  // own initial values. Scripted but empty bytes are different: the caller gets a real buffer with
  // length 0.
  if (!bytes || out == nullptr) return;
  *out = reinterpret_cast<Byte*>(KrFake::instance().hand_out(*bytes));
  // A scripted length overrides the true size, which lets a test report a length that differs from
  // the bytes handed out.
  if (out_length != nullptr) *out_length = length.value_or(static_cast<int>(bytes->size()));
}

// Copies a scripted output into a caller's buffer of capacity *length, never past it.
void fill_caller_buffer(void* buffer, int* length, const std::optional<std::string>& bytes,
                        const std::optional<int>& reported) {
  // *length is the capacity on entry and the reported size on return. With capacity 32 and 40
  // scripted bytes, 32 are copied and *length stays 32 unless the script gives its own value.
  // Without scripted bytes it becomes 0.
  if (buffer == nullptr || length == nullptr) return;
  const std::size_t capacity = *length > 0 ? static_cast<std::size_t>(*length) : 0;
  const std::size_t n = bytes ? std::min(capacity, bytes->size()) : 0;
  if (n > 0) std::memcpy(buffer, bytes->data(), n);
  *length = reported.value_or(static_cast<int>(n));
}

// The engine handed out by CreateCrypto. Apart from its number it has no state, so an answer
// depends only on the operation's name and not on whether Init or BeginUse came before.
class FakeEngine final : public IKrCrypto {
 public:
  // Taking a number also raises the count of live engines, which the destructor lowers again.
  FakeEngine() : number_(KrFake::instance().next_engine_number()) {}
  ~FakeEngine() override { KrFake::instance().engine_deleted(); }

  int Init(const char* const* names, int count, const char* key, const char* cert, const char* ca,
           int flag) override {
    // The names come first and the key, certificate and CA follow. With count 1 the key is at
    // index 1; a null names array adds nothing, which leaves the key at index 0.
    std::vector<std::optional<std::string>> texts;
    for (int i = 0; names != nullptr && i < count; ++i) texts.push_back(text_arg(names[i]));
    texts.push_back(text_arg(key));
    texts.push_back(text_arg(cert));
    texts.push_back(text_arg(ca));
    record("Init", std::move(texts), {count, flag});
    return script("Init").code;
  }
  int SelfTest() override { return simple("SelfTest"); }
  int Uninit() override { return simple("Uninit"); }
  int GetIdentity(char** name, int* length) override {
    record("GetIdentity", {}, {});
    KrScript s = script("GetIdentity");
    fill_buffer(name, length, s.out, s.out_length);
    return s.code;
  }
  // The interface has no length output here, so a scripted out_length has no effect.
  int SignCertificate(const char* request, int serial, char** out) override {
    record("SignCertificate", {text_arg(request)}, {serial});
    KrScript s = script("SignCertificate");
    fill_buffer(out, static_cast<int*>(nullptr), s.out, s.out_length);
    return s.code;
  }
  int VerifyCertificate(const char* certificate, const char* name) override {
    record("VerifyCertificate", {text_arg(certificate), text_arg(name)}, {});
    return script("VerifyCertificate").code;
  }
  int GetCertificate(char** pem, int* length) override {
    record("GetCertificate", {}, {});
    KrScript s = script("GetCertificate");
    fill_buffer(pem, length, s.out, s.out_length);
    return s.code;
  }
  // The scripted code is itself the count: a script with code 3 reports three CAs.
  int GetCaCount() override { return simple("GetCaCount"); }
  int EncryptSessionKey(const unsigned char* key, int length, const char* certificate,
                        unsigned char** out, int* out_length) override {
    record("EncryptSessionKey", {bytes_arg(key, length), text_arg(certificate)}, {length});
    KrScript s = script("EncryptSessionKey");
    fill_buffer(out, out_length, s.out, s.out_length);
    return s.code;
  }
  int DecryptSessionKey(const char* name, const unsigned char* data, int length,
                        unsigned char** key, int* key_length, unsigned char** extra,
                        int* extra_length) override {
    // Recorded before the outputs are filled, so the log shows the lengths the caller passed in. A
    // null length pointer is logged as -1, which keeps it apart from a length of 0.
    record("DecryptSessionKey", {text_arg(name), bytes_arg(data, length)},
           {length, key_length ? *key_length : -1, extra_length ? *extra_length : -1});
    KrScript s = script("DecryptSessionKey");
    // The script's out is the key and out2 the extra output. They are separate buffers, and each
    // needs its own Free.
    fill_buffer(key, key_length, s.out, s.out_length);
    fill_buffer(extra, extra_length, s.out2, s.out2_length);
    return s.code;
  }
  int GetVersion(char** version, int* length) override {
    record("GetVersion", {}, {});
    KrScript s = script("GetVersion");
    fill_buffer(version, length, s.out, s.out_length);
    return s.code;
  }
  int CryptoData(const unsigned char* in, int length, const unsigned char* key, int key_length,
                 int direction, unsigned char** out, int* out_length, int reserved) override {
    // As in DecryptSessionKey, the output length is logged as it was on entry.
    record("CryptoData", {bytes_arg(in, length), bytes_arg(key, key_length)},
           {length, key_length, direction, out_length ? *out_length : -1, reserved});
    KrScript s = script("CryptoData");
    fill_buffer(out, out_length, s.out, s.out_length);
    return s.code;
  }
  // The caller owns both buffers here, so nothing is handed out and nothing needs Free. The two
  // logged numbers are the capacities on entry.
  int GetPubKey(char* pem, int* pem_length, char* detail, int* detail_length) override {
    record("GetPubKey", {}, {pem_length ? *pem_length : -1, detail_length ? *detail_length : -1});
    KrScript s = script("GetPubKey");
    fill_caller_buffer(pem, pem_length, s.out, s.out_length);
    fill_caller_buffer(detail, detail_length, s.out2, s.out2_length);
    return s.code;
  }
  int RsaEncryptSessionKey(const char* key_base64, int length, const char* certificate,
                           const char* name, unsigned char** out, int* out_length) override {
    // The key is logged as text up to its NUL, while length is logged as passed, so a test can
    // compare the two.
    record("RsaEncryptSessionKey", {text_arg(key_base64), text_arg(certificate), text_arg(name)},
           {length});
    KrScript s = script("RsaEncryptSessionKey");
    fill_buffer(out, out_length, s.out, s.out_length);
    return s.code;
  }
  int RsaDecryptSessionKey(const unsigned char* data, int length, char** out,
                           int* out_length) override {
    record("RsaDecryptSessionKey", {bytes_arg(data, length)}, {length});
    KrScript s = script("RsaDecryptSessionKey");
    fill_buffer(out, out_length, s.out, s.out_length);
    return s.code;
  }
  int RsaSign(const char* digest_base64, int length, unsigned char** out,
              int* out_length) override {
    record("RsaSign", {text_arg(digest_base64)}, {length});
    KrScript s = script("RsaSign");
    fill_buffer(out, out_length, s.out, s.out_length);
    return s.code;
  }
  int AesCryptoData(const unsigned char* data, int length, const unsigned char* key, int key_length,
                    const unsigned char* iv, int direction, unsigned char** out,
                    int* out_length) override {
    // The interface passes no length for the IV, so 16 bytes are read; a shorter non-null buffer
    // would be read past its end.
    record("AesCryptoData",
           {bytes_arg(data, length), bytes_arg(key, key_length), bytes_arg(iv, 16)},
           {length, key_length, direction});
    KrScript s = script("AesCryptoData");
    fill_buffer(out, out_length, s.out, s.out_length);
    return s.code;
  }
  // The script's code and output are independent, so a test can combine a failing code with a
  // text.
  int RsaVerify(const unsigned char* signature, int length, const char* certificate,
                const char* digest, char** out, int* out_length) override {
    record("RsaVerify", {bytes_arg(signature, length), text_arg(certificate), text_arg(digest)},
           {length});
    KrScript s = script("RsaVerify");
    fill_buffer(out, out_length, s.out, s.out_length);
    return s.code;
  }
  void BeginUse() override { record("BeginUse", {}, {}); }
  void EndUse() override { record("EndUse", {}, {}); }

 private:
  // For operations with neither arguments nor outputs: the scripted code is the whole answer.
  int simple(const char* op) {
    record(op, {}, {});
    return script(op).code;
  }
  void record(const char* op, std::vector<std::optional<std::string>> texts,
              std::vector<long long> numbers) {
    KrFake::instance().record(KrCall{number_, op, std::move(texts), std::move(numbers)});
  }
  // Returns a copy, so the caller can use it after the lock is released.
  static KrScript script(const char* op) { return KrFake::instance().scripted(op); }

  int number_;
};

}  // namespace

// Created on first use and never deleted, so engines and buffers released by static destructors at
// exit still find it.
KrFake& KrFake::instance() {
  static KrFake* fake = new KrFake;
  return *fake;
}

// Returns the fake to its starting state between tests. Buffers not yet returned are deleted, so
// pointers to them dangle, and a later Free of one counts as foreign. live_engines_ is kept,
// because engines that still exist will lower it when they are deleted.
void KrFake::reset() {
  std::lock_guard lock(mutex_);
  calls_.clear();
  scripts_.clear();
  for (auto& [p, storage] : buffers_) delete storage;
  buffers_.clear();
  create_failures_ = 0;
  // Numbering starts over, so the first engine after a reset is number 1.
  engines_made_ = 0;
  foreign_frees_ = 0;
}

// A script stays in force for all later calls of op until it is replaced or reset.
void KrFake::script(const std::string& op, KrScript result) {
  std::lock_guard lock(mutex_);
  scripts_[op] = std::move(result);
}

void KrFake::fail_create(int count) {
  std::lock_guard lock(mutex_);
  create_failures_ = count;
}

// The log is copied under the lock, so a test can walk the result while other threads go on
// recording.
std::vector<KrCall> KrFake::calls() {
  std::lock_guard lock(mutex_);
  return calls_;
}

std::vector<std::string> KrFake::ops() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const KrCall& c : calls_) names.push_back(c.op);
  return names;
}

std::vector<KrCall> KrFake::calls_of(const std::string& op) {
  std::lock_guard lock(mutex_);
  std::vector<KrCall> found;
  for (const KrCall& c : calls_) {
    if (c.op == op) found.push_back(c);
  }
  return found;
}

std::size_t KrFake::live_engines() {
  std::lock_guard lock(mutex_);
  return live_engines_;
}

// Buffers handed out and not yet freed; above 0 at the end of a test means that the caller kept
// one.
std::size_t KrFake::outstanding_buffers() {
  std::lock_guard lock(mutex_);
  return buffers_.size();
}

std::size_t KrFake::foreign_frees() {
  std::lock_guard lock(mutex_);
  return foreign_frees_;
}

void KrFake::record(KrCall call) {
  std::lock_guard lock(mutex_);
  calls_.push_back(std::move(call));
}

// Looks a script up without using it up. Only an operation with no script gets the defaults below,
// so a script without out suppresses them too.
KrScript KrFake::scripted(const std::string& op) {
  std::lock_guard lock(mutex_);
  const auto found = scripts_.find(op);
  if (found != scripts_.end()) return found->second;
  KrScript s;
  // These two succeed with recognizable bytes by default: sha256 gives 00 to 1F and
  // CreateSessionKey gives A0 to BF. The cast is needed because A0 and above do not fit a signed
  // char.
  if (op == "sha256" || op == "CreateSessionKey") {
    std::string bytes(32, '\0');
    for (int i = 0; i < 32; ++i) bytes[i] = static_cast<char>(op == "sha256" ? i : 0xA0 + i);
    s.out = bytes;
  }
  return s;
}

// Counts down one failure per call: after fail_create(2) two creations fail and the third
// succeeds.
bool KrFake::take_create_failure() {
  std::lock_guard lock(mutex_);
  if (create_failures_ <= 0) return false;
  --create_failures_;
  return true;
}

// Incremented before it is returned, so engines count from 1 and 0 is left for the free functions.
int KrFake::next_engine_number() {
  std::lock_guard lock(mutex_);
  ++live_engines_;
  return ++engines_made_;
}

void KrFake::engine_deleted() {
  std::lock_guard lock(mutex_);
  --live_engines_;
}

// Stores a copy of the bytes with an extra zero, so char* outputs can be read as C text and even
// an empty output has a non-null address. The extra byte is not part of the length that
// fill_buffer reports.
unsigned char* KrFake::hand_out(const std::string& bytes) {
  auto* storage = new std::vector<unsigned char>(bytes.begin(), bytes.end());
  storage->push_back(0);
  std::lock_guard lock(mutex_);
  // Keyed by the address the caller sees, since that is all Free receives.
  buffers_[storage->data()] = storage;
  return storage->data();
}

// An unknown pointer is counted and left alone rather than deleted. A second Free of the same
// buffer ends here too, because its entry is already gone.
bool KrFake::take_back(void* p) {
  std::lock_guard lock(mutex_);
  const auto found = buffers_.find(p);
  if (found == buffers_.end()) {
    ++foreign_frees_;
    return false;
  }
  // The storage is deleted first, as erase invalidates found.
  delete found->second;
  buffers_.erase(found);
  return true;
}

}  // namespace fakes

using fakes::KrCall;
using fakes::KrFake;

namespace {
// Logs a free function's call under engine number 0.
void record_plain(const char* op, std::vector<std::optional<std::string>> texts,
                  std::vector<long long> numbers) {
  KrFake::instance().record(KrCall{0, op, std::move(texts), std::move(numbers)});
}
}  // namespace

IKrCrypto* CreateCrypto() {
  // The attempt is logged even when it then fails. A failed creation builds no engine, so it uses
  // up no number.
  record_plain("CreateCrypto", {}, {});
  if (KrFake::instance().take_create_failure()) return nullptr;
  return new fakes::FakeEngine;
}

// Accepts only engines made by CreateCrypto above, as the cast is unchecked. Deleting null does
// nothing but is still logged.
void DeleteCrypto(IKrCrypto* engine) {
  record_plain("DeleteCrypto", {}, {});
  delete static_cast<fakes::FakeEngine*>(engine);
}

int CreateSessionKey(int length, unsigned char** out, int reserved1, int reserved2) {
  record_plain("CreateSessionKey", {}, {length, reserved1, reserved2});
  fakes::KrScript s = KrFake::instance().scripted("CreateSessionKey");
  fakes::fill_buffer(out, static_cast<int*>(nullptr), s.out, s.out_length);
  return s.code;
}

// The request comes from the script's out and the private key from out2, each in a buffer of its
// own to be freed.
int CreateReqPrivatePair(const char* name, const char* email, char** request, char** private_key) {
  record_plain("CreateReqPrivatePair", {fakes::text_arg(name), fakes::text_arg(email)}, {});
  fakes::KrScript s = KrFake::instance().scripted("CreateReqPrivatePair");
  fakes::fill_buffer(request, static_cast<int*>(nullptr), s.out, s.out_length);
  fakes::fill_buffer(private_key, static_cast<int*>(nullptr), s.out2, s.out2_length);
  return s.code;
}

int sha256(const unsigned char* data, int length, unsigned char* digest) {
  record_plain("sha256", {fakes::bytes_arg(data, length)}, {length});
  fakes::KrScript s = KrFake::instance().scripted("sha256");
  // The digest has no length argument, so the capacity is fixed: digest must have room for 32
  // bytes and never gets more. A shorter script leaves the rest of it as it was.
  int capacity = 32;
  fakes::fill_caller_buffer(digest, &capacity, s.out, std::nullopt);
  return s.code;
}

int aes_128_cbc(const char* in, const char* key, const char* iv, char* out, int* out_length,
                int direction) {
  // The input, key and IV are plain char pointers without lengths, so the log holds each only up
  // to its first NUL.
  record_plain("aes_128_cbc", {fakes::text_arg(in), fakes::text_arg(key), fakes::text_arg(iv)},
               {out_length ? *out_length : -1, direction});
  fakes::KrScript s = KrFake::instance().scripted("aes_128_cbc");
  fakes::fill_caller_buffer(out, out_length, s.out, s.out_length);
  return s.code;
}

int ReadFromFile(const char* path, unsigned char** out, int* length) {
  record_plain("ReadFromFile", {fakes::text_arg(path)}, {});
  fakes::KrScript s = KrFake::instance().scripted("ReadFromFile");
  fakes::fill_buffer(out, length, s.out, s.out_length);
  return s.code;
}

// No file is written; the bytes that would have been saved can be read from the log.
int SaveToFile(const unsigned char* data, int length, const char* path) {
  record_plain("SaveToFile", {fakes::bytes_arg(data, length), fakes::text_arg(path)}, {length});
  return KrFake::instance().scripted("SaveToFile").code;
}

void Free(void* buffer) {
  // Logs "buffer" or null instead of the address, which would differ from run to run. Freeing null
  // is logged but does not count as foreign.
  record_plain("Free", {buffer == nullptr ? std::nullopt : std::optional<std::string>("buffer")},
               {});
  if (buffer != nullptr) KrFake::instance().take_back(buffer);
}

// The plain text goes into the log, so a test can check what was protected.
orb::SecureString SecStringImpl(const std::string& text) {
  record_plain("SecStringImpl", {text}, {});
  return orb::SecureString(text);
}

// Only the call is logged, not the text it reveals.
std::string UnSecStringImpl(const orb::SecureString& value) {
  record_plain("UnSecStringImpl", {}, {});
  return std::string(value.reveal());
}
