// Minimum-raggedness wrapping over the Unicode line-break opportunities.
#include "unicode/text_wrap.hpp"

#include <cstdint>
#include <limits>
#include <vector>

#include "unicode/text.hpp"
#include "unicode/text_layout.hpp"

namespace orvane {
namespace {

// A piece of a line between two break opportunities: where it starts, how long its bytes are
// without the white space that ends it, and its columns with and without that white space.
struct Segment {
  std::size_t start = 0;
  std::size_t content_length = 0;
  std::size_t content_width = 0;
  std::size_t full_width = 0;
};

bool is_line_terminator(char32_t code_point) {
  return code_point == U'\n' || code_point == U'\r' || code_point == U'\v' || code_point == U'\f' ||
         code_point == U'\u0085' || code_point == U'\u2028' || code_point == U'\u2029';
}

// Where the text ends once the code points that `drop` matches are taken off its end.
template <typename Drop>
std::size_t end_without(std::string_view text, Drop drop) {
  std::size_t end = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (!drop(next_code_point(text, pos))) end = pos;
  }
  return end;
}

// A word wider than the line is cut greedily between user-perceived characters.
void add_cut_word(std::vector<Segment>& segments, std::string_view line, const Segment& word, std::size_t width) {
  const std::string_view content = line.substr(word.start, word.content_length);
  std::size_t chunk_start = 0;
  std::size_t chunk_width = 0;
  std::size_t previous = 0;
  for (const std::size_t boundary : grapheme_boundaries(content)) {
    const std::size_t columns = display_width(content.substr(previous, boundary - previous));
    if (chunk_width + columns > width && previous > chunk_start) {
      segments.push_back(Segment{word.start + chunk_start, previous - chunk_start, chunk_width, chunk_width});
      chunk_start = previous;
      chunk_width = 0;
    }
    chunk_width += columns;
    previous = boundary;
  }
  const std::size_t trailing = word.full_width - word.content_width;
  segments.push_back(Segment{word.start + chunk_start, content.size() - chunk_start, chunk_width, chunk_width + trailing});
}

std::vector<Segment> segments_of(std::string_view line, const std::vector<std::size_t>& breaks, std::size_t width) {
  std::vector<Segment> segments;
  std::size_t start = 0;
  for (const std::size_t end : breaks) {
    const std::string_view piece = line.substr(start, end - start);
    const std::size_t content_length = end_without(piece, is_white_space);
    const Segment segment{start, content_length, display_width(piece.substr(0, content_length)), display_width(piece)};
    if (segment.content_width > width)
      add_cut_word(segments, line, segment, width);
    else
      segments.push_back(segment);
    start = end;
  }
  return segments;
}

// Dynamic programming over the segments: best[j] is the least cost of laying out the first j
// segments, a line costs the square of the columns it leaves empty, and the last line is free.
void append_wrapped_line(std::string& out, std::string_view line, const std::vector<std::size_t>& breaks,
                         std::size_t width) {
  const std::vector<Segment> segments = segments_of(line, breaks, width);
  const std::size_t count = segments.size();
  if (count == 0) return;

  constexpr std::uint64_t UNREACHABLE = std::numeric_limits<std::uint64_t>::max();
  std::vector<std::uint64_t> best(count + 1, UNREACHABLE);
  std::vector<std::size_t> line_start(count + 1, 0);
  best[0] = 0;
  for (std::size_t j = 1; j <= count; ++j) {
    std::size_t columns = segments[j - 1].content_width;
    for (std::size_t i = j; i-- > 0;) {
      if (i < j - 1) columns += segments[i].full_width;
      // A single segment always gets a line of its own, even one narrower than its character.
      if (columns > width && i < j - 1) break;
      if (best[i] == UNREACHABLE) continue;
      const std::uint64_t slack = columns >= width ? 0 : width - columns;
      const std::uint64_t cost = best[i] + (j == count ? 0 : slack * slack);
      if (cost < best[j]) {
        best[j] = cost;
        line_start[j] = i;
      }
    }
  }

  std::vector<std::size_t> ends;
  for (std::size_t j = count; j > 0; j = line_start[j]) ends.push_back(j);
  std::size_t first = 0;
  for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
    if (first > 0) out += '\n';
    const Segment& last = segments[*end - 1];
    const std::size_t from = segments[first].start;
    out.append(line.substr(from, last.start + last.content_length - from));
    first = *end;
  }
}

}  // namespace

std::string wrap_text(std::string_view text, std::size_t width) {
  if (width == 0) return std::string(text);
  std::string out;
  out.reserve(text.size() + text.size() / width + 1);

  std::size_t line_begin = 0;
  std::vector<std::size_t> soft_breaks;
  for (const LineBreak& opportunity : line_break_opportunities(text)) {
    const bool text_end = opportunity.position == text.size();
    if (!opportunity.mandatory && !text_end) {
      soft_breaks.push_back(opportunity.position - line_begin);
      continue;
    }
    // One line of the text as written: wrap what it holds, then keep its own line break.
    const std::string_view whole = text.substr(line_begin, opportunity.position - line_begin);
    const std::size_t content_end = end_without(whole, is_line_terminator);
    const std::string_view content = whole.substr(0, content_end);
    while (!soft_breaks.empty() && soft_breaks.back() >= content.size()) soft_breaks.pop_back();
    soft_breaks.push_back(content.size());
    append_wrapped_line(out, content, soft_breaks, width);
    out.append(whole.substr(content_end));
    soft_breaks.clear();
    line_begin = opportunity.position;
  }
  return out;
}

}  // namespace orvane
