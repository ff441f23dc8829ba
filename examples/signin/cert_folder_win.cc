// clang-format off
#include <windows.h>
// clang-format on

#include <string>

#include "cert_folder.h"

namespace signin {
namespace {

constexpr wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";

// Creates (or opens) a volatile key below `root`; null when the registry refuses. The shell
// opens "Shell Folders" beside the setting it reads, and below a volatile key only a
// volatile one can be made: both are made here.
HKEY volatile_key(HKEY root, const std::wstring& name) {
  HKEY key = nullptr;
  return RegCreateKeyExW(root, name.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS,
                         nullptr, &key, nullptr) == ERROR_SUCCESS
             ? key
             : nullptr;
}

}  // namespace

CertFolderScope::CertFolderScope(const std::filesystem::path& app_data) {
  // A volatile key of our own under the current user's software key: the registry drops it
  // at the end of the session at the latest, even when this process ends first.
  const std::wstring name = L"Software\\mevhelp-signin-" + std::to_wstring(GetCurrentProcessId());
  HKEY root = volatile_key(HKEY_CURRENT_USER, name);
  if (root == nullptr) {
    description_ = "no registry key of its own for the certificate folder";
    return;
  }
  restore_ = [root, name] {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegCloseKey(root);
    RegDeleteTreeW(HKEY_CURRENT_USER, name.c_str());
  };
  const std::wstring folder = app_data.wstring();
  HKEY shell_folders = volatile_key(root, std::wstring(kExplorer) + L"Shell Folders");
  HKEY folders = volatile_key(root, std::wstring(kExplorer) + L"User Shell Folders");
  if (shell_folders != nullptr) RegCloseKey(shell_folders);
  bool written = shell_folders != nullptr && folders != nullptr;
  if (written) {
    written = RegSetValueExW(
                  folders, L"AppData", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                  static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  if (folders != nullptr) RegCloseKey(folders);
  if (!written || RegOverridePredefKey(HKEY_CURRENT_USER, root) != ERROR_SUCCESS) {
    const std::u8string text = app_data.u8string();
    description_ =
        "the certificate folder could not be pointed at " + std::string(text.begin(), text.end());
    return;
  }
  check(app_data);
}

}  // namespace signin
