// mevhelp parse KIND [--prefix P] [--path P]... [FILE|-]
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tools/mevhelp/commands.h"
#include "tools/mevhelp/json_document.h"

namespace mevhelp_tool {

const char kParseHelp[] = R"(usage: mevhelp parse KIND [--prefix P] [--path P]... [FILE|-]

Parses a saved web-API answer (an XML document) with the response class of KIND and prints
every public field as JSON. FILE "-" or no FILE reads standard input.

KIND         class                   options
login        CXMLWapiLoginResponse
grant        CGrantSessionResp
string       return_str_resp         --path P (exactly one), --prefix P
strings      simple_strings_resp     --path P (any number, in order), --prefix P
initial      CInitialConfigResp      --prefix P
upgrade      get_upgrade_info_resp   --prefix P
additional   CAdditionalConfigResp   --prefix P
profile      CUserProfileResp        --prefix P
minprofile   CUserMinProfileResp     --prefix P
sites        CGetZltAccountsResp

--prefix P   the absolute path of the element that holds the answer, beginning and ending
             in "/"; default "/zltapi/return/"
--path P     a path to read: taken whole when it begins with "/", otherwise joined to the
             prefix (with a "/" added at its end when missing)

Output: an object with "class", "IsSuccess", then one object per class or record that
declares fields, named after it, in base-class order ("CXMLWapiMessage" first), each with
its fields in declaration order. Texts are strings (bytes that are not UTF-8 show as U+FFFD),
ints numbers, one-byte flags true/false, sequences arrays. "string" and "strings" add
"paths", the paths read.

Exit status: 0 parsed; 2 not well-formed XML (the reader's message and line go to standard
error); 64 usage; 66 FILE cannot be read.
)";

namespace {

constexpr char kDefaultPrefix[] = "/zltapi/return/";

enum class Takes { kNothing, kPrefix, kOnePath, kPaths };

struct ParseRequest {
  std::string prefix = kDefaultPrefix;
  std::vector<std::string> paths;
};

// What parsing one document gave: its JSON, or the reader's message and line.
struct Outcome {
  bool parsed = false;
  Json document;
  std::string error;
  int line = 0;
};

// Parses `document` into `response` and writes the response's JSON; when the document is not
// well-formed, keeps the reader's message and line instead.
template <class Response>
Outcome parse_into(Response& response, std::string_view document) {
  Outcome outcome;
  outcome.parsed = response.Parse(document);
  if (outcome.parsed) {
    outcome.document = to_document(response);
  } else {
    outcome.error = response.ErrorMessage();
    outcome.line = response.ErrorLine();
  }
  return outcome;
}

struct Kind {
  const char* name;
  Takes takes;
  std::function<Outcome(const ParseRequest&, std::string_view)> run;
};

std::vector<TX::CStringT> to_texts(const std::vector<std::string>& paths) {
  return {paths.begin(), paths.end()};
}

const std::vector<Kind>& kinds() {
  static const std::vector<Kind> table = {
      {"login", Takes::kNothing,
       [](const ParseRequest&, std::string_view doc) {
         CXMLWapiLoginResponse r;
         return parse_into(r, doc);
       }},
      {"grant", Takes::kNothing,
       [](const ParseRequest&, std::string_view doc) {
         CGrantSessionResp r;
         return parse_into(r, doc);
       }},
      {"string", Takes::kOnePath,
       [](const ParseRequest& q, std::string_view doc) {
         return_str_resp r(q.paths.front());
         return parse_into(r, doc);
       }},
      {"strings", Takes::kPaths,
       [](const ParseRequest& q, std::string_view doc) {
         simple_strings_resp r(to_texts(q.paths));
         return parse_into(r, doc);
       }},
      {"initial", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc) {
         CInitialConfigResp r(q.prefix);
         return parse_into(r, doc);
       }},
      {"upgrade", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc) {
         get_upgrade_info_resp r(q.prefix);
         return parse_into(r, doc);
       }},
      {"additional", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc) {
         CAdditionalConfigResp r(q.prefix);
         return parse_into(r, doc);
       }},
      {"profile", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc) {
         CUserProfileResp r(q.prefix);
         return parse_into(r, doc);
       }},
      {"minprofile", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc) {
         CUserMinProfileResp r(q.prefix);
         return parse_into(r, doc);
       }},
      {"sites", Takes::kNothing,
       [](const ParseRequest&, std::string_view doc) {
         CGetZltAccountsResp r;
         return parse_into(r, doc);
       }},
  };
  return table;
}

const Kind* find_kind(const std::string& name) {
  for (const Kind& kind : kinds()) {
    if (name == kind.name) return &kind;
  }
  return nullptr;
}

bool is_absolute_folder(const std::string& path) {
  return path.size() >= 1 && path.front() == '/' && path.back() == '/';
}

// The path a --path value stands for: absolute ones whole, relative ones under the prefix.
std::string resolve_path(const std::string& prefix, const std::string& path) {
  if (path.starts_with("/")) return path;
  std::string full = prefix + path;
  if (!full.ends_with("/")) full += '/';
  return full;
}

}  // namespace

int run_parse(Args& args) {
  std::string kind_name;
  std::string file;
  bool prefix_given = false;
  std::vector<std::string> raw_paths;
  ParseRequest request;
  const auto on_option = [&](const std::string& option) {
    if (option == "--prefix") {
      request.prefix = args.value(option);
      prefix_given = true;
    } else if (option == "--path") {
      raw_paths.push_back(args.value(option));
    } else {
      return false;
    }
    return true;
  };
  if (!read_command_line(args, kParseHelp, on_option,
                         {{"KIND", &kind_name, true}, {"FILE", &file, false}})) {
    return kExitOk;
  }
  const Kind* kind = find_kind(kind_name);
  if (kind == nullptr) args.fail("unknown kind " + kind_name);
  const bool takes_prefix = kind->takes != Takes::kNothing;
  const bool takes_paths = kind->takes == Takes::kOnePath || kind->takes == Takes::kPaths;
  if (prefix_given && !takes_prefix) args.fail(kind_name + " takes no --prefix");
  if (!raw_paths.empty() && !takes_paths) args.fail(kind_name + " takes no --path");
  if (kind->takes == Takes::kOnePath && raw_paths.size() != 1) {
    args.fail("string takes exactly one --path");
  }
  if (!is_absolute_folder(request.prefix)) {
    args.fail("--prefix must begin and end with \"/\": " + request.prefix);
  }
  for (const std::string& path : raw_paths) {
    if (path.empty()) args.fail("--path must not be empty");
    request.paths.push_back(resolve_path(request.prefix, path));
  }

  const std::string document = read_input(file);
  Outcome outcome = kind->run(request, document);
  if (!outcome.parsed) {
    print_error(input_name(file) + ":" + std::to_string(outcome.line) +
                ": not well-formed XML: " + outcome.error);
    return kExitBadInput;
  }
  if (kind->takes == Takes::kOnePath) outcome.document["path"] = request.paths.front();
  if (kind->takes == Takes::kPaths) outcome.document["paths"] = request.paths;
  print_json(outcome.document);
  return kExitOk;
}

}  // namespace mevhelp_tool
