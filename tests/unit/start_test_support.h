// The one starting point of every unit test: the state that main sets up
// before its loop, in the executor mode the test needs, and for the tests
// that read and write files, a fresh folder of their own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/main_loop.h"
#include "interp/program.h"
#include "state/execution.h"
#include "state/path_prefix.h"

namespace zq_test {

// The state of a fresh process, as main sets it up, but in `mode`. Program
// memory is cleared first: unlike a new process, this one may hold an earlier
// test's steps, and zq_init_at_start counts on it being empty.
inline void reset(uint32_t mode) {
  zq_clear_program_memory();
  zq_init_at_start();
  zq_mode = mode;
}

// The base of every fixture: each test begins at reset(mode), whatever ran
// before it. Typed commands run in MODE_IMMEDIATE, as main selects.
class FreshTest : public testing::Test {
 protected:
  explicit FreshTest(uint32_t mode = MODE_IMMEDIATE) : mode_(mode) {}
  void SetUp() override { reset(mode_); }

 private:
  const uint32_t mode_;
};

// A fresh start that works in a new folder of its own, removed afterwards.
class FolderTest : public FreshTest {
 protected:
  void SetUp() override {
    FreshTest::SetUp();
    char pattern[] = "/tmp/zq-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path_of(const std::string& name) const { return (dir_ / name).string(); }
  void write_file(const std::string& name, const std::string& content) const {
    std::ofstream(path_of(name), std::ios::binary) << content;
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(path_of(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The path prefix := the folder, so that file names reach it.
  void prefix_with_folder() const { std::snprintf(zq_path, zq_path_size, "%s/", dir_.c_str()); }

  std::filesystem::path dir_;
};

}  // namespace zq_test
