#include "event_run.h"

#include <algorithm>
#include <new>

#include "slices.h"

namespace XMLEV {

bool EventRun::start_on_path(const char* name) {
  std::uint32_t& hint = depth_ == 0 ? root_hint_ : frames_[depth_ - 1].hint;
  const std::uint32_t parent = depth_ == 0 ? PathTrie::kDocument : frames_[depth_ - 1].node;
  const std::uint32_t node = trie_.child(parent, name, hint);
  if (node == PathTrie::kNone) {
    unmatched_ = 1;
    collecting_ = false;
    return true;
  }
  try {
    if (depth_ == frames_.size()) frames_.emplace_back();
  } catch (const std::bad_alloc&) {
    stop_ = Stop::kMemory;
    return false;
  }
  Frame& frame = frames_[depth_++];
  frame.node = node;
  frame.hint = 0;
  frame.collects = !trie_.node(node).targets.empty();
  frame.text.clear();
  collecting_ = frame.collects;
  return trie_.node(node).list_ids.empty() || raise(detail::Event::kStartList, node);
}

bool EventRun::end_on_path() {
  Frame& frame = frames_[--depth_];
  const auto& targets = trie_.node(frame.node).targets;
  if (frame.collects && !targets.empty()) {
    try {
      for (std::size_t i = 0; i + 1 < targets.size(); ++i) targets[i]->assign(frame.text);
    } catch (const std::bad_alloc&) {
      stop_ = Stop::kMemory;
      return false;
    }
    // Room reserved for a text that could have run to the end of the document and did not
    // is given back before the target keeps it.
    if (frame.text.capacity() > 2 * frame.text.size() + 64) frame.text.shrink_to_fit();
    targets.back()->swap(frame.text);  // the last one takes the text without a copy
  }
  collecting_ = depth_ > 0 && frames_[depth_ - 1].collects;
  return trie_.node(frame.node).list_ids.empty() || raise(detail::Event::kEndList, frame.node);
}

bool EventRun::append_growing(std::string& text, const char* data, std::size_t size) {
  // Doubling, as a string grows, would hold the old and the new copy of a huge text at once
  // (three times its size). Near the end of the document, room for all the text the rest of
  // it can still yield is reserved at once instead, so the last copy is the only large one.
  try {
    const std::size_t needed = text.size() + size;
    const std::size_t doubled = std::max(needed, 2 * text.capacity());
    const std::size_t rest = slices_.text_bound();
    const std::size_t bound = rest > text.max_size() - needed ? text.max_size() : needed + rest;
    if (bound < doubled || bound / 4 <= needed) {
      text.reserve(std::max(bound, needed));
    } else {
      text.reserve(doubled);
    }
    text.append(data, size);
  } catch (const std::bad_alloc&) {
    stop_ = Stop::kMemory;
    return false;
  }
  return true;
}

bool EventRun::raise(detail::Event event, std::uint32_t node) {
  // Read the node afresh each time: an event may register paths and grow the trie.
  // NOLINTNEXTLINE(modernize-loop-convert): a range would hold a reference the trie may move
  for (std::size_t i = 0; i < trie_.node(node).list_ids.size(); ++i) {
    if (!port_.raise(port_, event, trie_.node(node).list_ids[i])) {
      stop_ = Stop::kEvent;
      return false;
    }
  }
  return true;
}

}  // namespace XMLEV
