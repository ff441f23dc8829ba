#include "siblings/krcrypto/engine_fixture.h"

#include <gtest/gtest.h>

#include "support/shell_command.h"
#include "support/temp_folder.h"
#include "support/test_pki.h"

namespace krtest {

const std::filesystem::path& scratch() {
  static const testing_files::TempFolder folder;
  return folder.path();
}

int run(const std::string& command) {
  return testing_files::run_command("cd " + testing_files::quoted(scratch()) + " && export PKI=" +
                                    testing_files::quoted(testing_pki::pki_file("")) + " && " +
                                    command)
      .status;
}

EnginePtr make_engine(const std::string& identity, const std::string& key, const std::string& cert,
                      const std::string& ca) {
  EnginePtr engine(CreateCrypto());
  const char* names[] = {identity.c_str()};
  auto opt = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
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
