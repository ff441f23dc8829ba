#include "path_trie.h"

namespace XMLEV {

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
      nodes_[at].children.push_back(Child{name.front(), std::string(name), next});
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
