// clang-format off
#include <windows.h>
#include <aclapi.h>
// clang-format on

#include <memory>
#include <vector>

#include "support/owner_only.h"

namespace testing_files {
namespace {

// Returns the raw TOKEN_USER buffer, since the SID it points to lies in the same memory. 256 bytes
// are ample: the struct takes 16 on 64-bit Windows and a SID at most 68.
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
  // Points into `user`, which must stay alive and unchanged while the SID is compared.
  PSID me = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  // `dacl` points into the descriptor, so that is released when the function returns and not
  // before.
  std::unique_ptr<void, decltype(&LocalFree)> release(descriptor, LocalFree);
  if (dacl == nullptr) return false;  // no DACL: everyone may open it
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID system = nullptr;
  AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system);
  bool mine = false;
  bool others = false;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    ACE_HEADER* header = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<void**>(&header))) {
      others = true;  // an entry that cannot be read may grant anyone anything
      break;
    }
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    // SidStart is merely the first word of the SID, which runs on beyond the declared struct.
    PSID sid = &reinterpret_cast<ACCESS_ALLOWED_ACE*>(header)->SidStart;
    // Tested before the system account, so a process running as that account still counts as the
    // owner.
    if (EqualSid(sid, me)) {
      mine = true;
    } else if (!EqualSid(sid, system)) {
      others = true;
    }
  }
  FreeSid(system);
  // An empty DACL grants nobody access, so `mine` stays false and so does the result.
  return mine && !others;
}

}  // namespace testing_files
