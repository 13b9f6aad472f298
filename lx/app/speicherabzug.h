// A program that holds the books' passwords in its memory writes no core dump: a dump in the
// books folder would carry them in clear text.
#pragma once

namespace lx {

// Sets the core-file limit of this process to 0 and marks the process as not dumpable, which
// also keeps other processes of the same user from reading its memory (ptrace, /proc/PID/mem).
// The process can still read its own /proc/self entries. Called first thing in main().
void verbieteSpeicherabzug();

}  // namespace lx
