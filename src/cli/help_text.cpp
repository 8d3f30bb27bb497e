/*
 * Builds the two texts the program prints about itself, the version notice and the help page, and
 * returns each as one finished string. Neither function takes an argument, prints or changes
 * anything, so where a text goes is left to the caller. The version notice joins fixed lines with
 * the program name and the version macro, while the help page sets the text of OptionHelp between
 * two blocks of fixed prose. That prose describes behaviour implemented elsewhere, such as output
 * names, skips and exit statuses, and nothing here checks it, so a change there needs the same
 * change in these words.
 */
#include "cli/help_text.hpp"

#include "cli/arguments.hpp"
#include "version.hpp"

namespace kurvolin {

std::string VersionText() {
  // The first piece has to become a std::string, since "+" cannot join two character arrays. The
  // literals below merge into one before any "+" runs, and the last ends in a newline, so the text
  // closes its own last line.
  return std::string(kProgram) + " (Kurvolin) " + KURVOLIN_VERSION +
         "\n"
         "Copyright (C) 2026 The Kurvolin developers\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

// Unlike VersionText, this spells the program's name out instead of using kProgram, so a new name
// must be typed in here too, and the continuation lines of the usage, indented to stand under the
// first option, shift with its length. The examples have to agree with each other: 118 repaired, 1
// skipped and 1 failed make the 120 of the counter [3/120]. The doubled backslash in the quoted
// file name prints as a single one, so the reader sees \n and no line break. The "\n" after
// OptionHelp() gives a blank line only while that text ends its own last line.
std::string HelpText() {
  // The option list comes from the table the command line is read by, so that the two
  // cannot disagree.
  return std::string(
             "Usage: kurvolin-cli repair [--attenuation DB [--keep-markers]]\n"
             "                           [--picture FORMAT [PICTURE OPTIONS]] [OUTPUT]\n"
             "                           [-q] [--] FILE...\n"
             "       kurvolin-cli render [--format FORMAT] [PICTURE OPTIONS] [OUTPUT]\n"
             "                           [-q] [--] FILE...\n"
             "       kurvolin-cli trace [--attenuation DB] [--format csv|json] [OUTPUT]\n"
             "                          [-q] [--] FILE...\n"
             "       kurvolin-cli FILE... [OPTIONS]   (a repair)\n"
             "       kurvolin-cli --help | --version\n"
             "\n"
             "Repairs screen plots (HPGL, .plt) of the HP 8594Q spectrum analyser exactly as\n"
             "the Kurvolin window does, many at once, draws plots as pictures, and reads the\n"
             "trace of a screen plot back as numbers.\n"
             "\n"
             "repair  writes each FILE repaired beside it: trace.plt becomes trace_neu.plt.\n"
             "  A plot that is already a repair (it carries the repair's dedication) is\n"
             "  skipped with a line on standard error, and is no failure; a file that holds\n"
             "  no HPGL command at all (an empty or a text file) fails as \"no HPGL plot\".\n"
             "render  draws each FILE as a picture beside it: trace.plt becomes trace.png.\n"
             "trace   writes the trace each FILE draws in its graticule as frequencies and\n"
             "  levels beside it: trace.plt becomes trace.csv (or trace.json). A plot whose\n"
             "  frame, trace, reference level and scale or frequency axis cannot be read\n"
             "  fails with its reason, and nothing is written for it.\n"
             "\n"
             "An output is named after its FILE with a trailing .plt, .hpgl, .hpg or .hgl (in\n"
             "any case) taken off: TRACE.PLT gives TRACE_neu.plt, TRACE.png and TRACE.csv;\n"
             "any other name keeps every letter: plot gives plot_neu.plt. FILE \"-\" is\n"
             "standard input, whose output needs -o or --output-dir (there named\n"
             "stdin_neu.plt, stdin.png, stdin.csv). A FILE that is no ordinary file (a pipe,\n"
             "a device, a name under /dev) gets no output beside it either.\n"
             "\n") +
         OptionHelp() +
         "\n"
         "Options may stand anywhere among the files; \"--\" ends them, so that names\n"
         "beginning with \"-\" can follow. A first word that is none of \"repair\",\n"
         "\"render\" and \"trace\" is the first FILE of a repair: that is what dropping\n"
         "plots onto the program does. An option that changes nothing (--keep-markers\n"
         "without --attenuation, a picture option for a repair without --picture) is a\n"
         "usage error. On Windows the program expands wildcards such as *.plt itself, as\n"
         "cmd leaves them to it; a pattern that matches no file fails as a missing file.\n"
         "\n"
         "Each file done gives one line on standard output, each file that failed one\n"
         "line on standard error that begins \"kurvolin-cli: \" and says why, and the next\n"
         "file goes on, whatever failed (running out of memory included); with several\n"
         "files each line carries a counter such as [3/120], and a last line counts them:\n"
         "\"done: 118 repaired, 1 skipped, 1 failed\" (\"rendered\", \"traced\"). When\n"
         "standard output carries an output, these lines go to standard error. An output\n"
         "that cannot be written leaves an earlier one of its name as it was; only one\n"
         "whose folder could not be flushed to the disk once it was in place stands, and\n"
         "its line says so.\n"
         "\n"
         "One run writes each output once and never over one of its own inputs: a file\n"
         "whose output or picture an earlier file of the run wrote, or whose output or\n"
         "picture would replace a FILE of the run (before or after it, under any spelling\n"
         "or link), is skipped as failed, and the first output stays; only a FILE that is\n"
         "itself an earlier repair may be replaced (so \"repair *.plt\" can be run again in\n"
         "a folder).\n"
         "\n"
         "A name that holds control characters (newline, escape, ...) or bytes that are\n"
         "no UTF-8 is shown quoted as GNU ls quotes it for a shell: 'a'$'\\n''b.plt'.\n"
         "Other names are shown as they are.\n"
         "\n"
         "Exit status: 0 when every file was done or skipped as already repaired, 1 when\n"
         "any file failed or standard output or error could not be written (\"write\n"
         "error\", but no line for a reader such as \"head\" that left early; every file is\n"
         "still done), 2 for a usage error (and then no file is touched).\n";
}

}  // namespace kurvolin
