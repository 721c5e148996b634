// Files over DOS paths: OpenFile and its record, reads, writes, seeks, bad handles, _stat, _ctime.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "tests/win16/kernel/temp_drive.h"
#include "win16/crt.h"
#include "win16/kernel.h"

namespace {

using win16::test::TempDrive;

// The name is relative, so it resolves against the folder set just before. The host file is
// New.hex, yet the record keeps the spelling the caller gave, NEW.HEX, behind the full DOS folder.
TEST(Files, OpenFileFillsTheRecordWithTheFullDosPath) {
  TempDrive drive;
  drive.Write("FW/New.hex", ":00000001FF\r\n");
  ASSERT_TRUE(win16::SetCurrentDosDirectory("C:\\FW"));
  OFSTRUCT info;
  HFILE file = OpenFile("NEW.HEX", &info, OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(info.cBytes, sizeof(OFSTRUCT));
  EXPECT_EQ(info.nErrCode, 0);
  EXPECT_STREQ(info.szPathName, "C:\\FW\\NEW.HEX");
  char buffer[64] = {};
  // Eleven characters plus CR and LF make 13 bytes, fewer than the 64 asked for. The buffer starts
  // zeroed, so the bytes read are already terminated for the string comparison.
  EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 13);
  EXPECT_STREQ(buffer, ":00000001FF\r\n");
  EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 0);  // the end of the file
  EXPECT_EQ(_lclose(file), 0);
}

// The record's nErrCode carries the DOS error number, which tells apart failures that the return
// value reports alike. A missing file in an existing folder gives 2, while a missing folder gives
// 3, even when creating.
TEST(Files, OpenFileErrors) {
  TempDrive drive;
  drive.Folder("FW");
  struct Row {
    const char* path;
    UINT style;
    WORD error;
  } rows[] = {
      {"C:\\FW\\MISSING.HEX", OF_READ, 2},
      {"C:\\FW", OF_READ, 5},                         // a folder is not a file
      {"Q:\\FW\\A.HEX", OF_READ, 15},                 // no such drive
      {"C:\\NODIR\\A.HEX", OF_CREATE | OF_WRITE, 3},  // the folder is missing
  };
  for (const Row& row : rows) {
    OFSTRUCT info;
    EXPECT_EQ(OpenFile(row.path, &info, row.style), HFILE_ERROR) << row.path;
    EXPECT_EQ(info.nErrCode, row.error) << row.path;
  }
  OFSTRUCT info;
  EXPECT_EQ(OpenFile(nullptr, &info, OF_READ), HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\FW\\MISSING.HEX", READ), HFILE_ERROR);
}

// A full path must fit the record whole: one that does not is refused (path not found) rather
// than opened under its full name and recorded under a cut one.
TEST(Files, FullPathLongerThanTheRecordIsRefused) {
  TempDrive drive;
  const std::string folder(60, 'D');
  // The given length counts the ".HEX" ending, so it must be at least 4 or the unsigned
  // subtraction wraps. A length of 63 gives 59 N's and the extension.
  auto pathOf = [&](size_t nameLength) {
    return "C:\\" + folder + "\\" + std::string(nameLength - 4, 'N') + ".HEX";
  };
  // "C:\" + 60 + "\" = 64 characters before the name.
  std::string fits = pathOf(63), tooLong = pathOf(64);
  // 64 characters of folder and 63 of name make 127, which with the terminating zero fill a
  // 128-byte field. The other path is one character longer.
  ASSERT_EQ(fits.size(), 127u);
  // Cutting off the first 64 characters leaves the bare file name. Both files exist on the host,
  // so the refusal below can't come from a missing file.
  drive.Write(folder + "/" + fits.substr(64), "x");
  drive.Write(folder + "/" + tooLong.substr(64), "x");

  OFSTRUCT info;
  HFILE file = OpenFile(fits.c_str(), &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(info.szPathName, fits);
  _lclose(file);

  // The length rule holds whatever the style asks, even for parsing, which opens nothing. The
  // record still holds the path of the successful open above, so the empty name shows that a
  // refusal clears it.
  for (UINT style : {OF_READ, OF_PARSE, OF_EXIST, UINT(OF_CREATE | OF_WRITE)}) {
    EXPECT_EQ(OpenFile(tooLong.c_str(), &info, style), HFILE_ERROR) << style;
    EXPECT_EQ(info.nErrCode, 3) << style;
    EXPECT_STREQ(info.szPathName, "") << style;
  }
  EXPECT_EQ(_lopen(tooLong.c_str(), READ), HFILE_ERROR);
  EXPECT_EQ(_lcreat(tooLong.c_str(), 0), HFILE_ERROR);
  EXPECT_EQ(drive.Read(folder + "/" + tooLong.substr(64)), "x");  // not truncated by the create
}

// One record is passed through all the steps, and the reopen further down depends on what an
// earlier call left in it, so the order of the calls matters.
TEST(Files, ParseExistCreateAndDelete) {
  TempDrive drive;
  drive.Write("a.txt", "abc");
  OFSTRUCT info;
  // The folder x doesn't exist: ".." is worked out on the text of the path. Success is 0 here
  // because there is no handle to return.
  EXPECT_EQ(OpenFile("c:\\x\\..\\NEW.TXT", &info, OF_PARSE), 0);
  EXPECT_STREQ(info.szPathName, "C:\\NEW.TXT");
  EXPECT_FALSE(std::filesystem::exists(drive.Host("NEW.TXT")));  // parsing opens nothing

  EXPECT_GT(OpenFile("C:\\A.TXT", &info, OF_EXIST), 0);
  EXPECT_EQ(OpenFile("C:\\B.TXT", &info, OF_EXIST), HFILE_ERROR);

  // The lookup ignores case, so this reaches the existing a.txt instead of making a second file
  // beside it. That is why the contents are read back under the lower-case name.
  HFILE created = OpenFile("C:\\A.TXT", &info, OF_CREATE | OF_WRITE);
  ASSERT_NE(created, HFILE_ERROR);
  _lclose(created);
  EXPECT_EQ(drive.Read("a.txt"), "");  // created over the existing file: emptied

  // The record must still hold C:\A.TXT from the create above. The name argument has no effect
  // with OF_REOPEN.
  HFILE again = OpenFile("ignored", &info, OF_REOPEN | OF_READ);  // the name in the record
  EXPECT_NE(again, HFILE_ERROR);
  EXPECT_STREQ(info.szPathName, "C:\\A.TXT");
  _lclose(again);

  // Deleting reports success as 1 and leaves nothing to close. The repeat fails because the file
  // is gone.
  EXPECT_EQ(OpenFile("C:\\A.TXT", &info, OF_DELETE), 1);
  EXPECT_FALSE(std::filesystem::exists(drive.Host("a.txt")));
  EXPECT_EQ(OpenFile("C:\\A.TXT", &info, OF_DELETE), HFILE_ERROR);
}

TEST(Files, CreateWriteSeekRead) {
  TempDrive drive;
  drive.Write("OUT.BIN", "old contents that must go");
  HFILE file = _lcreat("C:\\out.bin", 0);
  ASSERT_NE(file, HFILE_ERROR);
  // These four bytes go in front of the image, so image offset n lies at file offset n + 4.
  const BYTE length[4] = {0x20, 0x4E, 0x00, 0x00};
  EXPECT_EQ(_lwrite(file, length, 4), 4);
  std::vector<BYTE> image(20000);
  for (size_t i = 0; i < image.size(); ++i) {
    image[i] = static_cast<BYTE>(i);
  }
  // Pieces written out of order land at their offsets.
  EXPECT_EQ(_llseek(file, 8192 + 4, 0), 8196);
  // The tail goes first: image bytes 8192 to 19999, 11808 of them, land at file offsets 8196 to
  // 20003. The next write fills the gap from 4 to 8195 without disturbing them.
  EXPECT_EQ(_hwrite(file, image.data() + 8192, 11808), 11808);
  EXPECT_EQ(_llseek(file, 4, 0), 4);
  EXPECT_EQ(_hwrite(file, image.data(), 8192), 8192);
  // Origin 0 counts from the start, 1 from the current position and 2 from the end. The end is 4 +
  // 20000 = 20004, and 4 back from there is 20000. A position before the start and an unknown
  // origin both fail.
  EXPECT_EQ(_llseek(file, 0, 2), 20004);
  EXPECT_EQ(_llseek(file, -4, 1), 20000);
  EXPECT_EQ(_llseek(file, -1, 0), HFILE_ERROR);
  EXPECT_EQ(_llseek(file, 0, 3), HFILE_ERROR);
  EXPECT_EQ(_lclose(file), 0);

  std::string bytes = drive.Read("OUT.BIN");
  ASSERT_EQ(bytes.size(), 20004u);
  EXPECT_EQ(std::memcmp(bytes.data(), length, 4), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 4, image.data(), image.size()), 0);

  file = _lopen("C:\\OUT.BIN", READ);
  std::vector<BYTE> back(30000);
  EXPECT_EQ(_hread(file, back.data(), 30000), 20004);
  // _lwrite returns an unsigned count, so the error value of -1 has to be cast before the two can
  // be compared.
  EXPECT_EQ(_lwrite(file, length, 4), static_cast<UINT>(HFILE_ERROR));  // opened for reading
  _lclose(file);
}

TEST(Files, BadHandlesAndPointersFailWithoutHarm) {
  TempDrive drive;
  drive.Write("A.TXT", "abc");
  HFILE file = _lopen("C:\\A.TXT", READ_WRITE);
  ASSERT_NE(file, HFILE_ERROR);
  char c;
  EXPECT_EQ(_lread(file, nullptr, 4), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_hwrite(file, nullptr, 4), HFILE_ERROR);
  // The failed calls with null buffers leave the handle open, so it still closes normally.
  EXPECT_EQ(_lclose(file), 0);
  // A closed handle stays dead, even after more files are opened.
  HFILE other = _lopen("C:\\A.TXT", READ);
  EXPECT_NE(other, file);
  EXPECT_EQ(_lread(file, &c, 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lclose(file), HFILE_ERROR);
  _lclose(other);
  // On a POSIX host 0 and 2 are the standard input and error descriptors, so a small number passed
  // as a handle must not reach them.
  for (HFILE bad : {HFILE(-1), HFILE(0), HFILE(2), HFILE(30000)}) {
    EXPECT_EQ(_lread(bad, &c, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_hread(bad, &c, 1), HFILE_ERROR);
    EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR);
    EXPECT_EQ(_lclose(bad), HFILE_ERROR);
  }
}

TEST(Crt, StatOfDosPaths) {
  TempDrive drive;
  // 70000 is above 65535, so a size cut to 16 bits would show.
  drive.Write("FW/NEW.HEX", std::string(70000, 'x'));
  // UTIME_OMIT leaves the access time alone, and the second entry sets the modification time. This
  // has to follow the write, which stamps the file with the current time.
  struct timespec times[2] = {{0, UTIME_OMIT}, {857729700, 0}};
  utimensat(AT_FDCWD, drive.Host("FW/NEW.HEX").c_str(), times, 0);
  struct _stat status;
  ASSERT_EQ(_stat("c:\\fw\\new.hex", &status), 0);
  EXPECT_EQ(status.st_size, 70000u);
  EXPECT_EQ(status.st_mtime, 857729700);
  EXPECT_NE(status.st_mode & _S_IFREG, 0);
  ASSERT_EQ(_stat("C:\\FW", &status), 0);
  EXPECT_NE(status.st_mode & _S_IFDIR, 0);
  EXPECT_EQ(_stat("C:\\FW\\NONE.HEX", &status), -1);
  EXPECT_EQ(_stat(nullptr, &status), -1);
  EXPECT_EQ(_stat("C:\\FW\\NEW.HEX", nullptr), -1);
}

TEST(Crt, CtimeText) {
  // The expected texts are in UTC, so the zone is fixed first, and tzset makes the C library take
  // up the changed variable. The setting lasts for the rest of the process.
  setenv("TZ", "UTC", 1);
  tzset();
  struct Row {
    LONG time;
    const char* text;
  } rows[] = {
      {857729700, "Fri Mar 07 10:15:00 1997\n"},
      {0, "Thu Jan 01 00:00:00 1970\n"},
      {0x7FFFFFFF, "Tue Jan 19 03:14:07 2038\n"},
  };
  for (const Row& row : rows) {
    const char* text = _ctime(&row.time);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, row.text);
    // 24 visible characters and the newline make 25.
    EXPECT_EQ(std::strlen(text), 25u);
  }
  EXPECT_EQ(_ctime(nullptr), nullptr);
}

}  // namespace
