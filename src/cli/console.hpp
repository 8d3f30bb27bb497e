// The console the program writes into, and the streams that are no ordinary files, as far
// as the program needs to know them: Windows opens a console window for a program started
// from a file manager alone and closes it the moment the program ends, before anyone could
// read a line; and a pipe or a device can be read only once, as it comes.
#pragma once

#include <cstddef>
#include <string>

#include "files/file_problem.hpp"
#include "files/read_file.hpp"

namespace kurvolin {

// True when the console belongs to this program alone and reads from the keyboard, so
// that it closes with the program.
bool ConsoleClosesWithProgram();

// Waits until the user presses Enter (or the input ends).
void WaitForEnter();

// Makes a closed pipe on standard output or error a failed write, which the program
// reports once at the end, instead of a signal that ends it in the middle of a batch.
void KeepGoingOnClosedPipes();

// How this system's names are spelt in bytes, for the messages that show them.
enum class NameBytes;
NameBytes SystemNameBytes();

// Makes standard input and output carry bytes unchanged: Windows' text mode would turn
// each LF of a picture into CR LF, and end a plot read from a pipe at its first Ctrl-Z.
void UseBytesOnStandardStreams();

// What standard input is, where it is a file with an identity (a plot redirected with
// "<"), so that an output never replaces it and is no less private; false when it tells
// nothing (a pipe, a terminal, or no such stream).
bool StandardInputFacts(FileFacts* facts);

// Whether `name` leads into one of the system's own folders of streams and devices, as the
// system resolves its folder, however the name spells it: /dev and /proc on Linux
// ("//dev/stdin" and "../dev/stdin" as well), Windows' device space (\\.\pipe\, NUL).
// /dev/stdin leads to whatever standard input is, a plot redirected with "<" included,
// and such a folder is no place for an output beside it.
bool NamesSystemStream(const std::string& name);

// How reading a stream went.
struct StreamRead {
  FileProblem problem = FileProblem::None;
  bool opened = false;    // as FileFacts::opened: a failure after the open is one of reading
  bool too_long = false;  // it gave more than the most asked for
};

// Reads the file `name` that is no ordinary file (a FIFO, a character device, /dev/stdin)
// to its end, as a pipe gives it: the open waits for a writer, the read for the end. At
// most `most` bytes, so that a device without end (/dev/zero) cannot take all memory.
// `facts` gets what the system tells of the open file.
StreamRead ReadStreamFile(const std::string& name, std::string& bytes, FileFacts* facts,
                          std::size_t most);

// Gives each standard stream that the program was started without (a shell's "<&-", ">&-")
// a stand-in that fails every read or write, before anything else is opened: the next
// file the program opens would otherwise take its number, and "-" would read that file,
// or a line meant for the terminal go into an output. Called first thing in main.
void HoldClosedStandardStreams();

// Reads standard input to its end as ReadStreamFile reads a file, from the system's own
// stream, so that a failed read is one and not an early end (a folder redirected with "<"
// reads as empty through the C++ stream). `opened` is false where the program was started
// with standard input closed.
StreamRead ReadStandardInputStream(std::string& bytes, std::size_t most);

}  // namespace kurvolin
