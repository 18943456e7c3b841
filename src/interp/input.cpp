// Typed input through one buffer of our own: what was printed is flushed
// exactly when the next read may have to wait, so that whoever answers has
// seen the question (or the prompt), at a terminal and at a pipe alike,
// while input that is already buffered is read without a write per line.
#include "interp/input.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t zq_input_buffer_size = 8192;
char zq_input_buffer[zq_input_buffer_size];
size_t zq_input_next = 0;
size_t zq_input_end = 0;
// End of input (or a read error) is final, as it is for a stdio stream: a
// terminal's end-of-file key is not read past.
bool zq_input_ended = false;
// A typed line has been read in part: its line feed is still to come.
bool zq_line_open = false;

// Reads more input behind what is buffered, moving that to the front first;
// false at end of input, or when the buffer is full.
bool zq_input_more() {
  if (zq_input_ended) return false;
  std::memmove(zq_input_buffer, zq_input_buffer + zq_input_next, zq_input_end - zq_input_next);
  zq_input_end -= zq_input_next;
  zq_input_next = 0;
  if (zq_input_end == zq_input_buffer_size) return false;
  fflush(stdout);
  for (;;) {
    const ssize_t got =
        read(STDIN_FILENO, zq_input_buffer + zq_input_end, zq_input_buffer_size - zq_input_end);
    if (got > 0) {
      zq_input_end += static_cast<size_t>(got);
      return true;
    }
    if (got < 0 && errno == EINTR) continue;
    zq_input_ended = true;
    return false;
  }
}

bool zq_input_available() { return zq_input_next < zq_input_end || zq_input_more(); }

int zq_input_byte() {
  if (!zq_input_available()) return EOF;
  return static_cast<unsigned char>(zq_input_buffer[zq_input_next++]);
}

constexpr size_t zq_no_feed = static_cast<size_t>(-1);

// The offset from zq_input_next of the first line feed at offset from or
// after it, reading more input as needed; zq_no_feed when the input ends or
// the buffer fills first.
size_t zq_find_feed(size_t from) {
  for (;;) {
    const char* unread = zq_input_buffer + zq_input_next;
    const size_t count = zq_input_end - zq_input_next;
    if (const void* feed = std::memchr(unread + from, '\n', count - from)) {
      return static_cast<size_t>(static_cast<const char*>(feed) - unread);
    }
    from = count;
    if (!zq_input_more()) return zq_no_feed;
  }
}

// The answer line that follows the rest of an open typed line, taken out
// of the buffer from behind it. When the buffer cannot hold that rest and
// the answer both, there is no answer, and nothing is taken.
char zq_take_answer_behind_line() {
  const size_t line_end = zq_find_feed(0);
  if (line_end == zq_no_feed) return 0;
  const size_t answer = line_end + 1;
  const size_t answer_feed = zq_find_feed(answer);
  if (answer_feed == zq_no_feed && !zq_input_ended) return 0;
  char* unread = zq_input_buffer + zq_input_next;
  const size_t count = zq_input_end - zq_input_next;
  if (answer >= count) return 0;
  // The answer line with its line feed, or what the input ends with.
  const size_t answer_end = answer_feed == zq_no_feed ? count : answer_feed + 1;
  const char first = unread[answer];
  std::memmove(unread + answer, unread + answer_end, count - answer_end);
  zq_input_end -= answer_end - answer;
  return first;
}

}  // namespace

size_t zq_read_line(char* line, size_t size) {
  size_t used = 0;
  while (used + 1 < size && zq_input_available()) {
    const char* from = zq_input_buffer + zq_input_next;
    size_t count = std::min(zq_input_end - zq_input_next, size - 1 - used);
    if (const void* feed = std::memchr(from, '\n', count)) {
      count = static_cast<size_t>(static_cast<const char*>(feed) - from) + 1;
    }
    std::memcpy(line + used, from, count);
    zq_input_next += count;
    used += count;
    if (line[used - 1] == '\n') break;
  }
  line[used] = '\0';
  zq_line_open = used > 0 && line[used - 1] != '\n';
  return used;
}

// The whole line is consumed byte by byte, so neither its rest nor, after a
// NUL byte in it, the next line is ever taken for a typed line.
char zq_read_answer() {
  if (zq_line_open) return zq_take_answer_behind_line();
  const int first = zq_input_byte();
  for (int c = first; c != EOF && c != '\n';) c = zq_input_byte();
  return first == EOF ? 0 : static_cast<char>(first);
}

void zq_input_reset() {
  zq_input_next = 0;
  zq_input_end = 0;
  zq_input_ended = false;
  zq_line_open = false;
}
