// PathTrie: the registered paths of one handler, as a trie of element names.
//
// Node 0 stands for the document itself; its children are root elements. Each start tag is
// one child lookup from the node of its parent, so no path string is ever built while
// parsing. Nodes are addressed by index, so adding paths never invalidates a node number
// held by a parse in progress. A parse looks a child up first after the one it found last
// under the same parent: documents list the children of repeated elements in the same order,
// so that guess is usually right and costs one comparison (EventRun).
#ifndef XMLEVENTS_SRC_PATH_TRIE_H_
#define XMLEVENTS_SRC_PATH_TRIE_H_

#include <tx/cstring.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace XMLEV {

class PathTrie {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::uint32_t kDocument = 0;

  struct Child {
    char first;  // name[0], checked before the whole name: most siblings differ there
    std::string name;
    std::uint32_t index;
  };
  struct Node {
    std::vector<Child> children;
    std::vector<TX::CStringT*> targets;  // text selectors, in registration order
    std::vector<unsigned int> list_ids;  // node lists, in registration order
  };

  PathTrie() : nodes_(1) {}

  // The node of `path` ("/a/b/"), made when missing; kNone when the path is not of that form.
  std::uint32_t insert(std::string_view path);
  // Registers a text selector or a node list at `node`.
  void add_target(std::uint32_t node, TX::CStringT* target) {
    nodes_[node].targets.push_back(target);
    ++version_;
  }
  void add_list(std::uint32_t node, unsigned int id) {
    nodes_[node].list_ids.push_back(id);
    ++version_;
  }
  // Replaces `from` by `to` in every node's targets; a null `to` removes them.
  void replace_target(const TX::CStringT* from, TX::CStringT* to);
  // Changes whenever a path, a target or a list is added or a target replaced, so that a
  // parse can tell whether what it read of the nodes still holds.
  std::uint64_t version() const { return version_; }

  const Node& node(std::uint32_t index) const { return nodes_[index]; }

  // Whether `c` is named `name` (NUL-terminated). Names are short: a plain loop beats a call
  // of strcmp. It stops at the first difference, so it never reads past the end of `name`.
  static bool named(const Child& c, const char* name) {
    if (c.first != name[0]) return false;
    const char* own = c.name.c_str();
    for (std::size_t i = 1;; ++i) {
      if (own[i] != name[i]) return false;
      if (own[i] == '\0') return true;
    }
  }

 private:
  std::vector<Node> nodes_;
  std::uint64_t version_ = 0;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_PATH_TRIE_H_
