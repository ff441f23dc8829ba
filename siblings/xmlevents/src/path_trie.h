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
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace XMLEV {

class PathTrie {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::uint32_t kDocument = 0;

  // A child element name. Its first sixteen bytes are also kept as two words padded with
  // zero bytes, with masks that cover the bytes a match must equal there (the name and the
  // zero after it), so that a short name is matched in one or two word comparisons.
  struct Child {
    Child(std::string_view child_name, std::uint32_t child_index);

    std::string name;
    std::uint32_t index;
    std::uint64_t head[2] = {};
    std::uint64_t mask[2] = {};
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

  // Whether `c` is named `name` (NUL-terminated). Names are short: two word comparisons
  // beat a loop over their bytes, whose end the processor mispredicts at almost every name.
  static bool named(const Child& c, const char* name) {
    if (!word_fits_page(name)) return named_bytewise(c, name);
    if (((load_word(name) ^ c.head[0]) & c.mask[0]) != 0) return false;
    if (c.mask[1] == 0) return true;  // the zero that ends `name` was among the bytes compared
    // The first eight bytes matched and none is zero, so `name` goes on past them.
    if (!word_fits_page(name + 8)) return named_bytewise(c, name);
    if (((load_word(name + 8) ^ c.head[1]) & c.mask[1]) != 0) return false;
    return c.name.size() < 16 || std::strcmp(c.name.c_str() + 16, name + 16) == 0;
  }

 private:
  // Eight bytes from `at`, which may run past the end of the string (not of the page) there:
  // memory is mapped in whole pages, so such a load never faults. The bytes past the end take
  // no part in a match (the masks drop them), which the address sanitizer cannot know.
  __attribute__((no_sanitize("address"))) static std::uint64_t load_word(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }
  // Whether the eight bytes from `at` lie in one page (pages are at least 4 KiB).
  static bool word_fits_page(const char* at) {
    return (reinterpret_cast<std::uintptr_t>(at) & 4095) <= 4096 - 8;
  }
  static bool named_bytewise(const Child& c, const char* name) {
    return std::strcmp(c.name.c_str(), name) == 0;
  }

  std::vector<Node> nodes_;
  std::uint64_t version_ = 0;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_PATH_TRIE_H_
