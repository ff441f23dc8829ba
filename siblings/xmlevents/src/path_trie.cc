#include "path_trie.h"

#include <algorithm>
#include <cstring>

namespace XMLEV {

PathTrie::Child::Child(std::string_view child_name, std::uint32_t child_index)
    : name(child_name), index(child_index) {
  // Both start as zeros. The words hold the name's first bytes; the masks cover those and
  // the zero after the name, at most sixteen bytes.
  std::memcpy(head, name.data(), std::min(name.size(), sizeof head));
  std::memset(mask, 0xFF, std::min(name.size() + 1, sizeof mask));
}

std::uint32_t PathTrie::insert(std::string_view path) {
  if (path.size() < 2 || path.front() != '/' || path.back() != '/') return kNone;
  // Check the whole path before adding anything, so a bad path leaves no stray nodes.
  for (std::size_t pos = 1; pos < path.size(); pos = path.find('/', pos) + 1) {
    if (path[pos] == '/') return kNone;
  }
  std::uint32_t at = kDocument;
  std::size_t begin = 1;
  while (begin < path.size()) {
    const std::size_t end = path.find('/', begin);
    const std::string_view name = path.substr(begin, end - begin);
    std::uint32_t next = kNone;
    for (const Child& c : nodes_[at].children) {
      if (c.name == name) {
        next = c.index;
        break;
      }
    }
    if (next == kNone) {
      next = static_cast<std::uint32_t>(nodes_.size());
      nodes_.emplace_back();
      ++version_;
      nodes_[at].children.emplace_back(name, next);
    }
    at = next;
    begin = end + 1;
  }
  return at;
}

void PathTrie::replace_target(const TX::CStringT* from, TX::CStringT* to) {
  ++version_;
  const auto key = reinterpret_cast<std::uintptr_t>(from);
  for (Node& n : nodes_) {
    auto& targets = n.targets;
    for (auto it = targets.begin(); it != targets.end();) {
      if (reinterpret_cast<std::uintptr_t>(*it) != key) {
        ++it;
      } else if (to != nullptr) {
        *it++ = to;
      } else {
        it = targets.erase(it);
      }
    }
  }
}

}  // namespace XMLEV
