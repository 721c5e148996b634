#!/usr/bin/env bash
# How the platform waits and shows, measured as a user meets it, each figure beside its goal:
#   CPU of one core during a 1 MiB chunked download at 600 KB/s           <= 5 %
#   CPU and wake-ups during a 10 s ROM wait                                <= 1 %, <= 50/s
#   CPU of one core from the start to the list of 56 drives of 57 ms an INQUIRY  <= 5 %
#   CPU and wake-ups idle at the main window, headless and SDL under Xvfb  <= 0.1 %, <= 5/s
#   ComputeEdc of 16 MB inside a real progress dialog, over the kernel     <= 2x
#   CPU of a 16 MB dump in an SDL window under Xvfb, over the dump headless <= 1.5x (the dump
#     from its Save As dialog to its end box, and the whole process with its start-up)
#   wall time of the update-failure scenario                               <= 20 s
# Every figure is a range over RUNS runs. CPU is the time all the program's threads spent on a
# processor (/proc schedstat), wake-ups their context switches, both over the interval that the
# program's own script marks (or, idle, over 10 s after start-up, with no script at all); the
# dumps also as whole processes, start-up included (an SDL window's start costs some 10 to 15 ms
# of its own under Xvfb). The EDC figures are the fastest of ten repetitions in each run, the
# dumps the cheapest of three of each kind. Each run checks that its work came out right.
# usage: bench/run_platform_bench.sh [BUILD_DIR] [RUNS]   (default: build, 3)
# BENCH_ONLY=TEXT measures only the figures whose title holds TEXT (say BENCH_ONLY=drives); a TEXT
# that no title holds is an error.
# BUILD_DIR may be another tree's build (say main's, to compare): its program, its
# bench/platform_bench and its tree's update-failure scenario are the ones measured.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-3}
[ -x "$build/zelnorak" ] || { echo "no $build/zelnorak: build it first" >&2; exit 1; }
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi
exec python3 - "$build" "$runs" "$here/.." <<'PY'
import json, os, re, shutil, signal, subprocess, sys, tempfile, time

build, runs, bench_tree = sys.argv[1], int(sys.argv[2]), sys.argv[3]
exe = os.path.join(build, 'zelnorak')
cache = open(os.path.join(build, 'CMakeCache.txt')).read()
tree = re.search(r'^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$', cache, re.M).group(1)
work = tempfile.mkdtemp(prefix='zelnorak-platform-bench.')
MAIN = 'Ketra CD-R Firmware Updater'


def hex_file(size, name):
    path = os.path.join(work, name)
    if not os.path.exists(path):
        subprocess.run([sys.executable, os.path.join(bench_tree, 'tests/e2e/make_big_hex.py'), path,
                        '1', str(size)], check=True)
    return path


def install(name, bus={}, firmware=None):
    d = os.path.join(work, name)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(os.path.join(d, 'run'), mode=0o700)
    for f in ('zelnorak', 'ZELNORAK.INI', 'virtual-bus.ini'):
        shutil.copy2(os.path.join(build, f), d)
    shutil.copytree(os.path.join(build, 'firmware'), os.path.join(d, 'firmware'))
    if firmware:
        os.link(firmware, os.path.join(d, 'firmware', 'BIG.HEX'))
    open(os.path.join(d, 'win16.ini'), 'w').write(
        '[Display]\nBackend=headless\nScale=1\n[Drives]\nC=%s\nZ=/\n[Drivers]\nwinaspi.dll=virtual\n' % d)
    lines, section = [], None
    for line in open(os.path.join(d, 'virtual-bus.ini')).read().split('\n'):
        if line.startswith('['):
            section = line[1:-1]
        elif section in bus and line.split('=', 1)[0] in bus[section]:
            line = line.split('=', 1)[0] + '=' + bus[section][line.split('=', 1)[0]]
        lines.append(line)
    open(os.path.join(d, 'virtual-bus.ini'), 'w').write('\n'.join(lines))
    return d


def start(d, script=None, display='headless'):
    env = dict(os.environ, XDG_RUNTIME_DIR=os.path.join(d, 'run'), WIN16_DISPLAY=display, TZ='UTC')
    env.pop('WIN16_SCRIPT', None)
    if script is not None:
        open(os.path.join(d, 'script.txt'), 'w').write(script)
        env['WIN16_SCRIPT'] = os.path.join(d, 'script.txt')
    return subprocess.Popen(['./zelnorak'], cwd=d, env=env, stdout=subprocess.DEVNULL,
                            stderr=open(os.path.join(d, 'err.txt'), 'w'))


def tasks(pid):
    return os.listdir('/proc/%d/task' % pid)


def cpu_seconds(pid):
    total = 0
    for t in tasks(pid):
        try:
            total += int(open('/proc/%d/task/%s/schedstat' % (pid, t)).read().split()[0])
        except OSError:
            pass
    return total / 1e9


def wakeups(pid):
    total = 0
    for t in tasks(pid):
        try:
            for line in open('/proc/%d/task/%s/status' % (pid, t)):
                if line.startswith(('voluntary_ctxt_switches', 'nonvoluntary_ctxt_switches')):
                    total += int(line.split()[-1])
        except OSError:
            pass
    return total


def sample(pid):
    return time.monotonic(), cpu_seconds(pid), wakeups(pid)


def between_marks(d, proc):
    """The CPU share (%) and wake-ups a second of the program between the dumps start.json and
    end.json that its script writes; the program is stopped afterwards."""
    wait_file(d + '/start.json', proc)
    t0, c0, w0 = sample(proc.pid)
    wait_file(d + '/end.json', proc)
    t1, c1, w1 = sample(proc.pid)
    proc.kill()
    proc.wait()
    return 100 * (c1 - c0) / (t1 - t0), (w1 - w0) / (t1 - t0)


def wait_file(path, proc, limit=120):
    end = time.monotonic() + limit
    while not os.path.exists(path):
        if proc.poll() is not None or time.monotonic() > end:
            raise RuntimeError('%s did not appear' % os.path.basename(path))
        time.sleep(0.005)


def finish(proc, d, limit=120):
    try:
        rc = proc.wait(limit)
    except subprocess.TimeoutExpired:
        proc.kill()
        raise RuntimeError('the program did not end')
    if rc != 0:
        raise RuntimeError('exit code %d: %s' % (rc, open(os.path.join(d, 'err.txt')).read()[-600:]))


def box_text(path):
    d = json.load(open(path))
    def walk(ws):
        for w in ws:
            yield w
            yield from walk(w.get('children', []))
    boxes = [w for w in d['windows'] if w.get('kind') == 'messagebox']
    return [c['text'] for c in walk(boxes[0]['children']) if c['class'] == 'STATIC' and c['text']][-1]


UPDATE = '''wait-window "%s" 10000
expect 101 enabled true
select 101 1
click "Update"
wait-window "Open" 10000
type "C:\\\\FIRMWARE\\\\%s"
key Return
wait-box 10000
click "OK"
wait-gone
'''


def chunked():
    d = install('chunked', {'Device0.4': {'TransferKBps': '600', 'RomWriteMs': '0'}},
                hex_file(1 << 20, 'big-1m.hex'))
    proc = start(d, (UPDATE % (MAIN, 'BIG.HEX')) + '''dump %s/start.json
wait-box 60000
dump %s/end.json
click "OK"
wait-gone
''' % (d, d))
    share, _ = between_marks(d, proc)
    if box_text(d + '/end.json') != 'Firmware of selected CD-R unit is updated.':
        raise RuntimeError('the chunked update failed: ' + box_text(d + '/end.json'))
    if '9.99' not in open(d + '/virtual-bus.state').read():
        raise RuntimeError('the drive did not take the 1 MiB image')
    return [share]


def scan():
    """The start-up scan of 8 adapters with 7 drives each that take 57 ms an INQUIRY
    (TransferKBps=1): the updater polls each request without a hook, so what the platform does
    meanwhile is all there is."""
    d = install('scan')
    bus = ['[Bus]', 'Adapters=8']
    for a in range(8):
        bus += ['[Adapter%d]' % a, 'HostId=7', 'Manager=WIN16 VIRTUAL', 'Name=SLOW BUS %d' % a]
        for t in range(7):
            bus += ['[Device%d.%d]' % (a, t), 'Type=cdrom', 'Vendor=KETRA', 'Product=CDR-880',
                    'Revision=1.10', 'Date=97/05/01', 'Disc=1', 'Chunked=1', 'TransferKBps=1']
    open(os.path.join(d, 'virtual-bus.ini'), 'w').write('\n'.join(bus) + '\n')
    # The script's first step runs once the scan's handler has returned, so the interval is
    # the whole start, from the process's first moment to the listed drives: start-up included.
    t0 = time.monotonic()
    proc = start(d, '''wait-window "%s" 10000
dump %s/end.json
key Escape
wait-gone
''' % (MAIN, d))
    wait_file(d + '/end.json', proc)
    t1, c1, _ = sample(proc.pid)
    finish(proc, d)
    main = [w for w in json.load(open(d + '/end.json'))['windows'] if w['text'] == MAIN]
    listed = [c for c in main[0]['children'] if c['id'] == 101][0].get('items', [])
    if len(listed) != 56:
        raise RuntimeError('the scan listed %d drives, not 56' % len(listed))
    return [100 * c1 / (t1 - t0), t1 - t0]


def rom_wait():
    d = install('rom', {'Device0.4': {'TransferKBps': '0', 'RomWriteMs': '10000'}})
    proc = start(d, (UPDATE % (MAIN, 'CDR420.HEX')) + '''wait-window "%s" 10000
expect 108 text "Waiting For ROM Update"
sleep 1000
expect 108 enabled true
dump %s/start.json
sleep 8000
dump %s/end.json
wait-box 30000
click "OK"
wait-gone
''' % (MAIN, d, d))
    share, wakes = between_marks(d, proc)
    def seconds(path):
        d = json.load(open(path))
        for w in d['windows']:
            ids = {c['id']: c['text'] for c in w['children']}
            if 108 in ids:
                return int(ids[102].split()[0])
    if seconds(d + '/end.json') - seconds(d + '/start.json') < 7:
        raise RuntimeError('the elapsed seconds stood still during the ROM wait')
    return [share, wakes]


def idle(display):
    d = install('idle-' + display)
    proc = start(d, None, display)
    time.sleep(3)  # start-up and the bus scan
    if proc.poll() is not None:
        raise RuntimeError('the program ended: ' + open(d + '/err.txt').read()[-600:])
    t0, c0, w0 = sample(proc.pid)
    time.sleep(10)
    t1, c1, w1 = sample(proc.pid)
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    return [100 * (c1 - c0) / (t1 - t0), (w1 - w0) / (t1 - t0)]


def edc():
    program = os.path.join(build, 'bench', 'platform_bench')
    if not os.path.exists(program):
        return None
    out = subprocess.run([program, '--benchmark_filter=^Edc', '--benchmark_repetitions=10',
                          '--benchmark_format=json'],
                         check=True, capture_output=True, text=True).stdout
    best = {}
    for b in json.loads(out)['benchmarks']:
        if b.get('run_type') == 'iteration':
            best[b['run_name']] = min(best.get(b['run_name'], 1e99), b['real_time'])
    return [best['EdcInProgressDialog16MB'] / best['EdcKernel16MB'],
            best['EdcInProgressDialog16MB'], best['EdcKernel16MB'],
            best.get('EdcWithoutDialog16MB', float('nan'))]


def dump_run(display):
    size = (16 << 20) - (64 << 10)
    d = install('dump-' + display, firmware=hex_file(size, 'big-16m.hex'))
    proc = start(d, '''wait-window "%s" 10000
expect 101 enabled true
select 101 1
hold shift ctrl
click "Update"
release
wait-window "Open" 10000
type "C:\\\\FIRMWARE\\\\BIG.HEX"
key Return
wait-window "Save As" 10000
type "C:\\\\IMAGE.BIN"
key Return
dump %s/start.json
wait-box 120000
dump %s/end.json
click "OK"
wait-gone
sleep 500
key Escape
''' % (MAIN, d, d), display)
    wait_file(d + '/start.json', proc)
    _, c0, _ = sample(proc.pid)
    wait_file(d + '/end.json', proc)
    _, c1, _ = sample(proc.pid)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        raise RuntimeError('exit code %d: %s' % (proc.returncode, open(d + '/err.txt').read()[-600:]))
    if box_text(d + '/end.json') != 'Firmware of selected CD-R unit is updated.':
        raise RuntimeError('the dump failed: ' + box_text(d + '/end.json'))
    image = open(d + '/IMAGE.BIN', 'rb').read()
    if len(image) < size or int.from_bytes(image[:4], 'little') != len(image) - 4:
        raise RuntimeError('the dump file is not the image')
    return usage.ru_utime + usage.ru_stime, c1 - c0


# Each run takes the cheapest of three dumps of each kind, made in turns: a few tens of
# milliseconds of processor time, which another process's burst on the host can swell by half.
def dumps():
    made = {'headless': [], 'sdl': []}
    for _ in range(3):
        for display in ('headless', 'sdl'):
            made[display].append(dump_run(display))
    headless = min(whole for whole, _ in made['headless'])
    headless_dump = min(dump for _, dump in made['headless'])
    sdl = min(whole for whole, _ in made['sdl'])
    sdl_dump = min(dump for _, dump in made['sdl'])
    return [sdl_dump / headless_dump, sdl / headless, sdl_dump, headless_dump, sdl, headless]


def failures():
    t0 = time.monotonic()
    # Its scratch folders go under this run's own folder, out of other runs' way.
    result = subprocess.run(['bash', os.path.join(tree, 'tests/e2e/update_failures.sh'), exe],
                            capture_output=True, text=True, env=dict(os.environ, TMPDIR=work))
    if result.returncode != 0:
        raise RuntimeError('the scenario failed: ' + result.stderr[-600:])
    return [time.monotonic() - t0]


measures = [
    ('CPU of one core during a 1 MiB chunked download at 600 KB/s', chunked,
     [('%', 5, '%.1f %%')]),
    ('CPU and wake-ups during a 10 s ROM wait', rom_wait,
     [('%', 1, '%.2f %%'), ('/s', 50, '%.0f/s')]),
    ('CPU and wake-ups idle at the main window, headless', lambda: idle('headless'),
     [('%', 0.1, '%.3f %%'), ('/s', 5, '%.1f/s')]),
    ('CPU and wake-ups idle at the main window, SDL under Xvfb', lambda: idle('sdl'),
     [('%', 0.1, '%.3f %%'), ('/s', 5, '%.1f/s')]),
    ('CPU of one core from the start to the list of 56 drives of 57 ms an INQUIRY', scan,
     [('%', 5, '%.1f %%'), ('s', None, 'start and scan %.2f s')]),
    ('ComputeEdc of 16 MB in a real progress dialog, over the kernel alone', edc,
     [('x', 2, '%.2fx'), ('ms', None, 'dialog %.2f ms'), ('ms', None, 'kernel %.2f ms'),
      ('ms', None, 'no dialog open %.2f ms')]),
    ('CPU of a 16 MB dump in an SDL window under Xvfb, over the same dump headless', dumps,
     [('x', 1.5, 'the dump %.2fx'), ('x', 1.5, 'the whole process with its start %.2fx'),
      ('s', None, 'dump SDL %.3f s'), ('s', None, 'headless %.3f s'),
      ('s', None, 'process SDL %.3f s'), ('s', None, 'headless %.3f s')]),
    ('Wall time of the update-failure scenario', failures, [('s', 20, '%.1f s')]),
]

print('%s on %s, %d runs each (load %s)' % (exe, os.uname().nodename, runs,
                                           open('/proc/loadavg').read().split()[0]), flush=True)
all_met = True
only = os.environ.get('BENCH_ONLY', '')
if not any(only in title for title, _, _ in measures):
    sys.exit('BENCH_ONLY=%s: no figure has that in its title; the titles:\n  %s'
             % (only, '\n  '.join(title for title, _, _ in measures)))
try:
    for title, measure, shapes in measures:
        if os.environ.get('BENCH_ONLY', '') not in title:
            continue
        values = []
        try:
            for _ in range(runs):
                v = measure()
                if v is None:
                    break
                values.append(v)
        except Exception as e:  # a measure that cannot run says why and the others go on
            print('%s: could not be measured: %s' % (title, e), flush=True)
            all_met = False
            continue
        if not values:
            print('%s: n/a (no benchmark program in this build)' % title, flush=True)
            continue
        parts = []
        for i, (unit, goal, fmt) in enumerate(shapes):
            lo, hi = min(v[i] for v in values), max(v[i] for v in values)
            text = fmt % lo if fmt % lo == fmt % hi else (fmt % lo) + ' - ' + (fmt % hi)
            if goal is not None:
                met = hi <= goal
                all_met = all_met and met
                shown = {'x': 'x', '%': ' %', '/s': '/s'}.get(unit, ' ' + unit)
                text += ' (goal <= %g%s, %s)' % (goal, shown, 'met' if met else 'NOT MET')
            parts.append(text)
        print('%s: %s' % (title, '; '.join(parts)), flush=True)
finally:
    shutil.rmtree(work, ignore_errors=True)
sys.exit(0 if all_met else 1)
PY
