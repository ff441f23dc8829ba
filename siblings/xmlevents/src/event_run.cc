#include "event_run.h"

#include <algorithm>
#include <new>

#include "slices.h"

namespace XMLEV {

EventRun::EventRun(PathTrie& trie, detail::EventPort& port, const Slices& slices)
    : port_(port), trie_(trie), slices_(slices), frames_(2) {
  const PathTrie::Node& document = trie_.node(PathTrie::kDocument);
  frames_[0].children = document.children.data();
  frames_[0].child_count = static_cast<std::uint32_t>(document.children.size());
}

bool EventRun::start_searching(const char* name) {
  Frame& parent = frames_[depth_];
  const std::uint32_t node = trie_.child(parent.node, name, parent.hint);
  if (node == PathTrie::kNone) {
    unmatched_ = 1;
    collected_ = nullptr;
    return true;
  }
  try {
    if (depth_ + 1 == frames_.size()) {
      frames_.emplace_back();
      reread_nodes();  // the frames have moved
    }
  } catch (const std::bad_alloc&) {
    stop_ = Stop::kMemory;
    return false;
  }
  return push(frames_[++depth_], node);
}

bool EventRun::store(Frame& frame) {
  const auto& targets = trie_.node(frame.node).targets;
  if (targets.empty()) return true;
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
  return true;
}

void EventRun::reread_nodes() {
  for (std::size_t i = 0; i <= depth_; ++i) {
    Frame& frame = frames_[i];
    const PathTrie::Node& n = trie_.node(frame.node);
    frame.children = n.children.data();
    frame.child_count = static_cast<std::uint32_t>(n.children.size());
    frame.lists = !n.list_ids.empty();
  }
  collected_ = unmatched_ == 0 && frames_[depth_].collects ? &frames_[depth_].text : nullptr;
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
  reread_nodes();
  return true;
}

}  // namespace XMLEV
