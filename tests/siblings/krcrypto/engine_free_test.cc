// Free wipes every buffer that may hold a secret: session keys, unwrapped keys, plain text and
// key files; cipher text goes back as it is. Seen through Free's test seam, before the memory
// goes back.
#include <gtest/gtest.h>
#include <krcrypto/free_observer.h>
#include <krcrypto/krcrypto.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "siblings/krcrypto/engine_fixture.h"
#include "support/openssl_reference.h"
#include "support/temp_folder.h"
#include "support/test_pki.h"

namespace {

using testing_pki::pki;

// The start address serves for comparison only, since the block is gone once Free returns; that is
// why its bytes are copied.
struct ReleasedBlock {
  const unsigned char* start;
  std::string bytes;  // as the block stood when it was released
};

// A buffer that krcrypto hands out, with the length of its content.
struct Output {
  void* buffer = nullptr;
  int length = 0;
};

struct OutputCase {
  const char* name;
  // Called inside the test body, so engines and keys are made at run time and a failed EXPECT in
  // it counts against the running test.
  std::function<Output()> make;
};
std::ostream& operator<<(std::ostream& os, const OutputCase& c) { return os << c.name; }

class FreeWipeTest : public ::testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override { SetFreeObserver(&observe, &released_); }
  // The observer holds a pointer to released_, so it has to be removed before the fixture is
  // destroyed; a later Free would otherwise write to a dead vector.
  void TearDown() override { SetFreeObserver(nullptr, nullptr); }

  // Static, so that it can be passed as a plain function pointer; the vector to fill arrives
  // through context. The size is that of the whole block, which may be larger than the content.
  static void observe(const void* block, std::size_t size, void* context) {
    const auto* start = static_cast<const unsigned char*>(block);
    static_cast<std::vector<ReleasedBlock>*>(context)->push_back(
        {start, std::string(reinterpret_cast<const char*>(start), size)});
  }

  std::vector<ReleasedBlock> released_;
};

TEST_P(FreeWipeTest, EveryByteOfTheBufferIsZeroWhenItIsReleased) {
  const Output out = GetParam().make();
  ASSERT_NE(out.buffer, nullptr);
  ASSERT_GT(out.length, 0);
  const auto* content = static_cast<const unsigned char*>(out.buffer);
  // Content that was zero from the start would let the check after Free pass without any wiping.
  ASSERT_NE(std::string(reinterpret_cast<const char*>(content), out.length),
            std::string(out.length, '\0'))
      << "nothing to wipe";
  released_.clear();  // what making the output released along the way

  Free(out.buffer);
  // From here on content is just an address: its memory has been released, and the bytes are read
  // from the observer's copy.
  ASSERT_EQ(released_.size(), 1u);
  const ReleasedBlock& block = released_[0];
  // The block holds the whole content, and all of it is zero.
  ASSERT_LE(block.start, content);
  // The block may start before the content and end after it. If it started 16 bytes earlier, the
  // comparison below would begin at offset 16 of the copy.
  ASSERT_GE(block.start + block.bytes.size(), content + out.length);
  EXPECT_EQ(block.bytes.substr(static_cast<std::size_t>(content - block.start), out.length),
            std::string(out.length, '\0'));
}

// One row for each kind of secret output. The functions use EXPECT because they return a value; if
// a call fails and leaves the buffer null, the test stops at its own null check.
const OutputCase kOutputs[] = {
    {"SessionKey",
     [] {
       Output out;
       unsigned char* key = nullptr;
       EXPECT_EQ(CreateSessionKey(32, &key, 0, 0), kKrOk);
       out.buffer = key;
       out.length = 32;
       return out;
     }},
    {"UnwrappedSessionKey",
     [] {
       // The engine is deleted when this function returns, while the buffer is still read and
       // released by the test, so the buffer must outlive its engine.
       krtest::EnginePtr alice = krtest::make_engine("alice", pki().alice_key, "", "");
       const std::string& wrapped = pki().wrapped_for_alice;  // made by OpenSSL
       char* text = nullptr;
       Output out;
       EXPECT_EQ(alice->RsaDecryptSessionKey(reinterpret_cast<const unsigned char*>(wrapped.data()),
                                             static_cast<int>(wrapped.size()), &text, &out.length),
                 kKrOk);
       out.buffer = text;
       return out;
     }},
    {"PlainText",
     [] {
       krtest::EnginePtr engine(CreateCrypto());
       const std::string key(32, 'k');
       const std::string plain = "plain text";
       const auto* k = reinterpret_cast<const unsigned char*>(key.data());
       unsigned char* sealed = nullptr;
       int sealed_length = 0;
       EXPECT_EQ(
           engine->CryptoData(reinterpret_cast<const unsigned char*>(plain.data()),
                              static_cast<int>(plain.size()), k, 32, 1, &sealed, &sealed_length, 0),
           kKrOk);
       Output out;
       unsigned char* opened = nullptr;
       EXPECT_EQ(engine->CryptoData(sealed, sealed_length, k, 32, 0, &opened, &out.length, 0),
                 kKrOk);
       // This release is seen by the observer as well, and is among the entries the test clears
       // before its own Free.
       Free(sealed);
       out.buffer = opened;
       return out;
     }},
    {"KeyFile",
     [] {
       // The folder object ends with this function; the test goes on with the engine's copy of the
       // file's bytes.
       const testing_files::TempFolder folder;
       testing_files::write_file(folder.path() / "alice.key", pki().alice_key);
       unsigned char* data = nullptr;
       Output out;
       EXPECT_EQ(ReadFromFile(folder.file("alice.key").c_str(), &data, &out.length), kKrOk);
       out.buffer = data;
       return out;
     }},
};

INSTANTIATE_TEST_SUITE_P(Outputs, FreeWipeTest, ::testing::ValuesIn(kOutputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Cipher text is made to be sent: wiping it would only cost the data ciphers a second pass.
TEST(FreeTest, CipherTextIsReleasedAsItIs) {
  krtest::EnginePtr engine(CreateCrypto());
  const std::string key(32, 'k');
  const std::string plain(100, 'p');
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* in = reinterpret_cast<const unsigned char*>(plain.data());
  const unsigned char iv[16] = {};
  struct Sealed {
    const char* cipher;
    unsigned char* buffer = nullptr;
    int length = 0;
  };
  // Buffer and length keep their defaults, null and 0, until the engine fills them.
  Sealed gcm{"GCM"}, cbc{"CBC"};
  ASSERT_EQ(engine->CryptoData(in, 100, k, 32, 1, &gcm.buffer, &gcm.length, 0), kKrOk);
  ASSERT_EQ(engine->AesCryptoData(in, 100, k, 32, iv, 1, &cbc.buffer, &cbc.length), kKrOk);
  // The list holds copies of the two structs, but the pointers are the same, so each buffer is
  // released once, here.
  for (const Sealed& s : {gcm, cbc}) {
    SCOPED_TRACE(s.cipher);
    // Copied before Free, because the buffer cannot be read afterwards.
    const std::string content(reinterpret_cast<const char*>(s.buffer), s.length);
    std::vector<std::string> released;
    // The lambda captures nothing, as it must convert to a function pointer; released travels
    // through the context argument.
    SetFreeObserver(
        [](const void* block, std::size_t size, void* seen) {
          static_cast<std::vector<std::string>*>(seen)->emplace_back(
              static_cast<const char*>(block), size);
        },
        &released);
    Free(s.buffer);
    SetFreeObserver(nullptr, nullptr);
    ASSERT_EQ(released.size(), 1u);
    // A search and not a comparison, because the released block may be larger than the cipher text
    // in it.
    EXPECT_NE(released[0].find(content), std::string::npos);
  }
}

TEST(FreeTest, NullReleasesNothing) {
  int calls = 0;
  // The observer counts calls, so a count of 0 shows that Free(nullptr) does not reach it.
  SetFreeObserver([](const void*, std::size_t, void* count) { ++*static_cast<int*>(count); },
                  &calls);
  Free(nullptr);
  SetFreeObserver(nullptr, nullptr);
  EXPECT_EQ(calls, 0);
}

}  // namespace
