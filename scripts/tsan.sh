#!/usr/bin/env bash
# Builds the libraries and the worker threads' tests with ThreadSanitizer (build/tsan) and runs
# their tests: the encoder thread, the particle worker pool, the recording's renderer thread
# and the picture queue among them. Debian's Qt is not instrumented, so no QApplication runs
# here; tests/sanitizers/tsan.supp lists the reports that lie wholly inside system libraries.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${1:-$(nproc)}"
cd "$root"
cmake --preset tsan > /dev/null
cmake --build --preset tsan -j "$jobs"
# Left out: after FFmpeg's many threads, this compiler's ThreadSanitizer reports a race between
# two accesses that hold the same std::mutex (its thread-slot reset loses their order). The test
# runs in the plain and AddressSanitizer runs.
# The live sound tests play through Qt Multimedia's audio threads, which are not instrumented
# either; they run in the plain and AddressSanitizer runs.
ctest --preset tsan -j "$jobs" \
  -E '^(MovieEncoderThread\.RecordsASecondMovieAndCopiesRawFrames|PrivateSoundServer\..*|NoSoundServer\..*)$'
