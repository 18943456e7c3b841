// File names and the state file: name composition, the byte layout of both
// kinds of file, round trips, and refusal of files no state could come from.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/program.h"
#include "files/paths.h"
#include "files/state_file.h"
#include "interp/labels.h"
#include "interp/program.h"
#include "interp_test_support.h"
#include "state/execution.h"
#include "state/instr.h"
#include "state/modes.h"
#include "state/path_prefix.h"
#include "state/registers.h"
#include "state/stats.h"
#include "state/watch.h"

namespace {

namespace fs = std::filesystem;
using zq_test::parse_line;
using bytes = std::vector<uint8_t>;

// Copies the text into a 64-byte buffer, truncating anything longer, and parses it from there, so
// every fixture value comes from the same parser that the program itself uses.
zq_double_64 number(const char* text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s", text);
  return zqm_zq_double_64_from_string(buffer, sizeof buffer, 1);
}

// A text cell built by hand: first character in the lowest byte.
uint64_t text_cell(const char* text) {
  // Each character goes into the next byte up: "ABC" puts 'A' in bits 0-7, 'B' in bits 8-15 and
  // 'C' in bits 16-23, leaving the upper bytes zero. Only up to eight characters fit in the 64-bit
  // cell.
  uint64_t value = 0;
  for (int i = 0; text[i] != '\0'; ++i) value |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return value;
}

// Instruction words built by hand: cmd in bits 0-8, opt in 9-15, add in 16-31.
constexpr uint32_t word(uint32_t cmd, uint32_t opt, uint32_t add) { return cmd | opt << 9 | add << 16; }
// Each of these row values goes into the cmd field of word(). The refused-file cases put row_run
// and row 250 where the rtn stood, and they count on the reader rejecting both.
constexpr uint32_t row_lbl = 110, row_nbr = 12, row_rtn = 145, row_run = 146, row_end = 77;

// The state that the committed fixture files hold: a FIX 2 status with USER
// mode and flag 59 clear, text in T, R05 and alpha, and one program
//   1 lbl "SV"   4 nbr 42   7 rtn   8 final END
// already linked (the label heads the chain, the final END links to it).
struct fixture {
  // Bit positions that flags() sets, one bit each.
  static constexpr int flag_numbers[] = {26, 27, 28, 29, 37, 40, 63};
  // The reader accepts 23, while the refused-file cases show that it rejects 5 and 1000 at the
  // same offset.
  static constexpr int64_t stat_base = 23;
  static constexpr char alpha[] = "SAVED STATE";
  // The eight program words sit at zq_prog[1..8], so the last one, the final END, is at address 8.
  static constexpr int64_t final_end = 8;

  // Builds the mask by OR-ing 1 << n for each listed flag. Seven bits are set and every other bit
  // is clear.
  static uint64_t flags() {
    uint64_t f = 0;
    for (const int n : flag_numbers) f |= uint64_t{1} << n;
    return f;
  }
  // LASTX, X, Y, Z, T.
  static std::vector<std::pair<uint64_t, uint8_t>> stack() {
    // Five (value, tag) pairs in cell order, starting at CELL_L. Only T holds text.
    return {{number("0.5"), REG_NUMBER},
            {number("1.5"), REG_NUMBER},
            {number("2"), REG_NUMBER},
            {number("3"), REG_NUMBER},
            {text_cell("ABC"), REG_ALPHA}};
  }
  // Only R00, R05 and R999 hold anything but zero. The other 997 registers read as the number 0,
  // both in the image and in the live state.
  static std::pair<uint64_t, uint8_t> data_register(int n) {
    if (n == 0) return {number("7"), REG_NUMBER};
    if (n == 5) return {text_cell("TXT"), REG_ALPHA};
    if (n == 999) return {number("9.25"), REG_NUMBER};
    return {number("0"), REG_NUMBER};
  }
  static std::vector<uint32_t> program() {
    const zq_double_64 v = number("42");
    // Three words for the label (header, "SV" packed low byte first, a zero word), three for the
    // number (header, low half, high half of the double), one for rtn and one for the final END.
    // That makes eight, at addresses 1, 4, 7 and 8.
    return {word(row_lbl, OPT_STR | OPT_CHAIN_HEAD, 1),
            'S' | 'V' << 8,
            0,
            word(row_nbr, 0, 0),
            static_cast<uint32_t>(v),
            static_cast<uint32_t>(v >> 32),
            word(row_rtn, 0, 0),
            word(row_end, OPT_FINAL_END, 1)};
  }
};

void put(bytes& image, size_t offset, uint64_t value, size_t width) {
  // Writes value little-endian into width bytes. For example, put(image, 101, 1000, 8) stores
  // 0xE8, 0x03 and then six zeros.
  for (size_t i = 0; i < width; ++i) image[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The fixture's file, byte by byte from the layout table's offsets.
bytes expected_image(uint64_t mask) {
  // The status file ends after SIZE at offset 109. The all file adds 1000 eight-byte values
  // (109..8108), 1000 tags (8109..9108), the eight-byte final END (9109..9116) and 65535 four-byte
  // program words: 9117 + 4 * 65535 = 271257.
  bytes image(mask == MEM_ALL ? 271257 : 109, 0);
  // The format version, which the reader expects to be 2.
  put(image, 0, 2, 8);
  // The mask sits at offset 8. The reader refuses a file whose mask differs from the one asked
  // for.
  put(image, 8, mask, 8);
  put(image, 16, fixture::flags(), 8);
  put(image, 24, fixture::stat_base, 8);
  // Alpha has a 24-byte field from 32 to 55. The bytes after the text stay zero, matching the
  // cleared zq_alpha in set_fixture_state.
  std::memcpy(&image[32], fixture::alpha, std::strlen(fixture::alpha));
  const auto stack = fixture::stack();
  for (size_t i = 0; i < stack.size(); ++i) {
    // Each stack entry takes 9 bytes, a value then a one-byte tag. LASTX starts at 56 and T at 92,
    // with T's tag at 100.
    put(image, 56 + 9 * i, stack[i].first, 8);
    put(image, 64 + 9 * i, stack[i].second, 1);
  }
  // SIZE, the count of data registers, goes at 101. The reader refuses 999 here.
  put(image, 101, 1000, 8);
  if (mask == MEM_STATUS) return image;
  for (int n = 0; n < 1000; ++n) {
    const size_t at = static_cast<size_t>(n);
    put(image, 109 + 8 * at, fixture::data_register(n).first, 8);
    // Values are laid out first and tags after them. For example, R999's tag lands at 8109 + 999 =
    // 9108.
    put(image, 8109 + at, fixture::data_register(n).second, 1);
  }
  // The reader refuses 0, 65536, -1, or an address that holds some other step instead of the END.
  put(image, 9109, fixture::final_end, 8);
  const auto program = fixture::program();
  // Word w holds program address w + 1 at offset 9117 + 4 * w. Every later address stays zero.
  for (size_t w = 0; w < program.size(); ++w) put(image, 9117 + 4 * w, program[w], 4);
  return image;
}

// Puts the live state in step with expected_image, so a write produces exactly that image and a
// read of it can be compared field by field.
void set_fixture_state() {
  zq_flags = fixture::flags();
  zq_stat_base = fixture::stat_base;
  // Clears the whole buffer so nothing older shows through in the 24 written bytes.
  std::memset(zq_alpha, 0, sizeof zq_alpha);
  std::memcpy(zq_alpha, fixture::alpha, std::strlen(fixture::alpha));
  const auto stack = fixture::stack();
  zq_cell_index cell = CELL_L;
  // Relies on LASTX, X, Y, Z and T being consecutive cells from CELL_L, incremented in the stack()
  // order.
  for (const auto& [value, type] : stack) zq_reg_set(cell++, value, type);
  for (int n = 0; n < 1000; ++n)
    zq_reg_set(CELL_R00 + n, fixture::data_register(n).first, fixture::data_register(n).second);
  // Clears memory first so no older step survives beyond address 8 and the zero tail of the image
  // holds.
  zq_clear_program_memory();
  const auto program = fixture::program();
  for (size_t w = 0; w < program.size(); ++w) zq_prog[1 + w] = program[w];
  // Set by hand to match the already-linked words, without linking anything anew.
  zq_final_end = fixture::final_end;
}

bytes read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file. A missing file gives an empty vector.
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset of the first byte where two files differ (the shorter one's
// length when one is a prefix of the other), or -1 when they are equal.
int64_t first_difference(const bytes& actual, const bytes& expected) {
  // The four-iterator mismatch stops at the end of the shorter range. A 9109-byte prefix compared
  // against the full image returns 9109, which is the mismatch position in actual.
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return a == actual.end() && e == expected.end() ? -1 : a - actual.begin();
}

void write_bytes(const fs::path& path, const bytes& content) {
  std::ofstream out(path, std::ios::binary);
  // Replaces any earlier content, so each case in a loop starts from its own bytes alone.
  out.write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
}

// The file functions take their name from zq_text. snprintf cuts the name at zq_text_size and
// always terminates it.
void set_text(const std::string& text) { std::snprintf(zq_text, zq_text_size, "%s", text.c_str()); }

// Returns what was printed, which is the progress line or the error, for comparison with the
// expected messages.
std::string write_state(const std::string& name, uint64_t mask) {
  set_text(name);
  testing::internal::CaptureStdout();
  zq_write_state_file(mask);
  return testing::internal::GetCapturedStdout();
}

std::string read_state(const std::string& name, uint64_t mask, int64_t& result) {
  set_text(name);
  testing::internal::CaptureStdout();
  // The result is 1 on success and 0 on refusal, as the tests below check.
  result = zq_read_state_file(mask);
  return testing::internal::GetCapturedStdout();
}

// Everything a read may change, to show that a refused read changed nothing.
struct snapshot {
  // These fields cover the flags, registers, program and counters a read can touch. Display
  // settings and pc are left out because the file holds none of them.
  uint64_t flags;
  int64_t stat_base, size, final_end, label_count;
  std::string alpha;
  std::vector<uint64_t> values;
  std::vector<uint8_t> tags;
  std::vector<uint32_t> words;

  // Copies alpha at its full size, including the zeros after the text, so a change in any byte is
  // seen.
  static snapshot take() {
    return {zq_flags,
            zq_stat_base,
            zq_size,
            zq_final_end,
            zq_label_count,
            std::string(zq_alpha, sizeof zq_alpha),
            std::vector<uint64_t>(std::begin(zq_regs), std::end(zq_regs)),
            std::vector<uint8_t>(std::begin(zq_reg_types), std::end(zq_reg_types)),
            std::vector<uint32_t>(std::begin(zq_prog), std::end(zq_prog))};
  }
  // Compares member by member, so one differing register word or tag fails the whole comparison.
  bool operator==(const snapshot&) const = default;
};

// Each test works in a fresh directory that the path prefix names.
class FilesTest : public zq_test::FolderTest {
 protected:
  // The folder exists only after the base SetUp, so the prefix has to be set after it.
  void SetUp() override {
    FolderTest::SetUp();
    prefix_with_folder();
  }
  static void set_path(const std::string& path) {
    // Zeroes first, so a shorter path leaves no old bytes. A path as long as the buffer is copied
    // with no terminator.
    std::memset(zq_path, 0, sizeof zq_path);
    std::memcpy(zq_path, path.data(), std::min(path.size(), sizeof zq_path));
  }
};

// ---- names ----

using FilesNames = FilesTest;

// Composes the prefix and at most 24 characters of the name. Only "/" in the prefix separates the
// parts, and the prefix is not checked.
TEST_F(FilesNames, PrefixPathPutsThePrefixBeforeTheFirst24Characters) {
  struct Case {
    std::string path, name, composed;
  };
  const std::string long_path(230, 'p');
  const Case cases[] = {
      {"", "prog", "prog"},
      {"dir/", "prog", "dir/prog"},
      {"dir", "prog", "dirprog"},  // no separator is inserted
      {"", std::string(30, 'n'), std::string(24, 'n')},
      {long_path, std::string(30, 'n'), long_path + std::string(24, 'n')},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    set_path(c.path);
    // Fills zq_text with 'x' so the check below proves that every byte after the composed name is
    // zeroed.
    std::memset(zq_text, 'x', sizeof zq_text);
    std::memcpy(zq_text, c.name.c_str(), c.name.size() + 1);
    zq_prefix_path();
    EXPECT_EQ(std::string(zq_text), c.composed) << c.path << "+" << c.name;
    for (size_t i = c.composed.size(); i < sizeof zq_text; ++i) ASSERT_EQ(zq_text[i], '\0') << i;
  }
  // A prefix that fills all 231 bytes without a terminator still fits.
  std::memset(zq_path, 'q', sizeof zq_path);
  // 30 characters, cut to 24 after the 231-byte prefix, for 255 characters in all.
  set_text(std::string(30, 'n'));
  zq_prefix_path();
  EXPECT_EQ(std::string(zq_text), std::string(231, 'q') + std::string(24, 'n'));
}

TEST_F(FilesNames, BackslashesBecomeSlashes) {
  char text[] = "C:\\DATA\\dir\\prog/x";
  // Works in place. The forward slash already in the text is kept.
  zq_fix_path_separators(text);
  EXPECT_STREQ(text, "C:/DATA/dir/prog/x");
}

// Warns only for a non-empty path whose last character is neither '/' nor '\\'. The path itself is
// never changed.
TEST_F(FilesNames, PathWithoutTrailingSeparatorWarns) {
  const struct {
    const char* path;
    const char* output;
  } cases[] = {
      {"dir", "Warning, Path has no trailing slash.\n"},
      {"/tmp", "Warning, Path has no trailing slash.\n"},
      {"dir/", ""},
      {"C:\\DATA\\", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    set_path(c.path);
    testing::internal::CaptureStdout();
    zq_check_path_slash();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.path;
    EXPECT_STREQ(zq_path, c.path);
  }
}

// Copies at most n bytes and stops at alpha's NUL, zero-filling the rest up to n. The destination
// is capped at 25 bytes. A count of 24 with 24 characters leaves no terminator, and a negative
// count touches nothing.
TEST_F(FilesNames, AlphaCopyStopsAtNulAndFillsToTheCount) {
  struct Case {
    const char* alpha;
    int64_t n;
    const char* expected;  // the 25 destination bytes, '#' for untouched
  };
  const Case cases[] = {
      {"AB", 5, "AB\0\0\0####################"},
      {"ABCDEF", 3, "ABC######################"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", 25, "ABCDEFGHIJKLMNOPQRSTUVWX\0"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", 1000, "ABCDEFGHIJKLMNOPQRSTUVWX\0"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", 24, "ABCDEFGHIJKLMNOPQRSTUVWX#"},
      {"AB", -1, "#########################"},
      {"", 25, "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"},
  };
  for (const Case& c : cases) {
    std::memset(zq_alpha, 0, sizeof zq_alpha);
    std::memcpy(zq_alpha, c.alpha, std::strlen(c.alpha));
    char destination[zq_alpha_copy_size];
    std::memset(destination, '#', sizeof destination);
    zq_alpha_copy_n(destination, c.n);
    EXPECT_EQ(std::string(destination, sizeof destination), std::string(c.expected, sizeof destination))
        << c.alpha << " " << c.n;
  }
}

// An empty alpha gives an empty name, and with the prefix the path is just "dir/".
TEST_F(FilesNames, NamesFromTheAlphaRegister) {
  set_path("dir/");
  const struct {
    const char* alpha;
    const char* name;
    const char* path_name;
  } cases[] = {
      {"backup.mem", "backup.mem", "dir/backup.mem"},
      {"", "", "dir/"},
      {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWX", "dir/ABCDEFGHIJKLMNOPQRSTUVWX"},
  };
  for (const auto& c : cases) {
    std::memset(zq_alpha, 0, sizeof zq_alpha);
    std::memcpy(zq_alpha, c.alpha, std::strlen(c.alpha));
    // 40 'z's are longer than any name here, so a missing terminator would leave them visible.
    set_text(std::string(40, 'z'));  // a longer old name must not show through
    zq_file_name_from_alpha();
    EXPECT_STREQ(zq_text, c.name);
    set_text(std::string(40, 'z'));
    zq_file_path_from_alpha();
    EXPECT_STREQ(zq_text, c.path_name);
  }
}

// The name comes from the step at pc. OPT_STR packs up to eight characters into the two words
// after the header, and OPT_CHAR carries one character in the add field.
TEST_F(FilesNames, NameFromAProgramStep) {
  const int32_t wrts = zq_test::row_of("wrts");
  uint32_t w0 = 0, w1 = 0;
  zq_pack_name("ABCDEFGH", w0, w1);
  zq_prog[10] = zq_instr_pack({wrts, OPT_STR, 0});
  zq_prog[11] = w0;
  zq_prog[12] = w1;
  pc = 10;
  zq_file_name_from_program();
  EXPECT_STREQ(zq_text, "ABCDEFGH");

  zq_pack_name("AB", w0, w1);
  zq_prog[11] = w0;
  zq_prog[12] = w1;
  // Same step with a shorter name. Its terminator stops the read at two characters.
  zq_file_name_from_program();
  EXPECT_STREQ(zq_text, "AB");

  zq_prog[20] = zq_instr_pack({wrts, OPT_CHAR, 'a'});
  // An OPT_CHAR step is followed by a single zero word.
  zq_prog[21] = 0;
  pc = 20;
  zq_file_name_from_program();
  EXPECT_STREQ(zq_text, "a");

  // Without a name the step has one zero word; the next step is no name.
  zq_prog[30] = zq_instr_pack({wrts, OPT_STACK, CELL_X});
  zq_prog[31] = 0;
  // Text in the next step's word, which must not be taken for the name.
  zq_prog[32] = static_cast<uint32_t>(text_cell("XYZ"));
  pc = 30;
  zq_file_name_from_program();
  EXPECT_STREQ(zq_text, "");
}

// ---- layout ----

using FilesLayout = FilesTest;

// Writes the fixture state as both kinds of file and compares each with the byte-by-byte image.
TEST_F(FilesLayout, WriterLaysOutBothKindsOfFile) {
  set_fixture_state();
  for (const uint64_t mask : {uint64_t{MEM_ALL}, uint64_t{MEM_STATUS}}) {
    const std::string name = mask == MEM_ALL ? "all.mem" : "status.mem";
    EXPECT_EQ(write_state(name, mask), "Writing " + path_of(name) + "\n");
    EXPECT_EQ(first_difference(read_bytes(path_of(name)), expected_image(mask)), -1) << name;
  }
  EXPECT_EQ(zq_state_status_file_size, 109);
  EXPECT_EQ(zq_state_all_file_size, 271257);
}

TEST_F(FilesLayout, WriteAllFileHasOneSizeWhateverMemoryHolds) {
  EXPECT_EQ(write_state("empty.mem", MEM_ALL), "Writing " + path_of("empty.mem") + "\n");
  // Fills almost all of memory with rtn steps. The all file keeps 271257 bytes, the same as when
  // memory is empty.
  for (int64_t a = 1; a < 60000; ++a) zq_prog[a] = word(row_rtn, 0, 0);
  zq_put_final_end(60000);
  write_state("full.mem", MEM_ALL);
  EXPECT_EQ(fs::file_size(path_of("empty.mem")), 271257u);
  EXPECT_EQ(fs::file_size(path_of("full.mem")), 271257u);
}

// The binary files that the transcript cases start from, each the fixture
// state's file or a prefix of it.
TEST_F(FilesLayout, CommittedFixturesFollowTheLayout) {
  // __FILE__ lies in tests/unit, so two parent_path calls reach tests, where the transcripts
  // folder is.
  const fs::path transcripts = fs::path(__FILE__).parent_path().parent_path() / "transcripts";
  const bytes all = expected_image(MEM_ALL);
  const struct {
    const char* file;
    bytes expected;
  } cases[] = {
      {"startup_restore_read.files/zq17.mem", all},
      {"options_r_name.files/sub/state-with-a-very-lo", all},
      {"startup_restore_status_file.files/zq17.mem", expected_image(MEM_STATUS)},
      {"options_r_status_file.files/status.mem", expected_image(MEM_STATUS)},
      {"startup_restore_short.files/zq17.mem", bytes(all.begin(), all.begin() + 9109)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(first_difference(read_bytes(transcripts / c.file), c.expected), -1) << c.file;
}

// ---- reading ----

using FilesRead = FilesTest;

TEST_F(FilesRead, WriteAllRoundTripsAndRelinksLabels) {
  set_fixture_state();
  write_state("all.mem", MEM_ALL);
  const snapshot saved = snapshot::take();

  // Resets to immediate mode, which also discards the prefix, so it is set again on the next line.
  zq_test::reset(MODE_IMMEDIATE);
  prefix_with_folder();
  // Not in the file: these must survive the read.
  zq_disp_format = FMT_SCI;
  zq_digits = 5;
  zq_angle = ANGLE_RAD;
  zq_clock_mode = CLK_12H;
  pc = 3;
  zq_watch_count = 2;
  zq_regs[CELL_LITERAL] = number("77");
  zq_last_error = ERR_DATA;

  int64_t result = 0;
  EXPECT_EQ(read_state("all.mem", MEM_ALL, result), "Reading " + path_of("all.mem") + "\n");
  EXPECT_EQ(result, 1);
  snapshot restored = snapshot::take();
  // The literal cell is not in the file either. It is taken from before the read for the
  // comparison, together with the relinked label count.
  EXPECT_EQ(restored.values[CELL_LITERAL], number("77"));
  restored.values[CELL_LITERAL] = saved.values[CELL_LITERAL];
  restored.tags[CELL_LITERAL] = saved.tags[CELL_LITERAL];
  restored.label_count = saved.label_count;
  EXPECT_TRUE(restored == saved);
  // Relinking after the read finds the single "SV" label.
  EXPECT_EQ(zq_label_count, 1);
  EXPECT_STREQ(zq_labels[0], "SV");
  EXPECT_EQ(zq_disp_format, FMT_SCI);
  EXPECT_EQ(zq_digits, 5);
  EXPECT_EQ(zq_angle, ANGLE_RAD);
  EXPECT_EQ(zq_clock_mode, CLK_12H);
  EXPECT_EQ(pc, 3);
  EXPECT_EQ(zq_watch_count, 2);
  EXPECT_EQ(zq_last_error, ERR_DATA);
}

// Every step layout, ENDs between programs and a label heading the chain:
// what the recorder lays out must read back whole.
TEST_F(FilesRead, RecordedProgramsOfEveryLayoutReadBack) {
  zq_mode = MODE_RECORD;
  pc = 1;
  // Each line records one step of a different layout: text and character labels, numbers, text and
  // appended text, xeq, gto, wrts, reads, sto, a flag test, and an END between two programs.
  for (const char* line :
       {"lbl \"MAIN\"", "lbl 01", "lbl a", "1.5", "\"a text\"", ">\"more\"", "xeq \"SUB\"", "gto 01",
        "wrts \"ST\"", "reads x", "sto 05", "fs? 12", "end", "lbl \"SUB\"", "rtn"}) {
    parse_line(line);
  }
  zq_put_final_end(pc);
  zq_mode = MODE_IMMEDIATE;
  // Linking and resolving the jumps sets the chain and jump words as the file will hold them.
  zq_link_labels();
  zq_resolve_jumps();
  testing::internal::CaptureStdout();
  // Its output is captured and dropped. It only has to leave memory in its final form before the
  // write.
  zq_cmd_gto_dot_dot();
  testing::internal::GetCapturedStdout();
  ASSERT_GT(zq_final_end, 20);
  write_state("programs.mem", MEM_ALL);
  const snapshot saved = snapshot::take();

  // Cleared with one final END at address 1, so every word after the read comes from the file.
  zq_clear_program_memory();
  zq_put_final_end(1);
  zq_link_labels();
  int64_t result = 0;
  EXPECT_EQ(read_state("programs.mem", MEM_ALL, result), "Reading " + path_of("programs.mem") + "\n");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(snapshot::take().words, saved.words);
  EXPECT_EQ(zq_final_end, saved.final_end);
  // Two text labels, "MAIN" and "SUB".
  EXPECT_EQ(zq_label_count, 2);
}

TEST_F(FilesRead, StatusFileRestoresOnlyTheStatus) {
  set_fixture_state();
  write_state("status.mem", MEM_STATUS);
  zq_test::reset(MODE_IMMEDIATE);
  prefix_with_folder();
  // Set after the reset, so the test can see that the status read leaves the data registers alone.
  zq_reg_set_number(CELL_R00 + 1, number("11"));
  const snapshot before = snapshot::take();

  int64_t result = 0;
  EXPECT_EQ(read_state("status.mem", MEM_STATUS, result), "Reading " + path_of("status.mem") + "\n");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zq_flags, fixture::flags());
  EXPECT_EQ(zq_stat_base, fixture::stat_base);
  EXPECT_STREQ(std::string(zq_alpha, sizeof zq_alpha).c_str(), fixture::alpha);
  const auto stack = fixture::stack();
  for (size_t i = 0; i < stack.size(); ++i) {
    EXPECT_EQ(zq_regs[CELL_L + i], stack[i].first) << i;
    EXPECT_EQ(zq_reg_types[CELL_L + i], stack[i].second) << i;
  }
  const snapshot after = snapshot::take();
  // Everything from R00 on, registers and program alike, is unchanged. Only the cells below R00
  // come from the file.
  EXPECT_TRUE(
      std::equal(before.values.begin() + CELL_R00, before.values.end(), after.values.begin() + CELL_R00));
  EXPECT_EQ(before.words, after.words);
  EXPECT_EQ(before.final_end, after.final_end);
}

TEST_F(FilesRead, RefusedFilesChangeNothing) {
  const bytes all = expected_image(MEM_ALL);
  const bytes status = expected_image(MEM_STATUS);
  // Takes the image by value and returns a changed copy, so each case changes one field of the
  // shared image.
  auto with = [](bytes image, size_t offset, uint64_t value, size_t width) {
    put(image, offset, value, width);
    return image;
  };
  auto cut = [](const bytes& image, size_t length) { return bytes(image.data(), image.data() + length); };
  const std::string version_error = "File format version error. Expected 2, read ";
  const std::string damaged = " is damaged.\n";
  struct Case {
    const char* what;
    bytes content;
    uint64_t mask;
    std::string message;  // after "Reading NAME\n"; NAME stands for the file
  };
  const Case cases[] = {
      {"empty file", {}, MEM_ALL, version_error + "0.\n"},
      {"version cut", {2, 0, 0, 0, 0}, MEM_ALL, version_error + "0.\n"},
      {"version 3", with(all, 0, 3, 8), MEM_ALL, version_error + "3.\n"},
      {"version low bits", with(all, 0, 0x100000005ull, 8), MEM_ALL, version_error + "5.\n"},
      {"version -1", with(all, 0, 0xffffffffull, 8), MEM_ALL, version_error + "-1.\n"},
      {"header only", {2, 0, 0, 0, 0, 0, 0, 0}, MEM_ALL, "Reading from unknown file type.\n"},
      {"status for all", status, MEM_ALL, "Can't read data/program registers from write status file.\n"},
      {"all for status", all, MEM_STATUS, "Can't read status from write all file.\n"},
      {"mask 3", with(all, 8, 3, 8), MEM_ALL, "Reading from unknown file type.\n"},
      {"mask 15 asked 15", with(all, 8, 15, 8), 15, "Reading from unknown file type.\n"},
      {"all cut by one", cut(all, all.size() - 1), MEM_ALL, "Read file: NAME is too short.\n"},
      {"all without program", cut(all, 9109), MEM_ALL, "Read file: NAME is too short.\n"},
      {"status cut by one", cut(status, 108), MEM_STATUS, "Read file: NAME is too short.\n"},
      {"stack tag 0", with(all, 64, 0, 1), MEM_ALL, "Read file: NAME" + damaged},
      {"stack tag 2", with(status, 64 + 9 * 4, 2, 1), MEM_STATUS, "Read file: NAME" + damaged},
      {"register tag 255", with(all, 8109 + 999, 255, 1), MEM_ALL, "Read file: NAME" + damaged},
      {"statistics base 5", with(all, 24, 5, 8), MEM_ALL, "Read file: NAME" + damaged},
      {"statistics base 1000", with(status, 24, 1000, 8), MEM_STATUS, "Read file: NAME" + damaged},
      {"SIZE 999", with(all, 101, 999, 8), MEM_ALL, "Read file: NAME" + damaged},
      {"final END 0", with(all, 9109, 0, 8), MEM_ALL, "Read file: NAME" + damaged},
      {"final END 65536", with(all, 9109, 65536, 8), MEM_ALL, "Read file: NAME" + damaged},
      {"final END -1", with(all, 9109, ~uint64_t{0}, 8), MEM_ALL, "Read file: NAME" + damaged},
      {"final END on a step", with(all, 9109, 7, 8), MEM_ALL, "Read file: NAME" + damaged},
      {"END not marked final", with(all, 9117 + 4 * 7, word(row_end, 0, 1), 4), MEM_ALL,
       "Read file: NAME" + damaged},
      // Word 7 (the rtn) replaced: memory the recorder could never have laid out.
      {"step of a typed-only row", with(all, 9117 + 4 * 6, word(row_run, 0, 0), 4), MEM_ALL,
       "Read file: NAME" + damaged},
      {"row beyond the table", with(all, 9117 + 4 * 6, word(250, 0, 0), 4), MEM_ALL,
       "Read file: NAME" + damaged},
      {"step over the final END", with(all, 9117 + 4 * 6, word(row_nbr, 0, 0), 4), MEM_ALL,
       "Read file: NAME" + damaged},
      {"END of no walkable form", with(all, 9117 + 4 * 6, word(row_end, OPT_STR, 0), 4), MEM_ALL,
       "Read file: NAME" + damaged},
  };
  // Non-default values in X and the flags, so any write into them during a refused read would
  // break the snapshot comparison.
  zq_reg_set_number(CELL_X, number("5"));
  zq_flag_set(FLAG_NO_SAVE);
  const snapshot before = snapshot::take();
  for (const Case& c : cases) {
    write_bytes(path_of("bad.mem"), c.content);
    const std::string name = path_of("bad.mem");
    std::string message = c.message;
    // Only the first "NAME" is replaced, and each message holds at most one.
    if (const size_t at = message.find("NAME"); at != std::string::npos) message.replace(at, 4, name);
    // Starts at 1, so a refusal has to write the 0 itself.
    int64_t result = 1;
    EXPECT_EQ(read_state("bad.mem", c.mask, result), "Reading " + name + "\n" + message) << c.what;
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_TRUE(snapshot::take() == before) << c.what;
  }
  // Not opened: a missing file, and the prefix alone behind an empty name.
  for (const std::string name : {"missing.mem", ""}) {
    int64_t result = 1;
    EXPECT_EQ(read_state(name, MEM_ALL, result),
              "Read file: cannot open " + dir_.string() + "/" + name + "\n");
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(snapshot::take() == before);
  }
}

TEST_F(FilesRead, BytesAfterTheLastSectionAreIgnored) {
  bytes longer = expected_image(MEM_STATUS);
  // Three extra bytes after offset 109 are never read.
  longer.insert(longer.end(), {1, 2, 3});
  write_bytes(path_of("long.mem"), longer);
  int64_t result = 0;
  read_state("long.mem", MEM_STATUS, result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(zq_flags, fixture::flags());
}

TEST_F(FilesRead, QuietFlagSilencesOnlyTheProgressLines) {
  // Only the "Writing" and "Reading" lines go quiet. Refusals and open failures still print.
  zq_flag_set(FLAG_QUIET_FILES);
  EXPECT_EQ(write_state("status.mem", MEM_STATUS), "");
  int64_t result = 0;
  EXPECT_EQ(read_state("status.mem", MEM_STATUS, result), "");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(read_state("status.mem", MEM_ALL, result),
            "Can't read data/program registers from write status file.\n");
  EXPECT_EQ(read_state("missing.mem", MEM_ALL, result),
            "Read file: cannot open " + path_of("missing.mem") + "\n");
}

// ---- names of state files ----

TEST_F(FilesRead, StateFileNamesLoseQuotesAndBackslashesAndAreCut) {
  fs::create_directory(dir_ / "sub");
  // The quotes are dropped and the backslash becomes '/', so "\"sub\\na\"me\"" names sub/name. The
  // 109 bytes checked next are the status file's size.
  EXPECT_EQ(write_state("\"sub\\na\"me\"", MEM_STATUS), "Writing " + path_of("sub/name") + "\n");
  EXPECT_EQ(fs::file_size(dir_ / "sub" / "name"), 109u);
  const std::string long_name(30, 'n');
  EXPECT_EQ(write_state(long_name, MEM_STATUS), "Writing " + path_of(std::string(24, 'n')) + "\n");
  EXPECT_TRUE(fs::exists(dir_ / std::string(24, 'n')));
  int64_t result = 0;
  // 33 characters are cut to the same 24, so the read finds the file written above.
  EXPECT_EQ(read_state(long_name + "xyz", MEM_STATUS, result),
            "Reading " + path_of(std::string(24, 'n')) + "\n");
  EXPECT_EQ(result, 1);
}

TEST_F(FilesRead, WriteFailuresAreReported) {
  EXPECT_EQ(write_state("nodir/x.mem", MEM_ALL), "Write file: cannot open " + path_of("nodir/x.mem") + "\n");
  // An empty name opens the prefix alone, a folder, which cannot be opened for writing.
  EXPECT_EQ(write_state("", MEM_ALL), "Write file: cannot open " + dir_.string() + "/\n");
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // With no prefix, the absolute device name is used as it stands. The open succeeds, so "Writing"
  // prints before the write fails.
  set_path("");
  EXPECT_EQ(write_state("/dev/full", MEM_ALL), "Writing /dev/full\nWrite file: cannot write /dev/full\n");
}

}  // namespace
