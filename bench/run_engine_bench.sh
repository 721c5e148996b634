#!/bin/sh
# The engine's figures side by side in one run, each set against its goal; exits 1 when one is
# not met. What is measured:
# - peak memory beyond the baseline, divided by the image, for firmware of 1, 4, 8, 9, 12 and
#   16 MiB and 16,000,000 bytes: the engine alone (build_image_once, one build in a fresh process,
#   the code paged in by a small build first; the first call without that is shown too), and the
#   whole program headless in dump mode (the child's peak resident memory, against the same
#   session with a small firmware; against the main window alone it is shown too);
# - ComputeEdc over one 16 MB buffer, the sliced-table fallback and the carry-less kernel the
#   processor offers, each against zlib's crc32 on the same bytes (edc_bench; every kernel that
#   runs here is checked against the bit-by-bit register);
# - the HEX build as a whole process (build_image_once: the engine and the KERNEL layer) against
#   objcopy -I ihex -O binary as a whole process, with hyperfine, at 1, 4 and 16 MiB, both
#   writing their output, the outputs checked against each other; and BuildFirmwareImage
#   in-process, as the first call of a fresh process and warm (image_bench).
# Needs hyperfine and objcopy. Files go to /dev/shm where it is writable.
# Usage: bench/run_engine_bench.sh [BUILD_DIR]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
exec python3 "$here/engine_bench.py" "$build"
