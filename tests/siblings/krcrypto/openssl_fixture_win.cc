// The engine tests' fixture on Windows (under Wine): CNG and crypt32 references, and the
// openssl checks written down for the build machine to run once the program has ended (a
// Windows program cannot start the Linux openssl command).
// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <vector>

#include "siblings/krcrypto/fixture_system.h"
#include "siblings/krcrypto/openssl_fixture.h"
#include "support/windows_reference.h"

namespace krtest {
namespace fs = std::filesystem;
namespace {

// Returns the raw TOKEN_USER bytes, or an empty vector on failure. The SID pointer in them points
// into this same buffer, so the vector must live as long as the SID is used.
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

namespace system_side {

fs::path make_scratch() {
  const fs::path dir(KRTEST_OUT_DIR);
  std::error_code ignored;
  // The folder has a fixed name and command_check appends to its list, so leftovers of an earlier
  // run would otherwise be checked again.
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  return dir;
}

// Kept: the openssl checks read it after the program.
void leave_scratch(const fs::path&) {}

// Adds one tab-separated line: the test's name ("?" outside a test), 0 if the command must succeed
// or 1 if it must fail, and the command. Nothing is judged here, so the calling test does not fail
// on it. A command must hold no line break, or it would split the record.
void command_check(const std::string& command, bool succeeds) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name =
      test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "?";
  std::ofstream(scratch() / "openssl_checks.txt", std::ios::binary | std::ios::app)
      << name << '\t' << (succeeds ? 0 : 1) << '\t' << command << '\n';
}

}  // namespace system_side

bool owner_only(const fs::path& path) {
  const std::vector<BYTE> user = token_user();
  if (user.empty()) return false;
  PSID me = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  // dacl points into the descriptor's memory, so the descriptor must stay allocated until the loop
  // is done.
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
    // Only plain allow entries are weighed; a deny entry opens the file to nobody.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    auto* ace = reinterpret_cast<ACCESS_ALLOWED_ACE*>(header);
    // The SID is stored inside the entry itself, starting at SidStart, so its address serves as
    // the SID pointer.
    PSID sid = &ace->SidStart;
    if (EqualSid(sid, me)) {
      mine = true;
    } else if (!EqualSid(sid, system)) {
      others = true;
    }
  }
  FreeSid(system);
  // User plus the system account gives true; user plus Everyone gives false; the system account
  // alone, or an empty list, gives false because mine was never set.
  return mine && !others;
}

std::string aes_cbc(const std::string& key, const std::string& iv, const std::string& data,
                    bool encrypt) {
  // This and the functions below pass their arguments on unchanged, so the shared tests call the
  // same signatures on both systems.
  return winref::aes_cbc(key, iv, data, encrypt);
}

bool gcm_open(const std::string& key, const std::string& sealed, std::string* plain) {
  return winref::gcm_open(key, sealed, plain);
}

std::string sha256_of(const std::string& data) { return winref::sha256(data); }

std::string base64(const std::string& bytes) { return winref::base64(bytes); }

std::string unbase64(const std::string& text) { return winref::unbase64(text); }

std::string public_der(const std::string& cert_pem) { return winref::public_der(cert_pem); }

}  // namespace krtest
