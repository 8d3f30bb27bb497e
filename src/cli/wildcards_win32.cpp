// Windows hands a program its command line as one text, which the C runtime splits into
// arguments. cmd leaves wildcards to the program; asked to by this flag, the runtime
// expands them as a cmd user expects: *.plt becomes the names of the folder's plots, and a
// pattern that matches nothing is passed on unchanged (and then fails as a missing file).
extern "C" {
int _dowildcard = -1;
}
