#include "event_run.h"

#include <algorithm>
#include <new>

#include "slices.h"

namespace XMLEV {

EventRun::EventRun(PathTrie& trie, detail::EventPort& port, const Slices& slices)
    : port_(port), trie_(trie), slices_(slices), frames_(2) {
  top_ = frames_.data();
  last_ = &frames_.back();
  read_node(*top_, trie_.node(PathTrie::kDocument));  // registrations never name it
}

bool EventRun::start_searching(const char* name) {
  Frame& parent = *top_;
  std::uint32_t node = PathTrie::kNone;
  for (std::uint32_t i = 0; i < parent.child_count; ++i) {
    if (PathTrie::named(parent.children[i], name)) {
      node = parent.children[i].index;
      parent.hint = i + 1;
      break;
    }
  }
  if (node == PathTrie::kNone) {
    unmatched_ = 1;
    collected_ = nullptr;
    return true;
  }
  if (top_ == last_) {
    const std::size_t depth = static_cast<std::size_t>(top_ - frames_.data());
    try {
      frames_.emplace_back();
    } catch (const std::bad_alloc&) {
      stop_ = Stop::kMemory;
      return false;
    }
    top_ = &frames_[depth];  // the frames have moved
    last_ = &frames_.back();
  }
  return push(*++top_, node);
}

bool EventRun::store(Frame& frame) {
  if (frame.target_count == 0) return true;
  try {
    for (std::uint32_t i = 0; i + 1 < frame.target_count; ++i) frame.targets[i]->assign(frame.text);
  } catch (const std::bad_alloc&) {
    stop_ = Stop::kMemory;
    return false;
  }
  // Room reserved for a text that could have run to the end of the document and did not
  // is given back before the target keeps it.
  if (frame.text.capacity() > 2 * frame.text.size() + 64) frame.text.shrink_to_fit();
  frame.targets[frame.target_count - 1]->swap(frame.text);  // the last takes it without a copy
  return true;
}

void EventRun::reread_nodes() {
  for (Frame* frame = frames_.data(); frame <= top_; ++frame) {
    read_node(*frame, trie_.node(frame->node));
  }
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
  const std::uint64_t version = trie_.version();
  // Read the node afresh each time: an event may register paths and grow the trie.
  // NOLINTNEXTLINE(modernize-loop-convert): a range would hold a reference the trie may move
  for (std::size_t i = 0; i < trie_.node(node).list_ids.size(); ++i) {
    if (!port_.raise(port_, event, trie_.node(node).list_ids[i])) {
      stop_ = Stop::kEvent;
      return false;
    }
  }
  if (trie_.version() != version) reread_nodes();
  return true;
}

}  // namespace XMLEV
