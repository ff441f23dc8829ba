/*
 * Starts the child with its output and errors going to a file in a temporary folder, waits up to
 * the limit, and then reads the file back. A failure before the child runs returns the default
 * result, with status -1 and no output.
 */
#include <windows.h>

#include "http/child_process.h"
#include "support/temp_folder.h"

namespace testing_http {

ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::seconds limit) {
  const testing_files::TempFolder folder;
  const std::filesystem::path output = folder.path() / "output.txt";
  ChildResult r;
  // TRUE makes the file handle inheritable; CreateProcessW must also be told to inherit handles,
  // or the child could not write to it.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE out = CreateFileW(output.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (out == INVALID_HANDLE_VALUE) return r;
  // Only the program is quoted, so its path may hold spaces, while an argument with a space would
  // split in two.
  std::wstring command = L"\"" + testing_files::from_utf8(program).wstring() + L"\"";
  for (const std::string& a : arguments) command += L" " + testing_files::from_utf8(a).wstring();
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process{};
  // The command goes in as a writable buffer because CreateProcessW may modify it.
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  // The child holds its own copy of this handle by now.
  CloseHandle(out);
  if (!started) return r;
  CloseHandle(process.hThread);
  const DWORD waited = WaitForSingleObject(
      process.hProcess, static_cast<DWORD>(std::chrono::milliseconds(limit).count()));
  DWORD code = 0;
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess only begins the ending, so this wait makes sure the child has stopped
    // before its output is read. The status stays -1, not the code 1 passed above.
    WaitForSingleObject(process.hProcess, INFINITE);
  } else if (GetExitCodeProcess(process.hProcess, &code)) {
    r.status = static_cast<int>(code);
  }
  CloseHandle(process.hProcess);
  r.output = testing_files::read_file(output).value_or("");
  if (waited != WAIT_OBJECT_0) r.output += "\n(killed: it did not end)";
  return r;
}

}  // namespace testing_http
