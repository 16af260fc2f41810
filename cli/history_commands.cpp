/*
 * Implements the history command's three subcommands on history files. info summarises a file's
 * layout, record count and dates. export converts a file to CSV under an explicit rule for an
 * existing output file. generate writes synthetic records ending at the current time.
 * RunHistoryCommand takes the first argument as the subcommand, answers help when either of the
 * first two arguments asks for it, removes the subcommand from context.args and dispatches, so
 * each handler parses only what remains.
 */
#include "cli/history_commands.h"

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

#include "common/command_line.h"
#include "common/datetime.h"
#include "common/exceptions.h"
#include "common/number_text.h"
#include "history/csv_export.h"
#include "history/history_format.h"
#include "history/history_info.h"
#include "history/history_load.h"
#include "history/history_write.h"
#include "history/synthetic_history.h"

namespace vesk::cli {
namespace {

constexpr const char* kUsage =
    "Usage: vesk-cli history info FILE\n"
    "       vesk-cli history export [--append | --force] FILE.bin OUT\n"
    "       vesk-cli history generate --days N [--period S] [--seed K] OUT.bin\n"
    "\n"
    "  info      format tag, record layout, record count, first and last date of a\n"
    "            history file\n"
    "  export    converts a history file of any of the three record layouts to CSV, as\n"
    "            the monitor's \"Load Data.bin convert to CSV\" button does, into OUT with\n"
    "            its extension replaced by .csv. An existing CSV file is refused (exit 2)\n"
    "            unless --append (add the records after its lines, as the button does) or\n"
    "            --force (replace it) is given\n"
    "  generate  writes a synthetic history ending now: N days (fractions allowed) of\n"
    "            records S seconds apart (default 10), from the random seed K (default 1)\n";

// Exactly the words a subcommand takes, its options read.
void ExpectArguments(const Words& words, std::size_t count, const char* what) {
  // Leftover option words are checked before the word count.
  RejectUnknownOptions(words);
  if (words.size() != count) {
    throw UsageError(std::string("expected ") + what);
  }
}

std::string DateText(TDateTime value) {
  // A date of 0.0 prints as "-" instead of being formatted as a date.
  return value == 0.0 ? "-" : DateTimeToText(value);
}

int Info(CliContext& context) {
  // info takes no options, so it checks context.args directly.
  ExpectArguments(context.args, 1, "history info FILE");
  const HistoryInfo info = ReadHistoryInfo(context.args[0]);
  context.out << "File:    " << context.args[0] << "\n"
              << "Tag:     " << TagText(info.layout->tag) << "\n"
              << "Layout:  " << info.layout->recordType << " (" << info.layout->recordSize
              << " bytes per record)\n"
              << "Records: " << info.count << "\n"
              << "First:   " << (info.count > 0 ? DateText(info.firstDate) : "-") << "\n"
              << "Last:    " << (info.count > 0 ? DateText(info.lastDate) : "-") << "\n";
  // This is the size the header and the counted records account for. For example, 3 records of 32
  // bytes give kHistoryHeaderSize + 96. The count is widened to 64 bits so the product cannot
  // overflow.
  const std::uint64_t expected =
      kHistoryHeaderSize + std::uint64_t{info.count} * info.layout->recordSize;
  // Only bytes beyond the expected size are reported; a shorter file prints no note.
  if (info.fileSize > expected) {
    context.out << "Note:    " << info.fileSize - expected
                << " bytes after the last record are not part of the history\n";
  }
  return kExitOk;
}

// Run twice on the same names, an export would leave every record twice: an existing CSV
// file is written only when the command says how.
enum class ExistingCsv { Refuse, Append, Replace };

int Export(CliContext& context) {
  CommandLine line;
  bool append = false;
  bool force = false;
  line.Flag("--append", append);
  line.Flag("--force", force);
  const Words words = line.Parse(context.args);
  if (append && force) {
    throw UsageError("history export takes --append or --force, not both");
  }
  // With neither flag an existing CSV is refused; having both flags was already rejected above.
  const ExistingCsv existing = append  ? ExistingCsv::Append
                               : force ? ExistingCsv::Replace
                                       : ExistingCsv::Refuse;
  ExpectArguments(words, 2, "history export [--append | --force] FILE.bin OUT");
  const std::filesystem::path source = words[0];
  // The existence checks and messages use the derived .csv name, while ExportCsv is given OUT as
  // typed.
  const std::filesystem::path csv = CsvFileName(words[1]);
  // These checks ignore errors: exists returns false when it cannot check, so such a path counts
  // as absent.
  std::error_code ignored;
  // The refusal comes before the history is loaded, so nothing is read. It is a usage error, which
  // the usage text gives as exit 2.
  if (existing == ExistingCsv::Refuse && std::filesystem::exists(csv, ignored)) {
    throw UsageError(csv.string() +
                     " exists: give --append to add the records to it or --force to replace it");
  }
  if (!std::filesystem::exists(source, ignored)) {
    throw EInOutError("Cannot open file \"" + source.string() + "\". No such file or directory");
  }
  TTinfosRec history;
  // kAllHistoryTags lets any of the record layouts load.
  LoadHistory(source, kAllHistoryTags, history);
  if (history.empty()) {
    context.err << source.string() << " holds no record: nothing exported\n";
    return kExitFailure;
  }
  // The old CSV is removed only after the history has loaded with records, so a failed or empty
  // load leaves it intact. remove with an error_code does not report a missing file as an error.
  if (existing == ExistingCsv::Replace) {
    std::error_code error;
    std::filesystem::remove(csv, error);
    if (error) {
      context.err << "Cannot replace " << csv.string() << ": " << error.message() << "\n";
      return kExitFailure;
    }
  }
  // ExportCsv returns a message on failure and nothing on success.
  if (const auto message = ExportCsv(history, words[1])) {
    context.err << *message << "\n";
    return kExitFailure;
  }
  context.out << "Exported " << history.size() << " records to " << csv.string() << "\n";
  return kExitOk;
}

int Generate(CliContext& context) {
  CommandLine line;
  std::optional<std::string> days;
  std::optional<std::string> period;
  std::optional<std::string> seed;
  line.Value("--days", days);
  line.Value("--period", period);
  line.Value("--seed", seed);
  const Words words = line.Parse(context.args);
  ExpectArguments(words, 1, "history generate --days N [--period S] [--seed K] OUT.bin");
  // --days has no default, unlike --period (10 s) and --seed (1).
  if (!days) {
    throw UsageError("history generate needs --days N");
  }
  const double dayCount = PositiveNumber("--days", *days);
  const double seconds = period ? PositiveNumber("--period", *period) : 10.0;
  long long seedValue = 1;
  // The seed must be a whole number that fits an unsigned int, because it is cast to one for
  // GenerateHistory.
  if (seed && (!TextToInt(*seed, seedValue) || seedValue < 0 ||
               seedValue > std::numeric_limits<unsigned>::max())) {
    throw UsageError("--seed needs a whole number from 0, not \"" + *seed + "\"");
  }
  // This is the number of whole periods in the span. For example, 1.5 days at 10 s gives floor(1.5
  // * 86400 / 10) = 12960 records; anything below 1 or above 4294967295 is refused.
  const double records = std::floor(dayCount * 86400.0 / seconds);
  if (records < 1.0 || records > std::numeric_limits<std::uint32_t>::max()) {
    throw UsageError(
        FormatText("--days %s with --period %s gives %.0f records; a history file "
                   "holds 1 to 4294967295",
                   days->c_str(), FloatToText(seconds).c_str(), records));
  }
  const auto count = static_cast<std::size_t>(records);
  // Whole periods, the last one just before now.
  const double step = seconds / 86400.0;
  // Now is rounded down to a multiple of the period in days. The first record is placed count - 1
  // steps earlier, so the last record falls exactly on `last`.
  const TDateTime last = std::floor(Now() / step) * step;
  const TTinfosRec history = GenerateHistory(last - static_cast<double>(count - 1) * step, count,
                                             seconds, static_cast<unsigned>(seedValue));
  WriteHistoryFile(words[0], history);
  // front() and back() exist because count is at least 1.
  context.out << "Generated " << count << " records from " << DateTimeToText(history.front().Date)
              << " to " << DateTimeToText(history.back().Date) << " into " << words[0] << "\n";
  return kExitOk;
}

}  // namespace

int RunHistoryCommand(CliContext& context) {
  if (context.args.empty()) {
    throw UsageError("history needs a subcommand: info, export or generate");
  }
  const std::string subcommand = context.args.front();
  if (IsHelp(subcommand) || (context.args.size() > 1 && IsHelp(context.args[1]))) {
    context.out << kUsage;
    return kExitOk;
  }
  context.args.erase(context.args.begin());
  if (subcommand == "info") {
    return Info(context);
  }
  if (subcommand == "export") {
    return Export(context);
  }
  if (subcommand == "generate") {
    return Generate(context);
  }
  throw UsageError("unknown history subcommand \"" + subcommand + "\"");
}

}  // namespace vesk::cli
