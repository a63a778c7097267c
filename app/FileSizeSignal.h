#pragma once

// Lets a write past the file size limit (ulimit -f) fail with EFBIG, to be
// told like any other write error, instead of ending the whole program by
// SIGXFSZ without a word. main() calls it before anything else; programs
// started from here (the browser) inherit it.
void IgnoreFileSizeSignal();
