// mevhelp parse KIND [--prefix P] [--path P]... [--max-input SIZE] [FILE|-]
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tools/mevhelp/commands.h"
#include "tools/mevhelp/json_document.h"

namespace mevhelp_tool {

const char kParseHelp[] =
    R"(usage: mevhelp parse KIND [--prefix P] [--path P]... [--max-input SIZE] [FILE|-]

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
--max-input SIZE
             the largest input read, in bytes or with K, M or G (KiB, MiB, GiB);
             default 64M

Output: an object with "class", "IsSuccess", then one object per class or record that
declares fields, named after it, in base-class order ("CXMLWapiMessage" first), each with
its fields in declaration order. Texts are strings (bytes that are not UTF-8 show as U+FFFD),
ints numbers, one-byte flags true/false, sequences arrays. "string" and "strings" add
"paths", the paths read.

Exit status: 0 parsed; 2 not well-formed XML ("FILE:LINE:COLUMN: not well-formed XML: why"
goes to standard error) or an input larger than the limit; 64 usage; 66 FILE or standard
input cannot be read.
)";

namespace {

constexpr char kDefaultPrefix[] = "/zltapi/return/";

// What the command line may give a kind. kOnePath and kPaths accept --prefix as well, because
// relative paths are joined to it.
enum class Takes { kNothing, kPrefix, kOnePath, kPaths };

// What a kind's `run` gets from the command line; by then run_parse has checked the prefix and
// resolved each path.
struct ParseRequest {
  std::string prefix = kDefaultPrefix;
  std::vector<std::string> paths;
};

// Why a document was refused: the reader's message and line.
struct ParseError {
  std::string message;
  int line = 0;
};

// Parses `document` into `response` and writes the response's JSON into `json`; when the
// document is not well-formed, returns false with the reader's message and line in `error`.
template <class Response>
bool parse_into(Response& response, std::string_view document, Json& json, ParseError& error) {
  // The message and line are copied out because the response is a local of the calling lambda and
  // is gone once that returns.
  if (!response.Parse(document)) {
    error.message = response.ErrorMessage();
    error.line = response.ErrorLine();
    return false;
  }
  // The overload is chosen by the static type Response, so each kind must pass its concrete class,
  // not a base reference.
  json = to_document(response);
  return true;
}

// std::function hides the response type, so run_parse can treat all kinds alike; only the lambda
// knows which class it builds.
struct Kind {
  const char* name;
  Takes takes;
  std::function<bool(const ParseRequest&, std::string_view, Json&, ParseError&)> run;
};

std::vector<TX::CStringT> to_texts(const std::vector<std::string>& paths) {
  return {paths.begin(), paths.end()};
}

// The table is built on the first call and is not changed afterwards, so pointers from find_kind
// stay valid. A new kind needs a row here and one in the table of kParseHelp.
const std::vector<Kind>& kinds() {
  static const std::vector<Kind> table = {
      {"login", Takes::kNothing,
       [](const ParseRequest&, std::string_view doc, Json& json, ParseError& error) {
         CXMLWapiLoginResponse r;
         return parse_into(r, doc, json, error);
       }},
      {"grant", Takes::kNothing,
       [](const ParseRequest&, std::string_view doc, Json& json, ParseError& error) {
         CGrantSessionResp r;
         return parse_into(r, doc, json, error);
       }},
      {"string", Takes::kOnePath,
       [](const ParseRequest& q, std::string_view doc, Json& json, ParseError& error) {
         // front() needs at least one path; run_parse has already refused any count but one for
         // kOnePath.
         return_str_resp r(q.paths.front());
         return parse_into(r, doc, json, error);
       }},
      {"strings", Takes::kPaths,
       [](const ParseRequest& q, std::string_view doc, Json& json, ParseError& error) {
         simple_strings_resp r(to_texts(q.paths));
         return parse_into(r, doc, json, error);
       }},
      {"initial", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc, Json& json, ParseError& error) {
         CInitialConfigResp r(q.prefix);
         return parse_into(r, doc, json, error);
       }},
      {"upgrade", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc, Json& json, ParseError& error) {
         get_upgrade_info_resp r(q.prefix);
         return parse_into(r, doc, json, error);
       }},
      {"additional", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc, Json& json, ParseError& error) {
         CAdditionalConfigResp r(q.prefix);
         return parse_into(r, doc, json, error);
       }},
      {"profile", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc, Json& json, ParseError& error) {
         CUserProfileResp r(q.prefix);
         return parse_into(r, doc, json, error);
       }},
      {"minprofile", Takes::kPrefix,
       [](const ParseRequest& q, std::string_view doc, Json& json, ParseError& error) {
         CUserMinProfileResp r(q.prefix);
         return parse_into(r, doc, json, error);
       }},
      {"sites", Takes::kNothing,
       [](const ParseRequest&, std::string_view doc, Json& json, ParseError& error) {
         CGetZltAccountsResp r;
         return parse_into(r, doc, json, error);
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

// "LINE:COLUMN: not well-formed XML: why". The reader's message ends in its own
// " (line L, column C)"; that part becomes the prefix, so the position is said once.
std::string parse_error_text(const ParseError& error) {
  std::string why = error.message;
  std::string position = std::to_string(error.line);
  const std::string mark = " (line " + position + ", column ";
  // Searching from the end skips a similar text quoted earlier in the message.
  const std::size_t at = why.rfind(mark);
  if (at != std::string::npos && why.ends_with(")")) {
    // The mark ends in a blank, so the final ")" must lie after it and the length cannot drop
    // below zero.
    const std::string column = why.substr(at + mark.size(), why.size() - 1 - at - mark.size());
    // If the column is not purely digits, the message stays whole and only the line goes in front.
    if (!column.empty() && column.find_first_not_of("0123456789") == std::string::npos) {
      position += ":" + column;
      why.resize(at);
    }
  }
  return position + ": not well-formed XML: " + why;
}

// A single "/" passes, as its first and last character are the same.
bool is_absolute_folder(const std::string& path) {
  return !path.empty() && path.front() == '/' && path.back() == '/';
}

// The path a --path value stands for: absolute ones whole, relative ones under the prefix.
std::string resolve_path(const std::string& prefix, const std::string& path) {
  // An absolute path is not changed at all, so it gets no closing "/" either.
  if (path.starts_with("/")) return path;
  // Plain joining is enough because the prefix is known to end in "/": "/zltapi/return/" and
  // "user/name" give "/zltapi/return/user/name/".
  std::string full = prefix + path;
  if (!full.ends_with("/")) full += '/';
  return full;
}

}  // namespace

int run_parse(Args& args) {
  std::string kind_name;
  std::string file;
  bool prefix_given = false;
  // Kept as typed until all options are read, since a --prefix may follow the --path it applies
  // to.
  std::vector<std::string> raw_paths;
  ParseRequest request;
  InputLimit limit;
  // Returns true when the option was recognised. A repeated --prefix replaces the earlier one,
  // while each --path adds to the list.
  const auto on_option = [&](const std::string& option) {
    if (limit.take(args, option)) return true;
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
  // A false result ends the command with success and without parsing anything.
  if (!read_command_line(args, kParseHelp, on_option,
                         {{"KIND", &kind_name, true}, {"FILE", &file, false}})) {
    return kExitOk;
  }
  const Kind* kind = find_kind(kind_name);
  // The lines below use `kind` unchecked, so they rely on fail not returning.
  if (kind == nullptr) args.fail("unknown kind " + kind_name);
  const bool takes_prefix = kind->takes != Takes::kNothing;
  const bool takes_paths = kind->takes == Takes::kOnePath || kind->takes == Takes::kPaths;
  // `prefix_given` is needed because request.prefix holds a default and cannot show whether the
  // option was used.
  if (prefix_given && !takes_prefix) args.fail(kind_name + " takes no --prefix");
  if (!raw_paths.empty() && !takes_paths) args.fail(kind_name + " takes no --path");
  if (kind->takes == Takes::kOnePath && raw_paths.size() != 1) {
    args.fail("string takes exactly one --path");
  }
  if (!is_absolute_folder(request.prefix)) {
    args.fail("--prefix must begin and end with \"/\": " + request.prefix);
  }
  for (const std::string& path : raw_paths) {
    // Joined to the prefix, an empty path would silently stand for the prefix itself.
    if (path.empty()) args.fail("--path must not be empty");
    request.paths.push_back(resolve_path(request.prefix, path));
  }

  // Input is read only after all argument checks, so a usage error shows at once instead of
  // waiting on standard input.
  const std::string document = read_input(file, limit.bytes);
  Json json;
  ParseError error;
  if (!kind->run(request, document, json, error)) {
    // parse_error_text starts with the line number, so putting the input name in front gives
    // FILE:LINE:COLUMN.
    print_error(input_name(file) + ":" + parse_error_text(error));
    return kExitBadInput;
  }
  if (kind->takes == Takes::kOnePath) json["path"] = request.paths.front();
  // This must follow `run`, because parse_into assigns the whole document and would drop a key set
  // earlier. The paths listed are the resolved ones.
  if (kind->takes == Takes::kPaths) json["paths"] = request.paths;
  print_json(json);
  return kExitOk;
}

}  // namespace mevhelp_tool
