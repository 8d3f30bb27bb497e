// Windows hands a program its command line as one text, which the C runtime splits into
// arguments; asked to by this flag, it also expands wildcards as a cmd user expects:
// *.plt becomes the names of the folder's plots, a quoted "*.plt" stays as it is, and a
// pattern that matches nothing is passed on unchanged (and then fails as a missing file).
extern "C" {
int _dowildcard = -1;
}
