// PathTrie: the registered paths of one handler, as a trie of element names.
//
// Node 0 stands for the document itself; its children are root elements. Each start tag is
// one child lookup from the node of its parent, so no path string is ever built while
// parsing. Nodes are addressed by index, so adding paths never invalidates a node number
// held by a parse in progress. A lookup first tries the child after the one its caller found
// last under the same parent: documents list the children of repeated elements in the same
// order, so that guess is usually right and costs one comparison.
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
  // The child of `node` named `name` (NUL-terminated), or kNone. `hint` is the caller's
  // guess of its position among the children, kept between lookups under the same parent.
  std::uint32_t child(std::uint32_t node, const char* name, std::uint32_t& hint) const {
    const std::vector<Child>& children = nodes_[node].children;
    if (hint < children.size() && named(children[hint], name)) return children[hint++].index;
    for (std::uint32_t i = 0; i < children.size(); ++i) {
      if (named(children[i], name)) {
        hint = i + 1;
        return children[i].index;
      }
    }
    return kNone;
  }

  // Replaces `from` by `to` in every node's targets; a null `to` removes them.
  void replace_target(const TX::CStringT* from, TX::CStringT* to);

  Node& node(std::uint32_t index) { return nodes_[index]; }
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
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_PATH_TRIE_H_
