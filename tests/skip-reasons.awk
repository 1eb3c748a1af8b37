# Prints each test that skipped itself with the reason it gave: ctest names skipped tests but
# shows none of their output. Reads ctest's log of the run, given as -v logfile=FILE: while
# ctest runs this it is still FILE.tmp (renamed when ctest ends). A missing log prints nothing.
BEGIN {
  file = logfile ".tmp"
  if ((getline line < file) < 0) file = logfile
  close(file)
  while ((getline line < file) > 0) {
    if (line ~ /: Skipped$/) {
      reason = ""
      inReason = 1
    } else if (inReason && line ~ /^\[  SKIPPED \] /) {
      name = line
      sub(/^\[  SKIPPED \] /, "", name)
      sub(/ \(.*$/, "", name)
      if (!shown++) print "Skipped tests and why:"
      printf "  %s: %s\n", name, reason
      inReason = 0
    } else if (inReason) {
      reason = reason (reason == "" ? "" : " ") line
    }
  }
}
