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
// The answer lines behind the open typed line that belong to questions
// already asked, read or given up on; each is consumed whole once it comes
// to the front.
size_t zq_answers_owed = 0;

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

// Offsets below count from zq_input_next, the first unread byte, and stay
// valid when zq_input_more moves the unread bytes to the front.
size_t zq_unread() { return zq_input_end - zq_input_next; }

// Whether count unread bytes are buffered, reading more as needed; false
// when the input ends or the buffer fills first.
bool zq_input_holds(size_t count) {
  while (zq_unread() < count) {
    if (!zq_input_more()) return false;
  }
  return true;
}

int zq_input_byte() {
  if (!zq_input_holds(1)) return EOF;
  return static_cast<unsigned char>(zq_input_buffer[zq_input_next++]);
}

constexpr size_t zq_no_feed = static_cast<size_t>(-1);

// The offset of the first line feed at offset from or after it, reading
// more input as needed; from must be at most zq_unread(). zq_no_feed when
// the input ends or the buffer fills first.
size_t zq_find_feed(size_t from) {
  for (;;) {
    const char* unread = zq_input_buffer + zq_input_next;
    if (const void* feed = std::memchr(unread + from, '\n', zq_unread() - from)) {
      return static_cast<size_t>(static_cast<const char*>(feed) - unread);
    }
    from = zq_unread();
    if (!zq_input_more()) return zq_no_feed;
  }
}

// Consumes one line, its line feed included, or what the input ends with;
// returns its first byte, EOF when the input had ended. Byte by byte, so
// that neither the rest of an answer line nor, after a NUL byte in it, the
// next line is ever taken for a typed line.
int zq_take_line() {
  const int first = zq_input_byte();
  for (int c = first; c != EOF && c != '\n';) c = zq_input_byte();
  return first;
}

void zq_drop_owed_answers() {
  for (; zq_answers_owed > 0; --zq_answers_owed) zq_take_line();
}

// The first byte of the next answer line behind the open typed line and
// the answer lines already owed, left unread; 0 when the input ends before
// it, or when the buffer cannot hold everything up to it.
char zq_answer_behind_line() {
  size_t feed = zq_find_feed(0);
  for (size_t owed = zq_answers_owed; owed > 0 && feed != zq_no_feed; --owed) feed = zq_find_feed(feed + 1);
  if (feed == zq_no_feed || !zq_input_holds(feed + 2)) return 0;
  return zq_input_buffer[zq_input_next + feed + 1];
}

}  // namespace

size_t zq_read_line(char* line, size_t size) {
  if (!zq_line_open) zq_drop_owed_answers();
  size_t used = 0;
  while (used + 1 < size && zq_input_holds(1)) {
    const char* from = zq_input_buffer + zq_input_next;
    size_t count = std::min(zq_unread(), size - 1 - used);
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

char zq_read_answer() {
  if (zq_line_open) {
    const char answer = zq_answer_behind_line();
    ++zq_answers_owed;
    return answer;
  }
  zq_drop_owed_answers();
  const int first = zq_take_line();
  return first == EOF ? 0 : static_cast<char>(first);
}

void zq_input_reset() {
  zq_input_next = 0;
  zq_input_end = 0;
  zq_input_ended = false;
  zq_line_open = false;
  zq_answers_owed = 0;
}
