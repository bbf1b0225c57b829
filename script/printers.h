// Each output format as one printer over the results of a request, in
// input order: the counts table, the statistics (text, CSV, JSON), the
// blocks, the byte pairs, and the picture alone, which prints nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "script/facts.h"
#include "script/request.h"
#include "script/source.h"
#include "script/totals.h"

namespace script {

// What one output makes of a request's results. `block` and `result` are
// called on the thread that counted the input, several at once for
// several inputs: a printer only reads what it holds.
class ResultPrinter {
 public:
  virtual ~ResultPrinter() = default;
  // The tallies the count must give it, added to `source`.
  virtual void ask(SourceRequest& source) const = 0;
  // Before the first result: a header, say.
  virtual std::string head() const { return {}; }
  // Of a request of one result, before its first block: the size its
  // blocks are cut at.
  virtual void start(std::int64_t blockBytes) const;
  // One block of input `name`, in file order, added to `text`.
  virtual void block(std::string_view name, const BlockRecord& block, std::string& text) const;
  // Whether `block` may be given the blocks of an input on several threads
  // at once and in any order, its text kept to be written in file order.
  virtual bool blockRowsApart() const { return false; }
  // Then about how long the text of a block is.
  virtual std::size_t blockRowBytes() const { return 0; }
  // One input's result, added to `text` after its blocks.
  virtual void result(const Counted& counted, std::string& text) const = 0;
  // An input that could not be counted, at its place, added to `text`:
  // most outputs have no room for it and leave it to standard error.
  virtual void failure(const SourceFailure& failure, std::string& text) const;
  // The sum over every input, for --total, added to `text`.
  virtual void total(const Totals& totals, std::string& text) const;
  // Between two results.
  virtual std::string_view between() const { return {}; }
  // After the last result, once every input was heard of.
  virtual std::string tail() const { return {}; }
  // Whether a range at or past its input's end is said on standard
  // error: the output itself has no room for it.
  virtual bool leavesPastEndUnsaid() const { return true; }
};

// The printer of the output `request` asks for (its action and format),
// of each file's results; a total's is script/total_print's.
std::unique_ptr<ResultPrinter> printerFor(const CommandRequest& request, const ProgramFacts& facts);

}  // namespace script
