/*
 * Starts the tool through the shell and gathers its exit status and both output streams into a
 * Run. run_tool builds one command line with redirections into a scratch folder, waits for the
 * command to end, then reads the captured files back. Run::json parses the output only when a test
 * asks for it.
 */
#include "tools/tool_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/temp_folder.h"

namespace tool_test {
namespace {

std::string quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the word is closed, an escaped quote added
      // and the word reopened: it's turns into 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

nlohmann::json Run::json() const {
  try {
    return nlohmann::json::parse(out);
  } catch (const nlohmann::json::exception& e) {
    ADD_FAILURE() << "standard output is not JSON (" << e.what() << "):\n" << out;
    return nullptr;
  }
}

Run run_tool(const std::vector<std::string>& args, const std::optional<std::string>& input,
             const std::vector<std::string>& env, const std::string& out_file) {
  testing_files::TempFolder scratch;
  std::ostringstream command;
  // Left unquoted, since the shell would take a fully quoted NAME=value word for the command's
  // name.
  for (const std::string& assignment : env) command << assignment << ' ';
  command << quote(MEVHELP_TOOL);
  for (const std::string& arg : args) command << ' ' << quote(arg);
  command << (input ? " <" + quote(scratch.write("stdin", *input)) : std::string(" <&-")) << " >"
          << quote(out_file.empty() ? scratch.file("stdout") : out_file) << " 2>"
          << quote(scratch.file("stderr"));
  const int raw = std::system(command.str().c_str());
  Run run;
  run.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // With out_file given, the scratch folder gets no such file, and the failed open reads as empty
  // text.
  run.out = slurp(scratch.file("stdout"));
  run.err = slurp(scratch.file("stderr"));
  return run;
}

std::string answer(const std::string& name) {
  return std::string(MEVHELP_SIGNIN_ANSWERS) + "/" + name;
}

}  // namespace tool_test
