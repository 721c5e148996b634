#!/usr/bin/env python3
# The engine's figures side by side in one run, each set against its goal (run_engine_bench.sh
# calls this; see there for what is measured and how).
# usage: engine_bench.py BUILD_DIR
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

MIB = 1 << 20
MEMORY_SIZES = [(f'{n} MiB', n * MIB) for n in (1, 4, 8, 9, 12, 16)] + [('16,000,000 B', 16000000)]
# The program sends (and dumps) images below 2^24 bytes, the reach of WRITE BUFFER's 24-bit
# length: its 16 MiB is the largest image it takes, data ending 5 bytes short of 16 MiB.
PROGRAM_SIZES = MEMORY_SIZES[:5] + [('16 MiB - 5 B', 16 * MIB - 5)] + MEMORY_SIZES[6:]
OBJCOPY_SIZES = [(f'{n} MiB', n * MIB) for n in (1, 4, 16)]
MEMORY_RUNS = 3
PROCESS_ROUNDS = 3


def fail(message):
    print(f'engine_bench: {message}', file=sys.stderr)
    sys.exit(2)


def run(args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw).stdout


class Table:
    def __init__(self):
        self.rows = []
        self.ok = True

    def goal(self, measure, values, limit):
        """values: the figures of the runs; the median is judged, the range shown."""
        mid = statistics.median(values)
        met = mid <= limit
        self.ok = self.ok and met
        self.rows.append((measure, f'{mid:.2f}', f'{min(values):.2f}-{max(values):.2f}',
                          f'<= {limit}', 'met' if met else 'NOT MET'))

    def print(self):
        head = ('Measure', 'Median', 'Range', 'Goal', '')
        widths = [max(len(r[i]) for r in self.rows + [head]) for i in range(5)]
        for r in [head] + self.rows:
            print('  '.join(c.ljust(w) for c, w in zip(r, widths)).rstrip())


def edc_table():
    # 256 entries of the reflected CD-ROM EDC register, to check the code stored in an image.
    table = []
    for b in range(256):
        r = b
        for _ in range(8):
            r = (r >> 1) ^ 0xD8018001 if r & 1 else r >> 1
        table.append(r)
    return table


EDC = edc_table()


def check_image(image, data_from_objcopy=None):
    """The image's length field, its code over the data, and (given) the data objcopy wrote."""
    length = int.from_bytes(image[42:46], 'little')
    if length + 50 != len(image):
        return 'length field'
    crc = 0
    for b in memoryview(image)[46:46 + length]:
        crc = (crc >> 8) ^ EDC[(crc ^ b) & 0xFF]
    if image[46 + length:] != crc.to_bytes(4, 'little'):
        return 'error detection code'
    if data_from_objcopy is not None and (len(data_from_objcopy) != length + 46 or
                                          image[46:46 + length] != data_from_objcopy[46:]):
        return 'data differs from objcopy\'s'
    return None


def google_bench(program, out, *extra):
    subprocess.run([program, f'--benchmark_out={out}', '--benchmark_out_format=json', *extra],
                   check=True, stdout=subprocess.DEVNULL)
    runs = {}
    for b in json.load(open(out))['benchmarks']:
        if b.get('run_type') != 'iteration':
            continue
        if b.get('error_occurred'):
            fail(f'{b["name"]}: {b.get("error_message")}')
        scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
        runs.setdefault(b['run_name'], []).append((b['real_time'] * scale, b.get('label', '')))
    return runs


def paired_ratios(a, b):
    """The k-th fastest run of one against the k-th fastest of the other: their median is the
    ratio of the medians, their spread that of the runs, unmoved by the order they ran in."""
    return [x / y for x, y in zip(sorted(r[0] for r in a), sorted(r[0] for r in b))]


def main():
    build = os.path.abspath(sys.argv[1])
    bench = os.path.join(build, 'bench')
    mkfirmware = os.path.join(build, 'tools', 'mkfirmware', 'win16_mkfirmware')
    program = os.path.join(build, 'zelnorak')
    for path in [mkfirmware, program] + [os.path.join(bench, p) for p in
                                          ('edc_bench', 'image_bench', 'build_image_once',
                                           'peak_memory')]:
        if not os.access(path, os.X_OK):
            fail(f'{path} is missing: build with -DWIN16_BENCH=ON and Google Benchmark installed')
    for tool in ('hyperfine', 'objcopy'):
        if not shutil.which(tool):
            fail(f'{tool} is missing (Debian packages hyperfine, binutils)')

    # A memory-backed folder where there is one: the inputs and the outputs of both sides are
    # then the same page-cache copies, and no disk writes disturb the timings.
    base = '/dev/shm' if os.access('/dev/shm', os.W_OK) else None
    work = tempfile.mkdtemp(prefix='engine-bench-', dir=base)
    try:
        measure(build, bench, mkfirmware, program, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def firmware(mkfirmware, work, size, objcopy_twin=False):
    """Firmware whose data fills segment 0 on to `size` bytes, and its twin for objcopy, which
    knows no type 0xFF record: the same lines with each one an extended linear address (04)."""
    path = os.path.join(work, f'fw{size}.hex')
    if not os.path.exists(path):
        run([mkfirmware, '-o', path, '--segment', '0', '--records', 'ff', '--fill-header',
             '--size', str(size - 46)])
    if not objcopy_twin:
        return path
    twin = os.path.join(work, f'objcopy{size}.hex')
    if not os.path.exists(twin):
        lines = open(path, newline='').read().split('\n')
        for i, line in enumerate(lines):
            if line.startswith(':020000FF'):
                body = bytes([2, 0, 0, 4, 0, int(line[11:13], 16)])
                lines[i] = ':' + (body + bytes([-sum(body) & 0xFF])).hex().upper() + line[15:]
        open(twin, 'w', newline='').write('\n'.join(lines))
    return twin


def measure(build, bench, mkfirmware, program, work):
    table = Table()
    notes = []
    load = os.getloadavg()
    small = firmware(mkfirmware, work, 150)
    once = os.path.join(bench, 'build_image_once')

    # --- Peak memory of the engine alone: one build in a fresh process per run.
    images = {}
    for label, size in MEMORY_SIZES:
        path = firmware(mkfirmware, work, size)
        ratios, fresh = [], []
        out = os.path.join(work, f'ours{size}.bin')
        for _ in range(MEMORY_RUNS):
            for page_in, into in ((True, ratios), (False, fresh)):
                args = [once, path, '0', out, '--report'] + (['--page-in', small] if page_in else [])
                f = dict(kv.split('=') for kv in run(args).split())
                into.append((int(f['peak_kB']) - int(f['baseline_kB'])) * 1024 /
                            int(f['image_bytes']))
        images[size] = open(out, 'rb').read()
        bad = check_image(images[size])
        if bad:
            fail(f'the image of {label}: {bad}')
        table.goal(f'Peak beyond baseline / image, engine, {label}', ratios, 1.15)
        notes.append(f'  {label}: {statistics.median(fresh):.2f} ({min(fresh):.2f}-'
                     f'{max(fresh):.2f}) as the first call of a fresh process')

    # --- Peak memory of the whole program in dump mode, against the same session with a small
    # firmware (the same dialogs, the same progress dialog and message box).
    whole, against_idle = whole_program(program, work, mkfirmware, once, images)
    for label, size in PROGRAM_SIZES:
        table.goal(f'Peak beyond baseline / image, whole program (dump), {label}', whole[size],
                   1.15)
    notes.append('Whole program against the main window alone (no file dialogs, no image):')
    for label, size in PROGRAM_SIZES:
        v = against_idle[size]
        notes.append(f'  {label}: {statistics.median(v):.2f} ({min(v):.2f}-{max(v):.2f})')

    # --- The error detection code kernels, each against zlib's crc32 on the same buffer.
    edc = google_bench(os.path.join(bench, 'edc_bench'), os.path.join(work, 'edc.json'),
                       '--benchmark_repetitions=7', '--benchmark_enable_random_interleaving=true')
    zlib = edc['ZlibCrc32_16MB']
    table.goal('Fallback ComputeEdc (sliced tables) / zlib crc32, 16 MB',
               paired_ratios(edc['EdcKernel16MB/sliced tables'], zlib), 1.0)
    chosen = edc['ComputeEdc16MB'][0][1]
    if chosen == 'sliced tables':
        notes.append('This processor has no carry-less multiply: the next row is the tables too.')
    table.goal(f'Carry-less ComputeEdc ({chosen}) / zlib crc32, 16 MB',
               paired_ratios(edc['ComputeEdc16MB'], zlib), 0.33)
    edc_notes = ['EDC over 16 MB (median ms, GB/s, / zlib), every kernel agreeing with the '
                 'bit-by-bit register:']
    for name, runs in sorted(edc.items(), key=lambda kv: statistics.median(r[0] for r in kv[1])):
        ms = statistics.median(r[0] for r in runs)
        edc_notes.append(f'  {name}: {ms:.2f} ms, {16 * MIB / ms / 1e6:.1f} GB/s, '
                         f'{statistics.median(paired_ratios(runs, zlib)):.2f}')

    # --- The HEX build as a whole process, against objcopy's; outputs checked against each other.
    process_notes = ['Whole processes (hyperfine, mean ms per round), output checked:']
    for label, size in OBJCOPY_SIZES:
        ours_in = firmware(mkfirmware, work, size)
        theirs_in = firmware(mkfirmware, work, size, objcopy_twin=True)
        ours_out = os.path.join(work, f'ours{size}.bin')
        theirs_out = os.path.join(work, f'objcopy{size}.bin')
        ratios, means = [], []
        for _ in range(PROCESS_ROUNDS):
            out = os.path.join(work, 'hyperfine.json')
            run(['hyperfine', '-N', '--warmup', '3', '--runs', '15', '--export-json', out,
                 f'{once} {ours_in} 0 {ours_out}',
                 f'objcopy -I ihex -O binary {theirs_in} {theirs_out}'])
            r = json.load(open(out))['results']
            means.append((r[0]['mean'] * 1e3, r[1]['mean'] * 1e3))
            ratios.append(r[0]['mean'] / r[1]['mean'])
        bad = check_image(open(ours_out, 'rb').read(), open(theirs_out, 'rb').read())
        if bad:
            fail(f'the whole-process image of {label}: {bad}')
        table.goal(f'HEX build whole process / objcopy -I ihex -O binary, {label}', ratios, 0.33)
        process_notes.append(f'  {label}: ours ' + ', '.join(f'{m[0]:.1f}' for m in means) +
                             '; objcopy ' + ', '.join(f'{m[1]:.1f}' for m in means))

    # --- The HEX build in-process: the first call of a fresh process against the calls after it
    # in the same program, and warm in the updater's whole library (image_bench).
    library = google_bench(os.path.join(bench, 'image_bench'), os.path.join(work, 'image.json'),
                           '--benchmark_repetitions=3')
    build_notes = ['BuildFirmwareImage in-process (median ms): the first call of a fresh '
                   'process, the calls after it, their ratio; warm in image_bench:']
    for label, size in OBJCOPY_SIZES:
        path = firmware(mkfirmware, work, size)
        first, again = [], []
        for _ in range(5):
            f = dict(kv.split('=') for kv in run([once, path, '0', '--report', '--warm', '5'])
                     .split())
            first.append(float(f['build_ms']))
            again.append(float(f['warm_ms']))
        ratios = [a / b for a, b in zip(first, again)]
        w = statistics.median(r[0] for r in library[f'BuildFirmwareImageWarm/{size // MIB}'])
        build_notes.append(f'  {label}: first {statistics.median(first):.2f}, after it '
                           f'{statistics.median(again):.2f}, first / after '
                           f'{statistics.median(ratios):.2f} ({min(ratios):.2f}-'
                           f'{max(ratios):.2f}); image_bench {w:.2f}')

    print()
    print(f'Engine benchmarks, {os.path.basename(build)}; load average {load[0]:.1f} before, '
          f'{os.getloadavg()[0]:.1f} after; ranges over {MEMORY_RUNS} runs (memory), '
          f'7 repetitions (EDC), {PROCESS_ROUNDS} hyperfine rounds (processes)')
    table.print()
    print()
    print('Engine alone, peak / image with the code not yet paged in (C library pages count):')
    for n in notes:
        print(n)
    for n in edc_notes + process_notes + build_notes:
        print(n)
    sys.exit(0 if table.ok else 1)


def whole_program(program, work, mkfirmware, once, images):
    peak_memory = os.path.join(os.path.dirname(once), 'peak_memory')
    """The real program headless in dump mode: peak resident memory (the child's maxrss) of
    runs that dump each firmware, of runs that dump a small one, and of runs that only show the
    main window."""
    install = os.path.join(work, 'program')
    os.makedirs(os.path.join(install, 'run'), mode=0o700)
    build = os.path.dirname(program)
    shutil.copy(program, install)
    # The firmware starts in segment 0, so that 16 MiB fit the segment numbers: the CDR-880
    # model takes unit type 0 here.
    ini = open(os.path.join(build, 'ZELNORAK.INI')).read()
    ini = ini.replace('\n2=KETRA CDR-880', '\n0=KETRA CDR-880')
    ini = ini.replace('Unit2=KETRA,CDR-880,2,', 'Unit2=KETRA,CDR-880,0,')
    open(os.path.join(install, 'ZELNORAK.INI'), 'w').write(ini)
    bus = []
    for line in open(os.path.join(build, 'virtual-bus.ini')).read().split('\n'):
        if line.startswith('RomWriteMs='):
            line = 'RomWriteMs=200'
        elif line.startswith('TransferKBps='):
            line = 'TransferKBps=0'
        bus.append(line)
    open(os.path.join(install, 'virtual-bus.ini'), 'w').write('\n'.join(bus))
    open(os.path.join(install, 'win16.ini'), 'w').write(
        f'[Display]\nBackend=headless\n[Drives]\nC={work}\n[Drivers]\nwinaspi.dll=virtual\n')
    start = 'wait-window "Ketra CD-R Firmware Updater" 10000\nexpect 101 enabled true\n'

    def session(name, script):
        path = os.path.join(install, name)
        open(path, 'w').write(start + script + 'key Escape\nwait-gone\n')
        # The user's own copies of the settings (~/.config/zelnorak) are kept out.
        env = dict(os.environ, WIN16_DISPLAY='headless', WIN16_SCRIPT=path, TZ='UTC',
                   XDG_RUNTIME_DIR=os.path.join(install, 'run'),
                   XDG_CONFIG_HOME=os.path.join(install, 'config'),
                   XDG_STATE_HOME=os.path.join(install, 'state'))
        done = subprocess.run([peak_memory, os.path.join(install, 'zelnorak')], env=env,
                              capture_output=True, text=True, timeout=300)
        if done.returncode != 0:
            fail(f'the program failed its script {name}: {done.stderr.strip()}')
        return int(done.stdout.strip().split('\n')[-1].split('=')[1])

    def dump(size):
        name = os.path.basename(firmware(mkfirmware, work, size))
        target = os.path.join(work, 'dump.bin')
        if os.path.exists(target):
            os.remove(target)
        peak = session('dump.txt', f'select 101 3\nhold shift ctrl\nclick "Update"\nrelease\n'
                       f'wait-window "Open" 10000\ntype "C:\\{name}"\nkey Return\n'
                       f'wait-window "Save As" 10000\ntype "C:\\dump.bin"\nkey Return\n'
                       f'wait-box 120000\n'
                       f'expect 65535 text "Firmware of selected CD-R unit is updated."\n'
                       f'click "OK"\nwait-gone\n')
        return peak, open(target, 'rb').read()

    idle = statistics.median(session('idle.txt', '') for _ in range(MEMORY_RUNS))
    small = statistics.median(dump(150)[0] for _ in range(MEMORY_RUNS))
    whole, against_idle = {}, {}
    for _, size in PROGRAM_SIZES:
        if size not in images:
            out = os.path.join(work, 'engine.bin')
            run([once, firmware(mkfirmware, work, size), '0', out])
            images[size] = open(out, 'rb').read()
        image = len(images[size])
        for _ in range(MEMORY_RUNS):
            peak, written = dump(size)
            # Behind the header (whose name field follows the path as typed) the bytes are the
            # engine's: the data and its code.
            if (int.from_bytes(written[:4], 'little') != image or
                    written[4 + 46:] != images[size][46:]):
                fail(f'the dump of {size} bytes differs from the engine\'s image')
            whole.setdefault(size, []).append((peak - small) * 1024 / image)
            against_idle.setdefault(size, []).append((peak - idle) * 1024 / image)
    return whole, against_idle


if __name__ == "__main__":
    main()
