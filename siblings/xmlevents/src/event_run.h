// EventRun: one parse in progress, as a back end drives it.
//
// The back end reports each start tag, each piece of character data and each end tag; the
// run matches them against the registered paths, gathers the text that selectors target and
// raises the node-list events. Only elements on registered paths are pushed, so the stack is
// never deeper than the longest registered path; elements off every path are only counted.
// The calls for elements off every path and for text nobody collects are inline and do next
// to nothing: they are most of a large document. So is the usual start tag on a path, the
// child that follows the one found last under its parent: each frame keeps what it needs of
// its trie node (children, whether it collects or lists), so that no trie node is read then.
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

  EventRun(PathTrie& trie, detail::EventPort& port, const Slices& slices);

  // Each returns false once the parse must stop (see stop()); the back end then stops too.
  // `name` is UTF-8 and ends with a NUL.
  bool start(const char* name) {
    if (unmatched_ > 0) {
      ++unmatched_;
      return true;
    }
    // Most start tags are the child that follows the one found last under the same parent.
    Frame& parent = *top_;
    if (parent.hint < parent.child_count && &parent != last_ &&
        PathTrie::named(parent.children[parent.hint], name)) {
      const std::uint32_t node = parent.children[parent.hint++].index;
      return push(*++top_, node);
    }
    return start_searching(name);
  }
  bool end() {
    if (unmatched_ > 0) {
      if (--unmatched_ == 0) collected_ = top_->collects ? &top_->text : nullptr;
      return true;
    }
    Frame& frame = *top_--;
    if (frame.collects) {
      // One target, and a text that holds no room to give back: it takes the text as is.
      if (frame.target_count == 1 && frame.text.capacity() <= 2 * frame.text.size() + 64) {
        frame.targets[0]->swap(frame.text);
      } else if (!store(frame)) {
        return false;
      }
    }
    collected_ = top_->collects ? &top_->text : nullptr;
    return !frame.lists || raise(detail::Event::kEndList, frame.node);
  }
  // Character data of the innermost open element, in UTF-8; kept only while collecting().
  bool text(const char* data, std::size_t size) {
    if (collected_ == nullptr) return true;
    std::string& text = *collected_;
    if (size <= text.capacity() - text.size()) {
      text.append(data, size);
      return true;
    }
    return append_growing(text, data, size);
  }

  // Whether character data is wanted now: some selector targets the innermost element.
  bool collecting() const { return collected_ != nullptr; }
  // Whether the innermost open element (if any) is on a registered path. Elsewhere no text
  // is collected, so a back end may stop asking for it there, and only there: switching on
  // every collecting element would cost more than the few text calls it saves.
  bool on_path() const { return unmatched_ == 0; }
  Stop stop() const { return stop_; }

 private:
  // An open element on a registered path; frames_[0] stands for the document. What it holds
  // of its trie node is read again after an event that changed the trie.
  struct Frame {
    const PathTrie::Child* children = nullptr;  // the node's
    std::uint32_t child_count = 0;
    std::uint32_t hint = 0;                  // where the next child is looked for first
    TX::CStringT* const* targets = nullptr;  // the node's text selectors
    std::uint32_t target_count = 0;
    std::uint32_t node = 0;
    bool collects = false;  // some selector targeted this element when it started
    bool lists = false;     // some node list names it
    std::string text;
  };

  static void read_node(Frame& frame, const PathTrie::Node& n) {
    frame.children = n.children.data();
    frame.child_count = static_cast<std::uint32_t>(n.children.size());
    frame.targets = n.targets.data();
    frame.target_count = static_cast<std::uint32_t>(n.targets.size());
    frame.lists = !n.list_ids.empty();
  }
  bool push(Frame& frame, std::uint32_t node) {
    read_node(frame, trie_.node(node));
    frame.hint = 0;
    frame.node = node;
    frame.collects = frame.target_count != 0;
    frame.text.clear();
    collected_ = frame.collects ? &frame.text : nullptr;
    return !frame.lists || raise(detail::Event::kStartList, node);
  }
  bool start_searching(const char* name);
  bool store(Frame& frame);
  bool append_growing(std::string& text, const char* data, std::size_t size);
  bool raise(detail::Event event, std::uint32_t node);
  void reread_nodes();

  detail::EventPort& port_;
  PathTrie& trie_;
  const Slices& slices_;
  std::vector<Frame> frames_;
  Frame* top_ = nullptr;              // the innermost open element on a path, or the document
  Frame* last_ = nullptr;             // the last frame there is room for
  std::size_t unmatched_ = 0;         // open elements at and below the first one off every path
  std::string* collected_ = nullptr;  // the text of the innermost element, when collected
  Stop stop_ = Stop::kNone;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_EVENT_RUN_H_
