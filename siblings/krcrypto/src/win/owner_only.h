// Security attributes that give a new file a DACL granting full access to the token's user
// alone, protected from the folder's inherited entries: the Windows form of mode 0600.
//
// The DACL names the user's own SID, not OWNER RIGHTS (S-1-3-4): Wine maps the latter to a
// mode that locks the owner out too.
#ifndef KRCRYPTO_SRC_WIN_OWNER_ONLY_H_
#define KRCRYPTO_SRC_WIN_OWNER_ONLY_H_

// clang-format off
#include <windows.h>
// clang-format on

#include <optional>
#include <vector>

namespace krcrypto {

class OwnerOnly {
 public:
  // nullopt when the token's user cannot be read.
  static std::optional<OwnerOnly> make();
  OwnerOnly(OwnerOnly&& other) noexcept;
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;
  OwnerOnly& operator=(OwnerOnly&&) = delete;

  SECURITY_ATTRIBUTES* attributes() { return &attributes_; }

 private:
  OwnerOnly() = default;
  void link();

  std::vector<unsigned char> user_;  // TOKEN_USER, which holds the SID
  std::vector<unsigned char> acl_;
  SECURITY_DESCRIPTOR descriptor_{};
  SECURITY_ATTRIBUTES attributes_{};
};

}  // namespace krcrypto

#endif  // KRCRYPTO_SRC_WIN_OWNER_ONLY_H_
