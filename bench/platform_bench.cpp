// The error detection code over 16 MB as an update computes it (inside the real progress dialog
// over the main dialog, its progress reported every 1 KB through the platform's message queue,
// on a headless desktop and the host's clock, with the instance socket served as the program
// serves it), against the kernel alone over the same bytes; and, for a profile of what a
// report costs, one look at the empty queue and the pieces of a report.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "bench/edc_buffer.h"
#include "frame/dialogs.h"
#include "frame/startup.h"
#include "image/edc_kernels.h"
#include "image/firmware_build.h"
#include "resources/resource_ids.h"
#include "ui/main_dialog.h"
#include "ui/percent_graph.h"
#include "ui/progress.h"
#include "win16/display/headless/headless_backend.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/resource_table.h"
#include "win16/user/dialogs/box_responder.h"
#include "win16/user/painting/desktop.h"
#include "win16/user/remote/remote_windows.h"

namespace {

const std::vector<BYTE>& Buffer() {
  return EdcBenchBuffer();
}

int AnswerOk(const win16::user::MessageBoxInfo&, void*) {
  return IDOK;
}

// The program's windows as an update has them: the main dialog, disabled, under the progress
// dialog at its error detection stage. Made once and kept to the end of the process, as the
// frame is set up once per process.
class UpdateWindows {
 public:
  UpdateWindows() {
    win16::user::OpenDesktopWith(std::make_unique<win16::display::HeadlessBackend>(), 640, 480, 1);
    win16::user::SetMessageBoxResponder(&AnswerOk, nullptr);
    // The first copy's window socket, as the program serves it to a second copy.
    static char folder[] = "/tmp/zelnorak-platform-bench.XXXXXX";
    if (mkdtemp(folder)) {
      win16::user::StartWindowServer("win16-platform-bench", folder);
      std::atexit([] {
        win16::user::StopRemoteWindows();
        rmdir(folder);
      });
    }
    instance_ = win16::CreateModuleInstance(&win16AppResources);
    InitFrame(instance_);
    RegisterPercentGraph();
    main_ = CreateModeless(MAKEINTRESOURCE(IDD_MAIN), HWND(), MAIN_DLGPROC);
    ShowWindow(main_, SW_SHOWNORMAL);
    UpdateWindow(main_);
    ProgressBegin(main_, "KETRA    CDR-420          1.21", "C:\\FIRMWARE\\BIG.HEX");
    ProgressStage(IDC_STAGE_EDC, TRUE);
  }
  bool Ready() const { return ProgressWindow() != HWND(); }

 private:
  HINSTANCE instance_;
  HWND main_;
};

UpdateWindows& Windows() {
  static UpdateWindows windows;
  return windows;
}

// The same call with no progress dialog open: the error detection code's own reports every 1 KB,
// which return at once; what the dialog adds is the difference to the run above.
void EdcWithoutDialog16MB(benchmark::State& state) {
  const auto& b = Buffer();
  if (ProgressWindow()) {
    state.SkipWithError("a progress dialog is open");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeEdc(static_cast<DWORD>(b.size()), b.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
}

void EdcInProgressDialog16MB(benchmark::State& state) {
  const auto& b = Buffer();
  if (!Windows().Ready()) {
    state.SkipWithError("no progress dialog");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ComputeEdc(static_cast<DWORD>(b.size()), b.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
}

// One look at the empty queue, as the progress pump makes it between two kilobytes.
void LookAtEmptyQueue(benchmark::State& state) {
  Windows();
  MSG msg;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE));
  }
}

// The pieces of one progress report, each on its own (for a profile of the dialog's cost): the
// updater's lookup of the bar, the bar's word read and written, the tick count, a report that
// leaves the bar as it is, and a report that moves it (a repaint of the bar, pumped).
void ReportPartGetDlgItem(benchmark::State& state) {
  Windows();
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetDlgItem(ProgressWindow(), IDC_PERCENT_GRAPH));
  }
}

void ReportPartWindowWord(benchmark::State& state) {
  Windows();
  HWND graph = GetDlgItem(ProgressWindow(), IDC_PERCENT_GRAPH);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetWindowWord(graph, 0));
    SetWindowWord(graph, 0, 7);
  }
}

void ReportPartTickCount(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(GetTickCount());
  }
}

void ReportSameValue(benchmark::State& state) {
  Windows();
  ProgressPercent(7);
  for (auto _ : state) {
    ProgressPercent(7);
  }
}

void ReportNewValue(benchmark::State& state) {
  Windows();
  WORD value = 0;
  for (auto _ : state) {
    value = static_cast<WORD>((value + 1) % 100);
    ProgressPercent(value);
  }
}

void EdcKernel16MB(benchmark::State& state) {
  const auto& b = Buffer();
  for (auto _ : state) {
    benchmark::DoNotOptimize(EdcUpdate(0, b.data(), b.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * b.size());
}

}  // namespace

BENCHMARK(EdcWithoutDialog16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(EdcInProgressDialog16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(EdcKernel16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(LookAtEmptyQueue);
BENCHMARK(ReportPartGetDlgItem);
BENCHMARK(ReportPartWindowWord);
BENCHMARK(ReportPartTickCount);
BENCHMARK(ReportSameValue);
BENCHMARK(ReportNewValue);
