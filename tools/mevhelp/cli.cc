/*
 * Turns a command's arguments into options and operands and writes the tool's results and errors.
 * The read functions loop over a shared cursor: at_option() decides what comes next, and the
 * matching take function moves past it. An option's "=value" part waits in the cursor until
 * value() hands it over, so a callback must ask for it before the next option is taken.
 */
#include "tools/mevhelp/cli.h"

#include <iostream>

namespace mevhelp_tool {

bool Args::at_option() const {
  if (done() || options_ended_) return false;
  const std::string& arg = args_[next_];
  return arg.size() > 1 && arg[0] == '-';
}

std::string Args::take_option() {
  std::string arg = args_[next_++];
  // Drops an inline value left by the previous option, so it cannot pass to this one.
  inline_value_.reset();
  if (arg == "--") {
    options_ended_ = true;
    return arg;
  }
  // Only the first '=' splits: "--a=b=c" gives "--a" and "b=c". A short option such as "-p=x"
  // stays whole.
  if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
    inline_value_ = arg.substr(eq + 1);
    arg.resize(eq);
  }
  return arg;
}

std::string Args::value(const std::string& option) {
  if (inline_value_) {
    std::string v = std::move(*inline_value_);
    inline_value_.reset();
    return v;
  }
  if (done()) fail("option " + option + " needs a value");
  return args_[next_++];
}

void Args::no_value(const std::string& option) {
  if (inline_value_) fail("option " + option + " takes no value");
}

std::string Args::take_operand() {
  if (!options_ended_ && !done() && args_[next_] == "--") {
    options_ended_ = true;
    ++next_;
  }
  if (done()) fail("an argument is missing");
  return args_[next_++];
}

void print_json(const nlohmann::ordered_json& value) {
  std::cout << value.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void print_error(std::string_view message) { std::cerr << "mevhelp: " << message << '\n'; }

bool read_command_line(Args& args, const char* help,
                       const std::function<bool(const std::string& option)>& on_option,
                       std::initializer_list<Operand> operands) {
  auto next = operands.begin();
  while (!args.done()) {
    if (args.at_option()) {
      const std::string option = args.take_option();
      // The cursor has already noted the end of options, so later arguments count as operands.
      if (option == "--") continue;
      if (option == "--help" || option == "-h") {
        args.no_value(option);
        std::cout << help;
        return false;
      }
      if (!on_option(option)) args.fail("unknown option " + option);
      continue;
    }
    const std::string operand = args.take_operand();
    if (next == operands.end()) args.fail("unexpected argument " + operand);
    *(next++)->value = operand;
  }
  // Whatever `next` has not reached was not given; optional operands keep their old value.
  for (; next != operands.end(); ++next) {
    if (next->required) args.fail(std::string(next->name) + " is missing");
  }
  return true;
}

bool read_flag_and_operand(Args& args, const std::string& flag, const char* help,
                           const std::string& operand_name, bool& flag_set, std::string& operand) {
  const auto on_option = [&](const std::string& option) {
    if (option != flag) return false;
    args.no_value(option);
    flag_set = true;
    return true;
  };
  return read_command_line(args, help, on_option, {{operand_name.c_str(), &operand, true}});
}

}  // namespace mevhelp_tool
