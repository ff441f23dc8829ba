/*
 * Gives the krcrypto engine suites their shared steps: running openssl checks, making initialised
 * engines and releasing engine buffers. Files for a check go to scratch(), where the commands run,
 * so they are named without a folder. The take functions copy a buffer before Free, after which
 * the caller's pointer must not be used again.
 */
#include "siblings/krcrypto/engine_fixture.h"

#include <gtest/gtest.h>

#include "support/openssl_checks.h"
#include "support/temp_folder.h"

namespace krtest {

const std::filesystem::path& scratch() { return testing_pki::checks_folder(); }

void check(const std::string& command) { testing_pki::expect_command(command, true); }

void check_fails(const std::string& command) { testing_pki::expect_command(command, false); }

void expect_opens(const std::string& key_pem, const std::string& wrapped,
                  const std::string& plain) {
  // Numbered names keep calls apart, since on Windows the checks run after the program has ended
  // and need their files unchanged.
  static int count = 0;
  const std::string name = "opens_" + std::to_string(++count);
  testing_files::write_file(scratch() / (name + ".key"), key_pem);
  testing_files::write_file(scratch() / (name + ".bin"), wrapped);
  testing_files::write_file(scratch() / (name + ".plain"), plain);
  check("openssl pkeyutl -decrypt -inkey " + name + ".key -in " + name +
        ".bin -pkeyopt rsa_padding_mode:oaep -pkeyopt rsa_oaep_md:sha256"
        " -pkeyopt rsa_mgf1_md:sha256 | cmp -s - " +
        name + ".plain");
}

EnginePtr make_engine(const std::string& identity, const std::string& key, const std::string& cert,
                      const std::string& ca) {
  EnginePtr engine(CreateCrypto());
  const char* names[] = {identity.c_str()};
  auto opt = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  // EXPECT, because ASSERT cannot be used in a function that returns a value; the engine is
  // returned even when Init fails.
  EXPECT_EQ(engine->Init(names, 1, opt(key), opt(cert), opt(ca), 1), kKrOk);
  return engine;
}

std::string take(void* buffer, int length) {
  std::string bytes;
  if (buffer != nullptr && length > 0) bytes.assign(static_cast<char*>(buffer), length);
  Free(buffer);
  return bytes;
}

std::string take_text(char* text) {
  std::string s = text != nullptr ? std::string(text) : std::string();
  Free(text);
  return s;
}

}  // namespace krtest
