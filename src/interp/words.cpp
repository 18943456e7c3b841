// The word splitter. It takes its text a byte at a time and keeps what the
// closing of a text asks of the whole word beside the buffer, so neither
// where the text is cut into pieces nor how much of a word the buffer holds
// changes the words it gives.
#include "interp/words.h"

#include <string_view>

namespace {

constexpr char zq_quote = '"';

// TAB, CR, LF and bytes from 0x80 up end a word even inside quotes, so a
// multi-byte character always splits words.
bool zq_hard_stop(unsigned char c) { return c == '\t' || c == '\r' || c == '\n' || c >= 0x80; }

bool zq_is_separator(unsigned char c) { return c == ' ' || zq_hard_stop(c); }

// The closing test on the first length bytes of text: it ends in a double
// quote, and is not one of the bare prefixes |-" and +", which only open a
// text.
bool zq_closed(const char* text, size_t length) {
  if (length == 0 || text[length - 1] != zq_quote) return false;
  const std::string_view word(text, length);
  return word != "|-\"" && word != "+\"";
}

}  // namespace

int zq_get_string_prefix_len(const char* word) {
  if (word[0] == '|' && word[1] == '-' && word[2] == zq_quote) return 3;
  if ((word[0] == '+' || word[0] == '>') && word[1] == zq_quote) return 2;
  if (word[0] == zq_quote) return 1;
  return 0;
}

void zq_word_splitter::start() {
  word_.clear();
  phase_ = zq_phase::word;
  quoted_ = false;
  shape_.clear();
}

void zq_word_splitter::store(char c) {
  shape_.put(c);
  word_.put(c);
}

// The bare prefixes are the words short enough for the head to hold whole.
bool zq_word_shape::is_open_text() const {
  if (zq_get_string_prefix_len(head_) == 0) return false;
  return length_ <= zq_longest_prefix ? !zq_closed(head_, length_) : last_ != zq_quote;
}

// Ends the word; an open text being closed gets its closing quote.
bool zq_word_splitter::finish_word() {
  if (phase_ == zq_phase::closing) word_.put(zq_quote);
  phase_ = zq_phase::between;
  return true;
}

bool zq_word_splitter::put(unsigned char c) {
  if (phase_ == zq_phase::between) {
    if (zq_is_separator(c)) return false;
    start();
  }
  if (phase_ == zq_phase::word) {
    if (!zq_hard_stop(c) && (quoted_ || c != ' ')) {
      if (c == zq_quote) quoted_ = !quoted_;
      store(static_cast<char>(c));
      return false;
    }
    if (!shape_.is_open_text()) return finish_word();
    // An open text runs on from the byte that ended the word: a blank
    // belongs to it.
    phase_ = zq_phase::closing;
  }
  // The quote that ends an open text is the one added.
  if (c == zq_quote || zq_hard_stop(c)) return finish_word();
  word_.put(static_cast<char>(c));
  return false;
}

bool zq_word_splitter::end() {
  if (phase_ == zq_phase::between) return false;
  if (phase_ == zq_phase::word && shape_.is_open_text()) phase_ = zq_phase::closing;
  return finish_word();
}

void zq_next_word(const char* line, char* word, size_t size, int64_t& position) {
  zq_word_splitter splitter(word, size);
  for (; line[position] != '\0'; ++position) {
    if (splitter.put(static_cast<unsigned char>(line[position]))) {
      ++position;
      return;
    }
  }
  splitter.end();
}
