/*
 * Builds a security descriptor whose owner and single access entry are the token's user, and hands
 * it out through SECURITY_ATTRIBUTES. make() copies the user's SID into one buffer, builds the ACL
 * in another, then has link() join them. The descriptor and attributes hold raw pointers into the
 * object and its buffers, so link() has to run again whenever the object gets a new address.
 */
#include "owner_only.h"

#include <memory>

namespace krcrypto {
namespace {

struct HandleClose {
  void operator()(HANDLE h) const { CloseHandle(h); }
};

// The token of the thread when it impersonates someone, else of the process.
HANDLE open_token() {
  HANDLE token = nullptr;
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token)) return token;
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return token;
  return nullptr;
}

}  // namespace

std::optional<OwnerOnly> OwnerOnly::make() {
  std::unique_ptr<void, HandleClose> token(open_token());
  if (!token) return std::nullopt;
  OwnerOnly made;
  DWORD size = 0;
  // This first call is expected to fail; it only reports the size the buffer needs.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return std::nullopt;
  made.user_.resize(size);
  if (!GetTokenInformation(token.get(), TokenUser, made.user_.data(), size, &size)) {
    return std::nullopt;
  }
  PSID user = reinterpret_cast<TOKEN_USER*>(made.user_.data())->User.Sid;
  if (!IsValidSid(user)) return std::nullopt;
  made.acl_.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(user));
  auto* acl = reinterpret_cast<ACL*>(made.acl_.data());
  if (!InitializeAcl(acl, static_cast<DWORD>(made.acl_.size()), ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, user)) {
    return std::nullopt;
  }
  made.link();
  return made;
}

// The pointers made in `other` refer to its own descriptor, so they are built anew here instead of
// copied.
OwnerOnly::OwnerOnly(OwnerOnly&& other) noexcept
    : user_(std::move(other.user_)), acl_(std::move(other.acl_)) {
  link();
}

void OwnerOnly::link() {
  InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorOwner(&descriptor_, reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid,
                             FALSE);
  SetSecurityDescriptorDacl(&descriptor_, TRUE, reinterpret_cast<ACL*>(acl_.data()), FALSE);
  // Without the protected flag, inheritable entries of the folder could be added to the DACL.
  SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  attributes_ = SECURITY_ATTRIBUTES{sizeof attributes_, &descriptor_, FALSE};
}

}  // namespace krcrypto
