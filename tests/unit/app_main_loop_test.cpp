// The command-line options, typed lines longer than the line buffer, and the
// answer lines of the questions that a typed line asks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "app/main_loop.h"
#include "interp/input.h"
#include "interp/program.h"
#include "state/alpha.h"
#include "state/execution.h"

#include "start_test_support.h"
#include "state_test_support.h"

namespace {

// Applies the options as main does, after the program name.
void apply(std::initializer_list<const char*> args) {
  static char storage[8][64];
  char* argv[9];
  int argc = 0;
  argv[argc++] = std::strcpy(storage[0], "zq17");
  for (const char* arg : args) {
    argv[argc] = std::strcpy(storage[argc], arg);
    ++argc;
  }
  argv[argc] = nullptr;
  zq_apply_options(argc, argv);
}

class MainLoopOptions : public zq_test::FreshTest {};

TEST_F(MainLoopOptions, FilesAreTakenInTheirOrder) {
  zq_alpha[0] = 'A';
  pc = 7;
  apply({"name", "-R", "state.mem", "-Ixyz", "-lrest", "prog.txt"});
  EXPECT_EQ(zq_restored, 1) << "-r counts as a restore whatever its read gave";
  EXPECT_EQ(zq_autorun, 0);
  EXPECT_STREQ(zq_text, "prog.txt");
  EXPECT_EQ(pc, 1);
  for (const char c : zq_alpha) EXPECT_EQ(c, '\0');
}

TEST_F(MainLoopOptions, AutorunSkipsTheWelcome) {
  apply({"-X", "prog.txt"});
  EXPECT_EQ(zq_autorun, 1);
  EXPECT_EQ(zq_restored, 0);
  testing::internal::CaptureStdout();
  zq_welcome();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Runs the main loop as main does, on standard input that holds input;
// returns what it printed.
std::string run_typed(const std::string& input) {
  FILE* file = std::tmpfile();
  EXPECT_NE(file, nullptr);
  std::fwrite(input.data(), 1, input.size(), file);
  std::rewind(file);
  const int saved = dup(STDIN_FILENO);
  dup2(fileno(file), STDIN_FILENO);
  zq_input_reset();
  const std::string out = zq_test::output_of(zq_main_loop);
  dup2(saved, STDIN_FILENO);
  close(saved);
  std::fclose(file);
  zq_input_reset();
  return out;
}

// A line is read in pieces of this many characters at the most.
constexpr size_t zq_piece = 255;

// A typed line whose first piece ends between left and right: left is put
// behind blanks that end the piece on its last character.
std::string cut_between(const std::string& left, const std::string& right) {
  return std::string(zq_piece - left.size(), ' ') + left + right;
}

// The prompts in an output: one for each typed line that ran, and one more
// that met the end of input.
size_t prompts_in(const std::string& out) {
  size_t prompts = 0;
  for (size_t at = out.find("\n> "); at != std::string::npos; at = out.find("\n> ", at + 1)) ++prompts;
  return prompts;
}

class TypedLines : public zq_test::FreshTest {};

// A long line runs as if it had been read whole, wherever its pieces end:
// no word, text, number or comment is cut, and the line is shown once.
TEST_F(TypedLines, PieceEndsChangeNothing) {
  const std::string a20(20, 'a');
  const std::string long_text(600, 'A');
  const struct {
    const char* what;
    std::string setup;  // short lines typed first
    std::string line;
    const char* x;
    const char* y;
    std::string alpha;
    const char* r05;
  } cases[] = {
      {"inside a comment", "\"echo MARK\"", cut_between("1 @ note: " + a20, a20 + " exeq 9 sto 05"), "1",
       "0.0", "echo MARK", "0.0"},
      {"inside a comment over three pieces", "",
       cut_between("1 ; note: " + a20, std::string(2 * zq_piece, 'a') + " 9 sto 05"), "1", "0.0", "", "0.0"},
      {"inside a quoted text with blanks", "42", cut_between("\"AB 7 s", "to 05 x\""), "42", "0.0",
       "AB 7 sto 05 x", "0.0"},
      {"inside an open text", "42", cut_between("\"AB 7 s", "to 05"), "42", "0.0", "AB 7 sto 05", "0.0"},
      {"inside an appended text", "\"XY\"", cut_between(">\" 7 s", "to 05\""), "0.0", "0.0", "XY 7 sto 05",
       "0.0"},
      {"inside a number", "", cut_between("123", "456 sqrt"), "351.3630600959640", "0.0", "", "0.0"},
      {"inside a command name", "", cut_between("2 sq", "rt"), "1.414213562373095", "0.0", "", "0.0"},
      {"between a command and its operand, before the blank", "42", cut_between("sto", " 05"), "42", "0.0",
       "", "42"},
      {"between a command and its operand, after the blank", "42", cut_between("sto ", "05"), "42", "0.0", "",
       "42"},
      {"a line of exactly 255 characters", "42", cut_between("sto 05", ""), "42", "0.0", "", "42"},
      {"a text longer than its buffer, then a number", "", "\"" + long_text + " 9 sto 05\" 7", "7", "0.0",
       long_text.substr(0, zq_alpha_size), "0.0"},
  };
  for (const auto& c : cases) {
    SetUp();
    const std::string setup = c.setup.empty() ? "" : c.setup + "\n";
    const std::string out = run_typed(setup + c.line + "\n");
    EXPECT_EQ(zq_test::cell_text(CELL_X), c.x) << c.what;
    EXPECT_EQ(zq_test::cell_text(CELL_Y), c.y) << c.what;
    EXPECT_EQ(zq_test::alpha_text(), c.alpha) << c.what;
    EXPECT_EQ(zq_test::cell_text(CELL_R00 + 5), c.r05) << c.what;
    EXPECT_EQ(out.find("NONEXISTENT"), std::string::npos) << c.what << "\n" << out;
    EXPECT_EQ(out.find("Executing:"), std::string::npos) << c.what;
    EXPECT_EQ(out.find("Unknown"), std::string::npos) << c.what;
    // One prompt for each line typed, and one more that meets the end of input.
    EXPECT_EQ(prompts_in(out), c.setup.empty() ? 2u : 3u) << c.what << "\n" << out;
  }
}

// The state a typed session leaves: the stack, LASTX, alpha and R05 to R09.
std::string state_after() {
  std::string state;
  for (zq_cell_index cell = CELL_L; cell <= CELL_T; ++cell) state += zq_test::cell_text(cell) + " ";
  for (zq_cell_index cell = CELL_R00 + 5; cell <= CELL_R00 + 9; ++cell)
    state += zq_test::cell_text(cell) + " ";
  return state + zq_test::alpha_text();
}

// Blanks in front of a line change nothing, so a line moved to end its first
// piece at each of its characters in turn must print and leave exactly what
// it does when typed short.
TEST_F(TypedLines, EveryPieceEndGivesTheShortLinesResult) {
  const std::string lines[] = {
      "\"AB 7 sto 05 x\" 1 2 + @ note 9 sto 06",
      "42 sto 05 123456 sqrt \"open text 3 sto 07",
      "\"XY\" >\" app 8 sto 08\" 1.5e3 ; 9 sto 09",
      "7 rcl ind x sto st y {9 sto 05",
      "1,5 |-\"ab\" cd\"ef gh 9 sto 05",
  };
  for (const std::string& line : lines) {
    SetUp();
    const std::string short_out = run_typed(line + "\n");
    const std::string short_state = state_after();
    for (size_t at = 1; at < line.size(); ++at) {
      SetUp();
      const std::string out = run_typed(cut_between(line.substr(0, at), line.substr(at)) + "\n");
      EXPECT_EQ(out, short_out) << line << ", cut after " << at;
      EXPECT_EQ(state_after(), short_state) << line << ", cut after " << at;
    }
  }
}

// The program AA loaded as -l loads it, and two files that savep asks
// before overwriting, in a folder of their own behind the path prefix.
class AnswerLines : public zq_test::FolderTest {
 protected:
  // A fresh start with the program loaded and both files as they were.
  void prepare() {
    zq_test::reset(MODE_IMMEDIATE);
    prefix_with_folder();
    write_file("prog.txt", "lbl \"AA\"\n1\nend\n");
    write_file("aa.txt", old_text);
    write_file("bb.txt", old_text);
    const std::string prog = path_of("prog.txt");
    zq_test::output_of([&] { apply({"-l", prog.c_str()}); });
  }
  bool overwritten(const std::string& name) const {
    const std::string content = read_file(name);
    EXPECT_TRUE(content == old_text || content == "01 lbl \"AA\"\n02 1\n03 end \n")
        << name << ": " << content;
    return content != old_text;
  }

  static constexpr const char* old_text = "old\n";
};

// The line after a typed line that asked a question is that question's
// answer line: it is consumed whole, however long, and never runs as
// commands. Its first character answers wherever it can be read in time: a
// question asked in the line's last piece reads it directly, one asked
// earlier only where it lies within the input buffer after that piece. Too
// late, or at the end of input, the answer is no.
TEST_F(AnswerLines, AreConsumedWholeAndNeverRun) {
  const std::string save_aa = "\"AA,aa.txt\" savep";
  const std::string save_bb = "\"AA,bb.txt\" savep";
  const std::string blanks_300(300, ' ');
  const std::string blanks_9000(9000, ' ');
  // The first piece of the typed line ends on the blank after savep; the
  // rest, with its line feed, is rest_size bytes.
  const auto fill = [&](size_t rest_size) {
    const std::string head = save_aa + " ";
    const std::string tail = "7 8 +\n";
    return std::string(zq_piece - head.size(), ' ') + head + std::string(rest_size - tail.size(), ' ') + tail;
  };
  // A typed line of length characters that asks both questions, the second
  // on its last character.
  const auto ending_in_bb = [&](size_t length) {
    const std::string head = save_aa + " ";
    const std::string tail = save_bb + " ";
    return head + std::string(length - head.size() - tail.size(), ' ') + tail + "\n";
  };
  // What the input buffer holds.
  constexpr size_t zq_buffer = 8192;
  const struct {
    const char* what;
    std::string input;
    bool aa;
    bool bb;
    const char* x;
    const char* y;
    size_t prompts;
  } cases[] = {
      {"a long answer after a short typed line", save_aa + " 42\ny" + blanks_9000 + "5\n7\n", true, false,
       "7", "42", 3},
      {"a long answer after a long typed line", save_aa + blanks_300 + "42\ny" + blanks_9000 + "5\n7\n", true,
       false, "7", "42", 3},
      {"an answer at the end of input that fills the buffer", fill(zq_buffer - 1) + "y", true, false, "15",
       "0.0", 2},
      {"an answer at the end of input, one byte short of the buffer", fill(zq_buffer - 2) + "y", true, false,
       "15", "0.0", 2},
      {"an answer one byte past the buffer", fill(zq_buffer) + "y\n7\n", false, false, "7", "15", 3},
      {"a typed line whose rest is longer than the buffer", save_aa + blanks_9000 + "42\ny\n7\n", false,
       false, "7", "42", 3},
      {"two questions, the first too late, the second with the line open",
       save_aa + blanks_9000 + save_bb + blanks_300 + "42\ny\ny\n7\n", false, true, "7", "42", 3},
      {"two questions, the first too late, the second in the line's last piece",
       save_aa + blanks_9000 + save_bb + " 42\ny\ny\n7\n", false, true, "7", "42", 3},
      {"two questions, the second too late behind a long first answer",
       save_aa + blanks_300 + save_bb + blanks_300 + "42\ny" + blanks_9000 + "\ny\n7\n", true, false, "7",
       "42", 3},
      {"two questions, the second in the line's last piece behind a long first answer",
       save_aa + blanks_300 + save_bb + " 42\ny" + blanks_9000 + "\ny\n7\n", true, true, "7", "42", 3},
      {"two questions ending a line of 254 characters, behind a long first answer",
       ending_in_bb(zq_piece - 1) + "y" + blanks_9000 + "\ny\n7\n", true, true, "7", "0.0", 3},
      {"two questions ending a line of 255 characters, behind a long first answer",
       ending_in_bb(zq_piece) + "y" + blanks_9000 + "\ny\n7\n", true, false, "7", "0.0", 3},
      {"two questions, both answered", save_aa + blanks_300 + save_bb + blanks_300 + "42\nn 5\ny 5\n7\n",
       false, true, "7", "42", 3},
      {"a long answer beginning with NUL",
       save_aa + blanks_300 + "42\n" + std::string(1, '\0') + "y" + blanks_9000 + "5\n7\n", false, false, "7",
       "42", 3},
      {"a long answer at the end of input without a line feed",
       save_aa + blanks_300 + "42\ny" + blanks_9000 + "5", true, false, "42", "0.0", 2},
      {"no answer line at all", save_aa + blanks_300 + "42\n", false, false, "42", "0.0", 2},
      {"an empty answer line, for the second of two questions",
       save_aa + blanks_9000 + save_bb + " 42\ny\n\n7\n", false, false, "7", "42", 3},
  };
  for (const auto& c : cases) {
    prepare();
    const std::string out = run_typed(c.input);
    EXPECT_EQ(overwritten("aa.txt"), c.aa) << c.what;
    EXPECT_EQ(overwritten("bb.txt"), c.bb) << c.what;
    EXPECT_EQ(zq_test::cell_text(CELL_X), c.x) << c.what;
    EXPECT_EQ(zq_test::cell_text(CELL_Y), c.y) << c.what;
    EXPECT_EQ(out.find("NONEXISTENT"), std::string::npos) << c.what;
    EXPECT_EQ(out.find("Unknown"), std::string::npos) << c.what;
    EXPECT_EQ(prompts_in(out), c.prompts) << c.what;
  }
}

}  // namespace
