/*
 * Tests for RenameOverDurably and ReplaceFileContent. RenameOverDurably moves one file over
 * another and reports failure as a returned error code. ReplaceFileContent writes a whole new
 * content to a named file and must leave nothing else in the folder. Each test works in its own
 * TempFolder. The POSIX-only cases check that a read-only file is refused with EInOutError and
 * stays unchanged, and that writing through a symbolic link changes its target.
 */
#include "common/durable_replace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/exceptions.h"
#include "tests/support/temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vesk {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// The names in the folder: a temporary left behind shows as one more.
int EntriesIn(const std::filesystem::path& folder) {
  // Counts every entry, so a temporary left beside the file raises the count above the one
  // expected.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) {
    ++count;
  }
  return count;
}

TEST(DurableReplace, RenameTakesThePlaceOfAnExistingFile) {
  TempFolder folder;
  WriteFile(folder / "new", "new content");
  WriteFile(folder / "file", "old content");
  // A false error_code means success; the source name must be gone afterwards, since the file is
  // moved, not copied.
  EXPECT_FALSE(RenameOverDurably(folder / "new", folder / "file"));
  EXPECT_EQ(ReadFile(folder / "file"), "new content");
  EXPECT_FALSE(std::filesystem::exists(folder / "new"));
}

TEST(DurableReplace, FailedRenameReportsTheSystemsErrorAndChangesNothing) {
  TempFolder folder;
  WriteFile(folder / "file", "old content");
  // The source does not exist, so the rename fails and the reason comes back as the returned code,
  // not as an exception.
  const std::error_code error = RenameOverDurably(folder / "missing", folder / "file");
  EXPECT_TRUE(error);
#ifndef _WIN32
  // The exact error condition is only checked on POSIX systems.
  EXPECT_EQ(error, std::errc::no_such_file_or_directory) << error.message();
#endif
  EXPECT_EQ(ReadFile(folder / "file"), "old content");
}

TEST(DurableReplace, ContentReplacedWholeLeavingNoTemporary) {
  TempFolder folder;
  const auto file = folder / "VeskLevel.ini";
  ReplaceFileContent(file, "first", false);
  EXPECT_EQ(ReadFile(file), "first");
  // The second content is far longer than the first and must replace it whole, with no trace of
  // "first" left.
  ReplaceFileContent(file, std::string(100000, 'x'), false);
  EXPECT_EQ(ReadFile(file), std::string(100000, 'x'));
  // Only the target remains, so no temporary was left beside it.
  EXPECT_EQ(EntriesIn(folder.path()), 1);
}

#ifndef _WIN32
// Permissions and symbolic links as POSIX has them.
// Read-only for every user, root included: root could write it, but its user meant it to
// stay as it is.
TEST(DurableReplace, ReadOnlyFileIsRefusedAndKept) {
  TempFolder folder;
  const auto file = folder / "VeskLevel.ini";
  WriteFile(file, "kept");
  ::chmod(file.c_str(), 0444);
  EXPECT_THROW(ReplaceFileContent(file, "replaced", false), EInOutError);
  EXPECT_EQ(ReadFile(file), "kept");
  // A refused replace must also remove any temporary it created.
  EXPECT_EQ(EntriesIn(folder.path()), 1) << "the temporary was left behind";
}

TEST(DurableReplace, LinkedFileIsReplacedAndTheLinkKept) {
  TempFolder folder;
  const auto target = folder / "real.ini";
  const auto link = folder / "VeskLevel.ini";
  WriteFile(target, "old");
  std::filesystem::create_symlink(target, link);
  // Writing through the link's name must change the target's content, and the link must stay a
  // link.
  ReplaceFileContent(link, "new", false);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "new");
}
#endif

}  // namespace
}  // namespace vesk
