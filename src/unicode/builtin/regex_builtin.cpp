// A small regular-expression engine over code points: the pattern is parsed into a tree,
// compiled into instructions and run as a set of threads that advance together one code point
// at a time, so the time a search takes grows with the text times the pattern, never faster.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/try.hpp"
#include "unicode/builtin/text_layout_builtin.hpp"
#include "unicode/text.hpp"

namespace orvane::builtin {
namespace {

constexpr std::size_t MAX_REPEAT = 1000;
constexpr std::size_t MAX_INSTRUCTIONS = 100000;
constexpr std::size_t MAX_NESTING = 200;

bool is_line_terminator(char32_t c) {
  return (c >= U'\n' && c <= U'\r') || c == U'\u0085' || c == U'\u2028' || c == U'\u2029';
}

struct Node {
  enum class Kind { sequence, alternation, repeat, code_point, any, white_space, not_white_space, text_start, text_end };
  Kind kind = Kind::sequence;
  char32_t code_point = 0;
  std::vector<Node> children{};
  std::size_t min = 0;
  std::optional<std::size_t> max{};  // none: no upper bound
};

using Parsed = std::expected<Node, std::string>;

class Parser {
 public:
  explicit Parser(std::u32string pattern) : pattern_(std::move(pattern)) {}

  Parsed parse() {
    Parsed tree = alternation(0);
    if (!tree) return tree;
    if (pos_ < pattern_.size()) return fail("unbalanced parenthesis");
    return tree;
  }

 private:
  bool at_end() const { return pos_ >= pattern_.size(); }
  char32_t peek() const { return pattern_[pos_]; }
  std::unexpected<std::string> fail(std::string_view reason) const {
    return std::unexpected(std::string(reason) + " at position " + std::to_string(pos_));
  }

  Parsed alternation(std::size_t depth) {
    if (depth > MAX_NESTING) return fail("groups nested too deeply");
    Node alternatives{.kind = Node::Kind::alternation};
    while (true) {
      Parsed branch = sequence(depth);
      if (!branch) return branch;
      alternatives.children.push_back(std::move(*branch));
      if (at_end() || peek() != U'|') break;
      ++pos_;
    }
    if (alternatives.children.size() == 1) return std::move(alternatives.children.front());
    return alternatives;
  }

  Parsed sequence(std::size_t depth) {
    Node items{.kind = Node::Kind::sequence};
    while (!at_end() && peek() != U'|' && peek() != U')') {
      Parsed item = atom(depth);
      if (!item) return item;
      if (!at_end() && is_repeat_start(peek())) {
        item = repeat(std::move(*item));
        if (!item) return item;
        if (!at_end() && is_repeat_start(peek())) return fail("nothing to repeat");
      }
      items.children.push_back(std::move(*item));
    }
    return items;
  }

  static bool is_repeat_start(char32_t c) { return c == U'*' || c == U'+' || c == U'?' || c == U'{'; }

  Parsed atom(std::size_t depth) {
    const char32_t c = pattern_[pos_++];
    switch (c) {
      case U'(': {
        if (!at_end() && peek() == U'?') {
          if (pos_ + 1 < pattern_.size() && pattern_[pos_ + 1] == U':') {
            pos_ += 2;
          } else {
            return fail("unsupported group");
          }
        }
        Parsed inner = alternation(depth + 1);
        if (!inner) return inner;
        if (at_end() || peek() != U')') return fail("missing closing parenthesis");
        ++pos_;
        return inner;
      }
      case U'.': return Node{.kind = Node::Kind::any};
      case U'^': return Node{.kind = Node::Kind::text_start};
      case U'$': return Node{.kind = Node::Kind::text_end};
      case U'[': return fail("character classes are not supported");
      case U'}': --pos_; return fail("unescaped closing brace");
      case U'*':
      case U'+':
      case U'?':
      case U'{': --pos_; return fail("nothing to repeat");
      case U'\\': return escape();
      default: return Node{.kind = Node::Kind::code_point, .code_point = c};
    }
  }

  // From `least` to `most` hexadecimal digits.
  std::optional<char32_t> hex_digits(std::size_t least, std::size_t most) {
    char32_t value = 0;
    std::size_t count = 0;
    for (; count < most && !at_end(); ++count, ++pos_) {
      const char32_t c = peek();
      int digit = -1;
      if (c >= U'0' && c <= U'9') digit = static_cast<int>(c - U'0');
      if (c >= U'a' && c <= U'f') digit = static_cast<int>(c - U'a') + 10;
      if (c >= U'A' && c <= U'F') digit = static_cast<int>(c - U'A') + 10;
      if (digit < 0) break;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    if (count < least) return std::nullopt;
    return value;
  }

  Parsed code_point_node(std::optional<char32_t> value) {
    if (!value || *value > 0x10FFFF) return fail("bad escape");
    return Node{.kind = Node::Kind::code_point, .code_point = *value};
  }

  Parsed escape() {
    if (at_end()) return fail("pattern ends with a backslash");
    const char32_t c = pattern_[pos_++];
    switch (c) {
      case U's': return Node{.kind = Node::Kind::white_space};
      case U'S': return Node{.kind = Node::Kind::not_white_space};
      case U't': return Node{.kind = Node::Kind::code_point, .code_point = U'\t'};
      case U'n': return Node{.kind = Node::Kind::code_point, .code_point = U'\n'};
      case U'r': return Node{.kind = Node::Kind::code_point, .code_point = U'\r'};
      case U'f': return Node{.kind = Node::Kind::code_point, .code_point = U'\f'};
      case U'a': return Node{.kind = Node::Kind::code_point, .code_point = U'\a'};
      case U'e': return Node{.kind = Node::Kind::code_point, .code_point = U'\x1b'};
      case U'u': return code_point_node(hex_digits(4, 4));
      case U'U': return code_point_node(hex_digits(8, 8));
      case U'x': {
        if (at_end() || peek() != U'{') return code_point_node(hex_digits(1, 2));
        ++pos_;
        const auto value = hex_digits(1, 6);
        if (at_end() || peek() != U'}') return fail("bad escape");
        ++pos_;
        return code_point_node(value);
      }
      default:
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
          return fail("unsupported escape");
        return Node{.kind = Node::Kind::code_point, .code_point = c};
    }
  }

  // A repetition count; above MAX_REPEAT it is kept at MAX_REPEAT + 1 for the caller to refuse.
  std::optional<std::size_t> number() {
    std::size_t value = 0;
    const std::size_t start = pos_;
    for (; !at_end() && peek() >= U'0' && peek() <= U'9'; ++pos_)
      value = std::min(value * 10 + (peek() - U'0'), MAX_REPEAT + 1);
    if (pos_ == start) return std::nullopt;
    return value;
  }

  Parsed repeat(Node item) {
    Node repeated{.kind = Node::Kind::repeat};
    switch (pattern_[pos_++]) {
      case U'*': repeated.min = 0; break;
      case U'+': repeated.min = 1; break;
      case U'?':
        repeated.min = 0;
        repeated.max = 1;
        break;
      default: {
        const auto low = number();
        if (!low) return fail("bad repetition count");
        repeated.min = *low;
        repeated.max = *low;
        if (!at_end() && peek() == U',') {
          ++pos_;
          repeated.max.reset();
          if (!at_end() && peek() != U'}') {
            const auto high = number();
            if (!high || *high < *low) return fail("bad repetition count");
            repeated.max = *high;
          }
        }
        if (at_end() || peek() != U'}') return fail("bad repetition count");
        ++pos_;
        if (repeated.min > MAX_REPEAT || repeated.max.value_or(0) > MAX_REPEAT)
          return fail("repetition counts above 1000 are not supported");
      }
    }
    // A lazy repetition finds a match exactly when the greedy one does.
    if (!at_end() && peek() == U'?') ++pos_;
    if (!at_end() && peek() == U'+') return fail("possessive repetitions are not supported");
    repeated.children.push_back(std::move(item));
    return repeated;
  }

  std::u32string pattern_;
  std::size_t pos_ = 0;
};

struct Instruction {
  enum class Op : std::uint8_t { code_point, any, white_space, not_white_space, split, jump, text_start, text_end, match };
  Op op = Op::match;
  char32_t code_point = 0;
  std::uint32_t first = 0;   // jump target, or the preferred branch of a split
  std::uint32_t second = 0;  // the other branch of a split
};

using Program = std::vector<Instruction>;
using Op = Instruction::Op;

class Compiler {
 public:
  std::expected<Program, std::string> compile(const Node& tree) {
    emit_node(tree);
    emit({.op = Op::match});
    if (too_large_) return std::unexpected(std::string("pattern too large"));
    return std::move(program_);
  }

 private:
  std::uint32_t here() const { return static_cast<std::uint32_t>(program_.size()); }

  std::uint32_t emit(Instruction instruction) {
    if (program_.size() >= MAX_INSTRUCTIONS) {
      too_large_ = true;
      return here();
    }
    program_.push_back(instruction);
    return here() - 1;
  }

  void patch(std::uint32_t at, std::uint32_t first, std::uint32_t second) {
    if (at >= program_.size()) return;
    program_[at].first = first;
    program_[at].second = second;
  }

  void emit_node(const Node& node) {
    if (too_large_) return;
    switch (node.kind) {
      case Node::Kind::code_point: emit({.op = Op::code_point, .code_point = node.code_point}); break;
      case Node::Kind::any: emit({.op = Op::any}); break;
      case Node::Kind::white_space: emit({.op = Op::white_space}); break;
      case Node::Kind::not_white_space: emit({.op = Op::not_white_space}); break;
      case Node::Kind::text_start: emit({.op = Op::text_start}); break;
      case Node::Kind::text_end: emit({.op = Op::text_end}); break;
      case Node::Kind::sequence:
        for (const Node& child : node.children) emit_node(child);
        break;
      case Node::Kind::alternation: {
        std::vector<std::uint32_t> jumps;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
          const bool last = i + 1 == node.children.size();
          const std::uint32_t split = last ? 0 : emit({.op = Op::split});
          emit_node(node.children[i]);
          if (last) break;
          jumps.push_back(emit({.op = Op::jump}));
          patch(split, split + 1, here());
        }
        for (const std::uint32_t jump : jumps) patch(jump, here(), 0);
        break;
      }
      case Node::Kind::repeat: {
        const Node& item = node.children.front();
        for (std::size_t i = 0; i < node.min && !too_large_; ++i) emit_node(item);
        if (!node.max) {
          const std::uint32_t split = emit({.op = Op::split});
          emit_node(item);
          emit({.op = Op::jump, .first = split});
          patch(split, split + 1, here());
          break;
        }
        std::vector<std::uint32_t> skips;
        for (std::size_t i = node.min; i < *node.max && !too_large_; ++i) {
          skips.push_back(emit({.op = Op::split}));
          emit_node(item);
        }
        for (const std::uint32_t split : skips) patch(split, split + 1, here());
        break;
      }
    }
  }

  Program program_;
  bool too_large_ = false;
};

// Runs every thread of the program in step over the text; true as soon as one reaches the end.
class Runner {
 public:
  Runner(const Program& program, std::u32string text)
      : program_(program), text_(std::move(text)), seen_(program.size(), 0) {}

  bool search() {
    std::vector<std::uint32_t> current;
    std::vector<std::uint32_t> next;
    // The search may start anywhere: a new thread joins at every position.
    if (add(current, 0, 0)) return true;
    for (std::size_t pos = 0; pos < text_.size(); ++pos) {
      next.clear();
      const char32_t c = text_[pos];
      for (const std::uint32_t at : current)
        if (consumes(program_[at], c) && add(next, at + 1, pos + 1)) return true;
      if (add(next, 0, pos + 1)) return true;
      std::swap(current, next);
    }
    return false;
  }

 private:
  static bool consumes(const Instruction& instruction, char32_t c) {
    switch (instruction.op) {
      case Op::code_point: return c == instruction.code_point;
      case Op::any: return !is_line_terminator(c);
      case Op::white_space: return is_white_space(c);
      case Op::not_white_space: return !is_white_space(c);
      default: return false;
    }
  }

  bool at_text_end(std::size_t pos) const {
    const std::size_t size = text_.size();
    if (pos == size) return true;
    if (pos + 1 == size && is_line_terminator(text_[pos])) return true;
    return pos + 2 == size && text_[pos] == U'\r' && text_[pos + 1] == U'\n';
  }

  // Adds the threads that `at` leads to without reading a code point; true on a match.
  bool add(std::vector<std::uint32_t>& threads, std::uint32_t at, std::size_t pos) {
    const std::size_t generation = pos + 1;
    stack_.clear();
    stack_.push_back(at);
    while (!stack_.empty()) {
      const std::uint32_t i = stack_.back();
      stack_.pop_back();
      if (seen_[i] == generation) continue;
      seen_[i] = generation;
      const Instruction& instruction = program_[i];
      switch (instruction.op) {
        case Op::match: return true;
        case Op::jump: stack_.push_back(instruction.first); break;
        case Op::split:
          stack_.push_back(instruction.second);
          stack_.push_back(instruction.first);
          break;
        case Op::text_start:
          if (pos == 0) stack_.push_back(i + 1);
          break;
        case Op::text_end:
          if (at_text_end(pos)) stack_.push_back(i + 1);
          break;
        default: threads.push_back(i);
      }
    }
    return false;
  }

  const Program& program_;
  std::u32string text_;
  std::vector<std::size_t> seen_;  // the last position each instruction was reached at, plus one
  std::vector<std::uint32_t> stack_;
};

std::u32string code_points_of(std::string_view text) {
  std::u32string decoded;
  decoded.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) decoded += next_code_point(text, pos);
  return decoded;
}

}  // namespace

std::expected<bool, std::string> regex_search(std::string_view pattern, std::string_view text) {
  TRY_LET(tree, Parser(code_points_of(pattern)).parse());
  TRY_LET(program, Compiler().compile(tree));
  return Runner(program, code_points_of(text)).search();
}

}  // namespace orvane::builtin
