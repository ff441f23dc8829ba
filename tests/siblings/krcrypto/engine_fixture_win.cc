// The engine suites' fixture on Windows (under Wine): the scratch folder that the openssl
// checks read afterwards, and the checks written down for the build machine to run once the
// program has ended (a Windows program cannot start the Linux openssl command).
// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "siblings/krcrypto/engine_fixture.h"

namespace krtest {
namespace {

std::vector<BYTE> token_user() {
  HANDLE token = nullptr;
  std::vector<BYTE> user(256);
  DWORD n = 0;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  if (!GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &n)) {
    user.clear();
  }
  CloseHandle(token);
  return user;
}

}  // namespace

bool owner_only(const std::filesystem::path& path) {
  const std::vector<BYTE> user = token_user();
  if (user.empty()) return false;
  PSID me = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  std::unique_ptr<void, decltype(&LocalFree)> release(descriptor, LocalFree);
  if (dacl == nullptr) return false;  // no DACL: everyone may open it
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID system = nullptr;
  AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
  bool mine = false;
  bool others = false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&header))) return false;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(header)->SidStart;
    if (EqualSid(sid, me)) {
      mine = true;
    } else if (!EqualSid(sid, system)) {
      others = true;
    }
  }
  FreeSid(system);
  return mine && !others;
}

namespace system_side {

const std::filesystem::path& scratch_folder() {
  static const std::filesystem::path dir = [] {
    const std::filesystem::path made(KRTEST_OUT_DIR);
    std::error_code ignored;
    std::filesystem::remove_all(made, ignored);
    std::filesystem::create_directories(made);
    return made;
  }();
  return dir;
}

void command_check(const std::string& command, bool succeeds) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "?";
  std::ofstream(scratch() / "openssl_checks.txt", std::ios::binary | std::ios::app)
      << name << '\t' << (succeeds ? 0 : 1) << '\t' << command << '\n';
}

}  // namespace system_side
}  // namespace krtest
