#!/bin/sh
# Runs the engine's benchmarks side by side and sets each result against its goal:
#   ComputeEdc at least twice as fast as zlib's crc32 on the same 16 MB buffer;
#   BuildFirmwareImage of a 1 MB firmware at least three times faster than objcopy -I ihex;
#   a 16 MB firmware built within 2 x 16 MB of peak memory beyond the process's baseline.
# Usage: bench/run_engine_bench.sh [BUILD_DIR]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-"$here/../build"}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$build/bench/edc_bench" --benchmark_out="$out/edc.json" --benchmark_out_format=json
"$build/bench/image_bench" --benchmark_out="$out/image.json" --benchmark_out_format=json

python3 - "$out/edc.json" "$out/image.json" <<'PY'
import json, sys
runs = {}
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        runs[b["run_name"].split("/")[0]] = b
def ms(name):
    b = runs[name]
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b["real_time"] * scale
ok = True
def goal(text, value, target, better):
    global ok
    met = value >= target if better == "high" else value <= target
    ok = ok and met
    print(f"{text}: {value:.2f} (goal {'>=' if better == 'high' else '<='} {target}) "
          f"{'met' if met else 'NOT MET'}")
print()
edc, zlib = ms("ComputeEdc16MB"), ms("ZlibCrc32_16MB")
print(f"ComputeEdc 16 MB: {edc:.2f} ms ({runs['ComputeEdc16MB'].get('label', '')}), "
      f"sliced table {ms('SlicedTable16MB'):.2f} ms, zlib crc32 {zlib:.2f} ms")
goal("ComputeEdc speed-up over zlib crc32", zlib / edc, 2, "high")
build, objcopy = ms("BuildFirmwareImage1MB"), ms("Objcopy1MB")
print(f"BuildFirmwareImage 1 MB: {build:.2f} ms, objcopy -I ihex -O binary: {objcopy:.2f} ms")
goal("BuildFirmwareImage speed-up over objcopy", objcopy / build, 3, "high")
peak = runs["BuildFirmwareImage16MBPeakMemory"]
print(f"16 MB firmware ({peak['image_MB']:.2f} MB image): peak {peak['peak_MB']:.2f} MB "
      "beyond the baseline")
goal("peak memory in 16 MB units", peak["peak_MB"] / 16, 2, "low")
sys.exit(0 if ok else 1)
PY
