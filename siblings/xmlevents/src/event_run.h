// EventRun: one parse in progress, as a back end drives it.
//
// The back end reports each start tag, each piece of character data and each end tag; the
// run matches them against the registered paths, gathers the text that selectors target and
// raises the node-list events. Only elements on registered paths are pushed, so the stack is
// never deeper than the longest registered path; elements off every path are only counted.
// The calls for elements off every path and for text nobody collects are inline and do next
// to nothing: they are most of a large document.
#ifndef XMLEVENTS_SRC_EVENT_RUN_H_
#define XMLEVENTS_SRC_EVENT_RUN_H_

#include <xmlevents/xmlhandler.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "path_trie.h"

namespace XMLEV {

class Slices;

class EventRun {
 public:
  enum class Stop { kNone, kEvent, kMemory };

  EventRun(PathTrie& trie, detail::EventPort& port, const Slices& slices)
      : port_(port), trie_(trie), slices_(slices) {}

  // Each returns false once the parse must stop (see stop()); the back end then stops too.
  // `name` is UTF-8 and ends with a NUL.
  bool start(const char* name) {
    if (unmatched_ > 0) {
      ++unmatched_;
      return true;
    }
    return start_on_path(name);
  }
  bool end() {
    if (unmatched_ > 0) {
      if (--unmatched_ == 0) collecting_ = depth_ > 0 && frames_[depth_ - 1].collects;
      return true;
    }
    return end_on_path();
  }
  // Character data of the innermost open element, in UTF-8; kept only while collecting().
  bool text(const char* data, std::size_t size) {
    if (!collecting_) return true;
    std::string& text = frames_[depth_ - 1].text;
    if (size <= text.capacity() - text.size()) {
      text.append(data, size);
      return true;
    }
    return append_growing(text, data, size);
  }

  // Whether character data is wanted now: some selector targets the innermost element.
  bool collecting() const { return collecting_; }
  // Whether the innermost open element (if any) is on a registered path. Elsewhere no text
  // is collected, so a back end may stop asking for it there, and only there: switching on
  // every collecting element would cost more than the few text calls it saves.
  bool on_path() const { return unmatched_ == 0; }
  Stop stop() const { return stop_; }

 private:
  struct Frame {
    std::uint32_t node = 0;
    std::uint32_t hint = 0;  // where the next child is looked for first (PathTrie::child)
    bool collects = false;   // some selector targets this element
    std::string text;
  };

  bool start_on_path(const char* name);
  bool end_on_path();
  bool append_growing(std::string& text, const char* data, std::size_t size);
  bool raise(detail::Event event, std::uint32_t node);

  detail::EventPort& port_;
  PathTrie& trie_;
  const Slices& slices_;
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;      // frames in use
  std::size_t unmatched_ = 0;  // open elements at and below the first one off every path
  std::uint32_t root_hint_ = 0;
  bool collecting_ = false;
  Stop stop_ = Stop::kNone;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_EVENT_RUN_H_
