// The readable picture source (.pic) and its translation to and from the
// drawing stream of a picture file (.grc).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pictures/picture_format.h"

namespace pic {

// The stream, or false with "line N: what is wrong" in error. The result is
// never longer than kMaxFileBytes; a longer one is an error.
bool Compile(std::string_view source, std::vector<uint8_t>& stream, std::string& error);

// A source that compiles back to exactly these bytes, whatever they are.
std::string Decompile(const std::vector<uint8_t>& stream);

inline constexpr size_t kMaxFileBytes = kPictureMaxBytes;

// One record of a stream as the interpreter would step over it.
struct Span {
  size_t offset;
  size_t length;
  uint8_t kind;
};
// The records before the end mark, in order. complete is false when the walk
// stopped at something the interpreter would refuse (a bad start byte, an
// unknown kind, too many points, a stream that runs out).
struct Walk {
  std::vector<Span> records;
  bool complete = false;
  size_t end_mark = 0;  // offset of the end mark when complete
};
Walk WalkRecords(const std::vector<uint8_t>& stream);

// Names of colours and fill patterns as the source writes them.
extern const char* const kColourNames[16];
extern const char* const kPatternNames[13];

}  // namespace pic
