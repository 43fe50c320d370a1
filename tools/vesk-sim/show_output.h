// How `vesk-sim show` writes a listing: text an author (and git diff) reads, or one JSON object per
// line. Both buffer their output and write it in large pieces.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "readable/listing.h"
#include "codepage/codepage.h"

namespace vesk::sim {

// A listing sink that also takes the code page line and is flushed at the end.
class ShowOutput : public readable::ListingSink {
 public:
  // The code page the game's texts were read in, and why: the first thing written.
  virtual void codepage(int number, const std::string& source, const std::string& why, const std::string& evidence) = 0;
  virtual void flush() = 0;
};

// `numbered`: each line with its number as the editor counts it; without, the form for git's
// textconv, where inserting a line changes only that line of a diff.
std::unique_ptr<ShowOutput> textShowOutput(std::FILE* out, bool numbered = true);
// `codepage` turns each line's stored text into UTF-8 for its "string" field.
std::unique_ptr<ShowOutput> jsonShowOutput(std::FILE* out, const Codepage& codepage);

}  // namespace vesk::sim
