// The word splitter: cuts a typed line (or the alpha register run by xail)
// into the words the parser takes, and the text-prefix tests it shares.
#pragma once

#include <cstddef>
#include <cstdint>

#include "state/text_builder.h"

// The longest text prefix, |-".
constexpr size_t zq_longest_prefix = 3;

// What the open-text test needs of a whole word, whatever of it a buffer
// holds: its first bytes (every text prefix), its length and its last byte.
class zq_word_shape {
 public:
  void clear() { *this = zq_word_shape{}; }
  void put(char c) {
    if (length_ < zq_longest_prefix) head_[length_] = c;
    ++length_;
    last_ = c;
  }
  // A word with a text prefix that does not end in its closing quote; the
  // bare prefixes |-" and +" only open a text.
  bool is_open_text() const;

 private:
  char head_[zq_longest_prefix + 1] = {};
  size_t length_ = 0;
  char last_ = '\0';
};

// Cuts text into words a byte at a time. A text that arrives in pieces
// gives the words it would give whole: a word, a quoted stretch or an open
// text goes on over a piece end, and only the text's end closes it.
class zq_word_splitter {
 public:
  // Words go into word, size bytes (at least 1, always NUL-terminated). A
  // word longer than the buffer is cut to size - 1 bytes; it is still judged
  // open or closed on the whole of it, and none of its rest starts a word.
  zq_word_splitter(char* word, size_t size) : word_(word, size) {}
  template <size_t N>
  explicit zq_word_splitter(char (&word)[N]) : zq_word_splitter(word, N) {}

  // Takes the next byte of the text, never its NUL; true when the byte
  // ended a word, which is then in the buffer.
  bool put(unsigned char c);
  // The text ends; true when that ended a word.
  bool end();

 private:
  enum class zq_phase { between, word, closing };

  void start();
  void store(char c);
  bool finish_word();

  zq_text_builder word_;
  zq_phase phase_ = zq_phase::between;
  bool quoted_ = false;
  zq_word_shape shape_;
};

// Stores the next word of line into word (size bytes, at least 1; always
// NUL-terminated) and moves position past it and the byte that ended it;
// an empty word means the line is used up, and position is left on its NUL.
// A word longer than the buffer is cut to size - 1 bytes, and position still
// moves past the whole word.
void zq_next_word(const char* line, char* word, size_t size, int64_t& position);

template <size_t N>
void zq_next_word(const char* line, char (&word)[N], int64_t& position) {
  zq_next_word(line, word, N, position);
}

// 1 for a word beginning with a lone double quote (text for the alpha
// register), 2 for +" or >" and 3 for |-" (text appended to it), else 0.
int zq_get_string_prefix_len(const char* word);
