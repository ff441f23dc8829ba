// A fake krcrypto: engines and plain functions that record every call and return scripted
// results. Every buffer it hands out is tracked; tests check that each one went back
// through Free.
//
//   fakes::KrFake& kr = fakes::KrFake::instance();
//   kr.reset();
//   kr.script("RsaSign", {0, std::string("\x01\x02", 2)});   // code, output
//   fakes::KrScript lying(0, std::string(31, 'k'));
//   lying.out_length = 33;                                   // a length that lies
//   kr.script("DecryptSessionKey", lying);
//   ...code under test...
//   EXPECT_EQ(kr.ops(), (std::vector<std::string>{"BeginUse", "RsaSign", "EndUse", "Free"}));
//   EXPECT_EQ(kr.outstanding_buffers(), 0u);
//
// Call records: `engine` is the engine's serial number (1 for the first engine made since
// reset, 2 for the next...; 0 for plain functions). `texts` holds the pointer arguments in
// order (texts up to their NUL, byte inputs with their full length; nullopt for a null
// pointer), `numbers` the integer arguments in order (lengths and capacities on entry).
#ifndef MEVHELP_TESTS_FAKES_FAKE_KRCRYPTO_H_
#define MEVHELP_TESTS_FAKES_FAKE_KRCRYPTO_H_

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

struct KrCall {
  int engine = 0;
  std::string op;
  std::vector<std::optional<std::string>> texts;
  std::vector<long long> numbers;
};

// What an operation returns. Outputs with nullopt stay null (length 0).
//  - buffer outputs (out, out2): handed out as tracked buffers, with `out_length` (or
//    `out2_length`) when set, else the bytes' length; text outputs are NUL-terminated.
//  - caller-buffer outputs (GetPubKey's two buffers, aes_128_cbc, sha256's digest): copied
//    into the caller's buffer, never more than its capacity; the returned length is the
//    count written, or `out_length` when set (to script a lying engine).
struct KrScript {
  KrScript(int code_ = 0, std::optional<std::string> out_ = std::nullopt,
           std::optional<std::string> out2_ = std::nullopt)
      : code(code_), out(std::move(out_)), out2(std::move(out2_)) {}

  int code = 0;
  std::optional<std::string> out;
  std::optional<std::string> out2;
  std::optional<int> out_length;
  std::optional<int> out2_length;
};

class KrFake {
 public:
  static KrFake& instance();

  // Forgets calls and scripts; CreateCrypto succeeds again; engine numbers restart at 1.
  // Buffers still outstanding are released.
  void reset();

  // Sets what `op` returns from now on (for every engine), until reset or the next script.
  // `op` is an operation name ("Init", "CryptoData", ...) or a plain function
  // ("CreateSessionKey", "sha256", "aes_128_cbc", "ReadFromFile", "SaveToFile", ...).
  // Unscripted operations return 0 without output, except sha256 (the digest bytes
  // 0, 1, ..., 31) and CreateSessionKey (32 bytes 0xA0, 0xA1, ...).
  void script(const std::string& op, KrScript result);

  // The next `count` CreateCrypto calls return null.
  void fail_create(int count);

  std::vector<KrCall> calls();
  // The op names of every call, in order ("CreateCrypto", "Init", "Free", ...).
  std::vector<std::string> ops();
  // The calls of one op.
  std::vector<KrCall> calls_of(const std::string& op);
  // Engines made and not yet released with DeleteCrypto.
  std::size_t live_engines();
  // Buffers handed out and not yet released with Free.
  std::size_t outstanding_buffers();
  // Free calls whose pointer the fake never handed out (or handed out and already freed).
  std::size_t foreign_frees();

  // Used by the fake's functions.
  void record(KrCall call);
  KrScript scripted(const std::string& op);
  bool take_create_failure();
  int next_engine_number();
  void engine_deleted();
  // A tracked buffer holding `bytes` and a NUL after them.
  unsigned char* hand_out(const std::string& bytes);
  // Forgets a tracked buffer; false when `p` is not one.
  bool take_back(void* p);

 private:
  std::mutex mutex_;
  std::vector<KrCall> calls_;
  std::map<std::string, KrScript> scripts_;
  std::map<void*, std::vector<unsigned char>*> buffers_;
  int create_failures_ = 0;
  int engines_made_ = 0;
  std::size_t live_engines_ = 0;
  std::size_t foreign_frees_ = 0;
};

}  // namespace fakes

#endif  // MEVHELP_TESTS_FAKES_FAKE_KRCRYPTO_H_
