# The tests that only make sense on Linux, by test executable, as GoogleTest patterns that
# the Windows build leaves out: they need FIFOs, device nodes, symbolic links or POSIX
# permission bits, use a file descriptor as a handle, or rewrite a file that is still held
# open, which Windows' share modes refuse. Whole executables that need Linux (the locale
# test, hp2xx) are left out by tools/windows-test.sh.
set(kurvolin_files_test_linux_only
  FileTableTest.OnlyRegularFilesOpenForReading
  FileTableTest.FindsALineEndAtAnyPlace
  FileRecordTest.WritingAfterReadingContinuesWhereTheReaderStands
  ReplacementTest.ANewOutputGetsTheUsualPermissions
  ReplacementTest.AReplacedOutputKeepsItsPermissions
  ReplacementTest.RefusesWhatMayNotBeReplaced
  ReplacementTest.ASymbolicLinkIsReplacedNotWrittenThrough)

set(kurvolin_repair_test_linux_only
  ReplaceOutputTest.NewOutputGetsUsualPermissions
  ReplaceOutputTest.ReplacesEarlierOutputKeepingItsPermissions
  ReplaceOutputTest.ReplacesSymbolicLinkNotItsTarget)

# These check POSIX modes of the input and of an earlier output at every step.
set(kurvolin_repair_robustness_test_linux_only
  Plots/FaultSweepTest.EveryFailingCallLosesNothing/*
  Plots/FaultSweepTest.AFailedRemovalAfterAFailureStillFails/*OverEarlier
  Inputs/UnopenableInputTest.*)
