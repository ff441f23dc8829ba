#include <xmlevents/xmlhandler.h>

#include <expat.h>

#include <algorithm>
#include <climits>
#include <exception>
#include <fstream>
#include <utility>
#include <vector>

#include "path_trie.h"

namespace XMLEV {

struct CXMLHandler::Registry : PathTrie {};

namespace {

struct ParserDeleter {
  void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

// Refuses every external entity: nothing is ever fetched or opened, and the parse fails
// with expat's "error in processing external entity reference".
int XMLCALL refuse_external_entity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*,
                                   const XML_Char*) {
  return XML_STATUS_ERROR;
}

constexpr std::size_t kMaxChunk = std::size_t{1} << 30;  // XML_Parse takes an int length
constexpr int kFileChunk = 64 * 1024;

}  // namespace

// One parse: the stack of matched trie nodes and the text being gathered for each. Only
// elements on registered paths are pushed, so the stack is never deeper than the longest
// registered path; elements off every path are only counted.
struct CXMLHandler::Run {
  struct Frame {
    std::uint32_t node = 0;
    bool collects = false;  // some selector targets this element
    std::string text;
  };

  Run(CXMLHandler& h, XML_Parser p) : handler(h), trie(*h.registry_), parser(p) {}

  static void XMLCALL on_start(void* self, const XML_Char* name, const XML_Char**) {
    static_cast<Run*>(self)->start(name);
  }
  static void XMLCALL on_end(void* self, const XML_Char*) { static_cast<Run*>(self)->end(); }
  static void XMLCALL on_text(void* self, const XML_Char* s, int len) {
    Run& run = *static_cast<Run*>(self);
    try {
      run.frames[run.depth - 1].text.append(s, static_cast<std::size_t>(len));
    } catch (...) {
      run.stop(std::current_exception());
    }
  }

  void start(const char* name) {
    if (unmatched > 0) {
      ++unmatched;
      return;
    }
    const std::uint32_t parent = depth == 0 ? PathTrie::kDocument : frames[depth - 1].node;
    const std::uint32_t node = trie.child(parent, name);
    if (node == PathTrie::kNone) {
      unmatched = 1;
      set_text_handler(false);
      return;
    }
    try {
      if (depth == frames.size()) frames.emplace_back();
      Frame& frame = frames[depth++];
      frame.node = node;
      frame.collects = !trie.node(node).targets.empty();
      frame.text.clear();
      set_text_handler(frame.collects);
      // Read the node afresh each time: an event may register paths and grow the trie.
      for (std::size_t i = 0; i < trie.node(node).list_ids.size(); ++i) {
        handler.OnStartNodeListEvent(trie.node(node).list_ids[i]);
      }
    } catch (...) {
      stop(std::current_exception());
    }
  }

  void end() {
    if (unmatched > 0) {
      if (--unmatched == 0) set_text_handler(depth > 0 && frames[depth - 1].collects);
      return;
    }
    Frame& frame = frames[--depth];
    try {
      const auto& targets = trie.node(frame.node).targets;
      if (frame.collects && !targets.empty()) {
        for (std::size_t i = 0; i + 1 < targets.size(); ++i) targets[i]->assign(frame.text);
        targets.back()->swap(frame.text);  // the last one takes the text without a copy
      }
      set_text_handler(depth > 0 && frames[depth - 1].collects);
      const std::uint32_t node = frame.node;
      for (std::size_t i = 0; i < trie.node(node).list_ids.size(); ++i) {
        handler.OnEndNodeListEvent(trie.node(node).list_ids[i]);
      }
    } catch (...) {
      stop(std::current_exception());
    }
  }

  void set_text_handler(bool on) {
    if (on == text_on) return;
    text_on = on;
    XML_SetCharacterDataHandler(parser, on ? &Run::on_text : nullptr);
  }

  void stop(std::exception_ptr error) {
    if (!failure) failure = std::move(error);
    XML_StopParser(parser, XML_FALSE);
  }

  CXMLHandler& handler;
  PathTrie& trie;
  XML_Parser parser;
  std::vector<Frame> frames;
  std::size_t depth = 0;      // frames in use
  std::size_t unmatched = 0;  // open elements at and below the first one off every path
  bool text_on = false;
  std::exception_ptr failure;
};

CXMLHandler::CXMLHandler(const wchar_t*) : registry_(std::make_unique<Registry>()) {}

CXMLHandler::CXMLHandler(const CXMLHandler& other)
    : state_(other.state_ & ~kRunning), registry_(std::make_unique<Registry>()) {}

CXMLHandler& CXMLHandler::operator=(const CXMLHandler& other) {
  // Registrations stay: they point into this object's own members.
  state_ = (other.state_ & ~kRunning) | (state_ & kRunning);
  return *this;
}

CXMLHandler::~CXMLHandler() = default;

void CXMLHandler::OnEndParse() {}
void CXMLHandler::OnStartNodeListEvent(unsigned int) {}
void CXMLHandler::OnEndNodeListEvent(unsigned int) {}
void CXMLHandler::OnStartNodeEvent(unsigned int) {}
void CXMLHandler::OnEndNodeEvent(unsigned int) {}
void CXMLHandler::OnStartAttributeEvent(unsigned int) {}
void CXMLHandler::OnEndAttributeEvent(unsigned int) {}

void CXMLHandler::AddTextSelecter(const TX::CStringT& path, TX::CStringT* target) {
  if (target == nullptr) return;
  const std::uint32_t node = registry_->insert(path);
  if (node != PathTrie::kNone) registry_->node(node).targets.push_back(target);
}

void CXMLHandler::AddNodeListEventListener(unsigned int id, const TX::CStringT& path) {
  const std::uint32_t node = registry_->insert(path);
  if (node != PathTrie::kNone) registry_->node(node).list_ids.push_back(id);
}

void CXMLHandler::ReplaceTextTarget(const TX::CStringT* old_target, TX::CStringT* new_target) {
  registry_->replace_target(old_target, new_target);
}

const std::string& CXMLHandler::ErrorMessage() const { return error_message_; }

int CXMLHandler::ErrorLine() const { return error_line_; }

bool CXMLHandler::Parse(std::string_view document) {
  return Parse(document.data(), document.size());
}

bool CXMLHandler::Drive(const Feed& feed) {
  if (state_ & kRunning) {
    error_message_ = "a parse is already running on this handler";
    error_line_ = 0;
    return false;
  }
  error_message_.clear();
  error_line_ = 0;
  ParserPtr parser(XML_ParserCreate(nullptr));
  if (!parser) {
    error_message_ = "out of memory";
    state_ = kParsed;
    return false;
  }
  Run run(*this, parser.get());
  XML_SetUserData(parser.get(), &run);
  XML_SetElementHandler(parser.get(), &Run::on_start, &Run::on_end);
  XML_SetExternalEntityRefHandler(parser.get(), &refuse_external_entity);
  XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

  struct RunningFlag {
    std::uintptr_t& state;
    ~RunningFlag() { state &= ~kRunning; }
  } running{state_};
  state_ = kRunning;

  std::string failure;
  for (bool last = false; !last;) {
    if (feed(parser.get(), last, failure) != XML_STATUS_OK) {
      if (failure.empty()) failure = XML_ErrorString(XML_GetErrorCode(parser.get()));
      break;
    }
  }
  if (run.failure) {
    error_message_ = "parse stopped by an exception from an event";
    state_ = kParsed | kRunning;
    std::rethrow_exception(run.failure);
  }
  if (!failure.empty()) {
    error_line_ = static_cast<int>(XML_GetCurrentLineNumber(parser.get()));
    error_message_ = failure + " (line " + std::to_string(error_line_) + ", column " +
                     std::to_string(XML_GetCurrentColumnNumber(parser.get()) + 1) + ")";
    state_ = kParsed | kRunning;
    return false;
  }
  parser.reset();
  state_ = kParsed | kSucceeded | kRunning;
  OnEndParse();
  return true;
}

bool CXMLHandler::Parse(const char* data, std::size_t size) {
  if (data == nullptr && size != 0) {
    error_message_ = "no document";
    error_line_ = 0;
    return false;
  }
  std::size_t offset = 0;
  return Drive([&](void* handle, bool& last, std::string&) {
    const auto parser = static_cast<XML_Parser>(handle);
    const std::size_t chunk = std::min(size - offset, kMaxChunk);
    last = offset + chunk == size;
    const XML_Status status =
        XML_Parse(parser, size == 0 ? "" : data + offset, static_cast<int>(chunk), last);
    offset += chunk;
    return status;
  });
}

bool CXMLHandler::ParseFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error_message_ = "cannot open the file " + path;
    error_line_ = 0;
    return false;
  }
  return Drive([&](void* handle, bool& last, std::string& failure) {
    const auto parser = static_cast<XML_Parser>(handle);
    void* buffer = XML_GetBuffer(parser, kFileChunk);
    if (buffer == nullptr) {
      failure = "out of memory";
      return XML_STATUS_ERROR;
    }
    file.read(static_cast<char*>(buffer), kFileChunk);
    if (file.bad()) {
      failure = "cannot read the file " + path;
      return XML_STATUS_ERROR;
    }
    const std::streamsize got = file.gcount();
    last = file.eof();
    return XML_ParseBuffer(parser, static_cast<int>(got), last);
  });
}

}  // namespace XMLEV
