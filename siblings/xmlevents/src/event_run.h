// EventRun: one parse in progress, as a back end drives it.
//
// The back end reports each start tag, each piece of character data and each end tag; the
// run matches them against the registered paths, gathers the text that selectors target and
// raises the node-list events. Only elements on registered paths are pushed, so the stack is
// never deeper than the longest registered path; elements off every path are only counted.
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
  bool start(const char* name);
  bool end();
  // Character data of the innermost open element, in UTF-8; only while collecting().
  bool text(const char* data, std::size_t size);

  // Whether character data is wanted now: some selector targets the innermost element.
  bool collecting() const { return collecting_; }
  Stop stop() const { return stop_; }

 private:
  struct Frame {
    std::uint32_t node = 0;
    bool collects = false;  // some selector targets this element
    std::string text;
  };

  bool raise(detail::Event event, std::uint32_t node);
  void grow(std::string& text, std::size_t more);

  detail::EventPort& port_;
  PathTrie& trie_;
  const Slices& slices_;
  std::vector<Frame> frames_;
  std::size_t depth_ = 0;      // frames in use
  std::size_t unmatched_ = 0;  // open elements at and below the first one off every path
  bool collecting_ = false;
  Stop stop_ = Stop::kNone;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_EVENT_RUN_H_
