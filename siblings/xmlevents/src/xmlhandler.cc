/*
 * Keeps a handler's registered paths and runs its parses. ParseBytes and ParseNamedFile each wrap
 * their input in Slices and hand it to Drive, which lets read_document feed an EventRun built on
 * the registry. The outcome is left in state_, error_message_ and error_line_. The kRunning bit in
 * state_ refuses a second parse on the same handler while one is under way, and exceptions caught
 * on the way out become a false result.
 */
#include <xmlevents/xmlhandler.h>

#include <memory>

#include "event_run.h"
#include "reader.h"
#include "slices.h"

namespace XMLEV {

struct CXMLHandler::Registry : PathTrie {
  std::string_view document;  // what Parse(data, size) reads, while it reads it
};

CXMLHandler::CXMLHandler(const wchar_t*) : registry_(std::make_unique<Registry>()) {}

// The copy starts with no registrations, since the targets point into the other object, and
// without kRunning, since no parse runs on it.
CXMLHandler::CXMLHandler(const CXMLHandler& other)
    : state_(other.state_ & ~kRunning), registry_(std::make_unique<Registry>()) {}

// The parse outcome is taken from `other`, but kRunning stays this object's own: assigning during
// a parse must neither end nor start one.
CXMLHandler& CXMLHandler::operator=(const CXMLHandler& other) {
  // Registrations stay: they point into this object's own members.
  state_ = (other.state_ & ~kRunning) | (state_ & kRunning);
  return *this;
}

// Defined here because unique_ptr can only delete a Registry whose full type is known.
CXMLHandler::~CXMLHandler() = default;

void CXMLHandler::OnEndParse() {}
void CXMLHandler::OnStartNodeListEvent(unsigned int) {}
void CXMLHandler::OnEndNodeListEvent(unsigned int) {}
void CXMLHandler::OnStartNodeEvent(unsigned int) {}
void CXMLHandler::OnEndNodeEvent(unsigned int) {}
void CXMLHandler::OnStartAttributeEvent(unsigned int) {}
void CXMLHandler::OnEndAttributeEvent(unsigned int) {}

// A null target, or a path for which insert returns kNone, is dropped without any report.
void CXMLHandler::AddTextSelecter(const TX::CStringT& path, TX::CStringT* target) {
  if (target == nullptr) return;
  const std::uint32_t node = registry_->insert(path);
  if (node != PathTrie::kNone) registry_->add_target(node, target);
}

void CXMLHandler::AddNodeListEventListener(unsigned int id, const TX::CStringT& path) {
  const std::uint32_t node = registry_->insert(path);
  if (node != PathTrie::kNone) registry_->add_list(node, id);
}

void CXMLHandler::ReplaceTextTarget(const TX::CStringT* old_target, TX::CStringT* new_target) {
  registry_->replace_target(old_target, new_target);
}

std::string_view CXMLHandler::Document() const { return registry_->document; }

const std::string& CXMLHandler::ErrorMessage() const { return error_message_; }

int CXMLHandler::ErrorLine() const { return error_line_; }

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string placed_message(const ReadFailure& failure, TextPosition at) {
  if (at.line == 0) return failure.message;
  return failure.message + " (line " + std::to_string(at.line) + ", column " +
         std::to_string(at.column) + ")";
}

}  // namespace

// Nothing may leave the reader's module as an exception: its own failures are results.
bool CXMLHandler::ParseBytes(detail::EventPort& port, const char* data, std::size_t size) {
  try {
    if (data == nullptr && size != 0) {
      error_message_ = "no document";
      error_line_ = 0;
      return false;
    }
    // An empty document may come with a null pointer; the view then points at "" instead.
    const std::string_view document(size == 0 ? "" : data, size);
    Slices slices(document);
    // Shown only while this parse reads it; a parse already running keeps its own.
    if (state_ & kRunning) return Drive(port, slices);
    // The destructor empties the view on every way out, exceptions included, so Document() never
    // outlives the caller's bytes.
    struct Shown {
      std::string_view& document;
      ~Shown() { document = {}; }
    } shown{registry_->document};
    registry_->document = document;
    return Drive(port, slices);
  } catch (...) {
    return Failed("out of memory");
  }
}

bool CXMLHandler::ParseNamedFile(detail::EventPort& port, const std::string& path) {
  try {
    // Declared before the Slices that read from it, so the file is closed only after they are
    // gone.
    const std::unique_ptr<std::FILE, FileCloser> file(open_document_file(path));
    if (!file) {
      error_message_ = "cannot open the file " + path;
      error_line_ = 0;
      return false;
    }
    Slices slices(file.get(), path);
    return Drive(port, slices);
  } catch (...) {
    return Failed("out of memory");
  }
}

// Runs inside catch handlers, so it must not throw: if even the message cannot be stored, it is
// left empty. kRunning is kept because an outer parse may still be under way.
bool CXMLHandler::Failed(const char* why) noexcept {
  try {
    error_message_ = why;
  } catch (...) {
    error_message_.clear();
  }
  error_line_ = 0;
  state_ = kParsed | (state_ & kRunning);
  return false;
}

bool CXMLHandler::Drive(detail::EventPort& port, Slices& slices) {
  // The refusal leaves state_ alone, as it belongs to the parse already running.
  if (state_ & kRunning) {
    error_message_ = "a parse is already running on this handler";
    error_line_ = 0;
    return false;
  }
  error_message_.clear();
  error_line_ = 0;
  // Clears kRunning however Drive is left. The assignments to state_ below therefore all keep the
  // bit set until this destructor runs.
  struct RunningFlag {
    std::uintptr_t& state;
    ~RunningFlag() { state &= ~kRunning; }
  } running{state_};
  state_ = kRunning;

  EventRun run(*registry_, port, slices);
  ReadFailure failure;
  const bool read = read_document(slices, run, failure);
  // Checked before `read`, because an exception from an event outranks any failure the reader
  // reports.
  if (run.stop() == EventRun::Stop::kEvent) {
    error_message_ = "parse stopped by an exception from an event";
    state_ = kParsed | kRunning;
    return false;  // the caller's Parse rethrows what the event threw
  }
  if (!read) {
    // When the run itself ran out of memory, the reader's failure does not tell the cause and is
    // replaced.
    if (run.stop() == EventRun::Stop::kMemory) failure = ReadFailure{"out of memory", {}};
    const TextPosition at = slices.place(failure.at);
    error_line_ = at.line;
    error_message_ = placed_message(failure, at);
    state_ = kParsed | kRunning;
    return false;
  }
  // Success is recorded before the end event, so the event sees it, while kRunning still refuses a
  // new parse started from there.
  state_ = kParsed | kSucceeded | kRunning;
  return port.raise(port, detail::Event::kEndParse, 0);
}

}  // namespace XMLEV
