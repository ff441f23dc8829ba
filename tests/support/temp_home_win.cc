// The shell finds the roaming application-data folder (CSIDL_APPDATA) through the current
// user's "User Shell Folders" setting, the value that folder redirection changes as well.
// clang-format off
#include <windows.h>
// clang-format on
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/temp_home.h"

namespace testing_files {
namespace {

constexpr wchar_t kShellFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kAppData[] = L"AppData";
constexpr wchar_t kDefaultAppData[] = L"%USERPROFILE%\\AppData\\Roaming";

// The setting; nullopt when it is not there.
std::optional<std::wstring> read_setting() {
  wchar_t value[2048] = {};
  DWORD bytes = sizeof(value) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, kShellFolders, kAppData,
                   RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value,
                   &bytes) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(value);
}

// Writes the setting, or removes it (nullopt), failing the test when the registry refuses.
void write_setting(const std::optional<std::wstring>& value) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    status = value ? RegSetValueExW(key, kAppData, 0, REG_EXPAND_SZ,
                                    reinterpret_cast<const BYTE*>(value->c_str()),
                                    static_cast<DWORD>((value->size() + 1) * sizeof(wchar_t)))
                   : RegDeleteValueW(key, kAppData);
    RegCloseKey(key);
  }
  if (status != ERROR_SUCCESS && !(status == ERROR_FILE_NOT_FOUND && !value)) {
    ADD_FAILURE() << "cannot change the shell's AppData setting: error " << status;
  }
}

}  // namespace

void TempHome::point_app_data_at(const std::filesystem::path& folder) {
  if (restore_.empty()) {  // the constructor's call: the user's setting comes back at the end
    std::optional<std::wstring> before = read_setting();
    // A TempHome of a test program that died early left its folder there: the user's folder
    // is the system's default one.
    if (before && before->find(L"mevhelp-test-") != std::wstring::npos) before = kDefaultAppData;
    restore_.push_back([before] { write_setting(before); });
  }
  write_setting(folder.wstring());
}

void TempHome::forget_app_data() {
  // Characters that no Windows file name may hold.
  point_app_data_at(root() / "no <app> data |");
}

}  // namespace testing_files
