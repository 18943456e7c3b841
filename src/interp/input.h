// Typed input: lines and one-character answers, read from standard input
// through the program's own buffer, so that it knows when a read will wait.
#pragma once

#include <cstddef>

// One piece of a line, as fgets reads it: at most size - 1 bytes, up to and
// including a line feed, then a NUL. Returns the number of bytes read (NUL
// bytes among them), 0 at end of input.
size_t zq_read_line(char* line, size_t size);

// The first character of one answer line, or 0 when there is none; the rest
// of the line is consumed. Asked while a typed line is still being read, the
// answer is the line after it, and the rest of the typed line is read next.
char zq_read_answer();

// Forgets buffered input and its end, as a new process finds them.
void zq_input_reset();
