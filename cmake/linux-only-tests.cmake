# The tests that only make sense on Linux, by test executable, as GoogleTest patterns that
# the Windows build leaves out: each needs a FIFO, a device node, a symbolic link (which a
# Windows user without privilege cannot make), POSIX permission bits beyond Windows'
# read-only flag, or unnamed files, which Windows does not make. Tests that merely compare
# modes on the way do so only where HasPosixModes() holds, and run here too. Whole
# executables that need Linux (the locale test, hp2xx) are left out by tools/windows-test.sh.
set(kurvolin_files_test_linux_only
  FileTableTest.OnlyRegularFilesOpenForReading
  ReplacementTest.ANewOutputGetsTheUsualPermissions
  ReplacementTest.AReplacedOutputKeepsItsPermissions
  ReplacementTest.RefusesAFifoAndHeedsOnlyTheOwnersWriteBit
  ReplacementTest.ASymbolicLinkIsReplacedNotWrittenThrough
  ReplacementTest.TheTemporaryFileIsPrivateUntilComplete)

set(kurvolin_repair_test_linux_only
  Failures/OutputFailureTest.LeavesEarlierOutputUnchanged/Link
  ReplaceOutputTest.NewOutputGetsUsualPermissions
  ReplaceOutputTest.ReplacesEarlierOutputKeepingItsPermissions
  ReplaceOutputTest.ReplacesSymbolicLinkNotItsTarget)

set(kurvolin_repair_robustness_test_linux_only
  SpecialFiles/UnopenableInputTest.*)
