// Typed input: lines and one-character answers, read from standard input
// through the program's own buffer, so that it knows when a read will wait.
#pragma once

#include <cstddef>

// One piece of a typed line, as fgets reads it: at most size - 1 bytes, up
// to and including a line feed, then a NUL. Returns the number of bytes read
// (NUL bytes among them), 0 at end of input. A piece without the line feed
// leaves the line open: the answer to a question asked now comes from behind
// it (zq_read_answer). A piece that begins a line first drops the answer
// lines owed by the line before.
size_t zq_read_line(char* line, size_t size);

// The first character of one answer line ('\n' for an empty one), or 0 when
// there is none. An answer line is consumed whole, never run as commands.
// Asked while a typed line is open (its last zq_read_line had no line feed),
// the k-th question takes the k-th line after the typed line and the rest
// of the typed line is read next; when the buffer fills before that line's
// first byte, the answer is 0 and the line is still consumed as this
// question's, once the typed line is done.
char zq_read_answer();

// Forgets buffered input and its end, as a new process finds them.
void zq_input_reset();
