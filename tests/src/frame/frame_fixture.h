// Shared pieces of the frame tests: hand-made resource tables and a recorder of message boxes.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "frame/frame_values.h"
#include "win16/testing/platform_hooks.h"
#include "win16/testing/test_desktop.h"

namespace frame_test {

// A headless desktop with a virtual clock, reset after each test.
using Desktop = win16::testing::TestDesktop;

// A resource table built in the test, for cases the program's own resources do not show.
class ResourceTableBuilder {
 public:
  ResourceTableBuilder& String(WORD id, const std::string& text) {
    std::vector<BYTE> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return Data(6, id, bytes);
  }
  ResourceTableBuilder& Data(WORD type, WORD id, const std::vector<BYTE>& bytes) {
    const std::vector<BYTE>& kept = storage_.emplace_back(bytes);
    entries_.push_back({nullptr, type, nullptr, id, kept.data(), static_cast<DWORD>(kept.size())});
    table_ = {entries_.data(), entries_.size()};
    return *this;
  }
  const win16::ResourceTable* Table() {
    table_ = {entries_.data(), entries_.size()};
    return &table_;
  }

 private:
  std::deque<std::vector<BYTE>> storage_;
  std::vector<win16::ResourceEntry> entries_;
  win16::ResourceTable table_{nullptr, 0};
};

// Records every message box and answers it with `answer` (0: its default button). Made after
// the desktop, it takes the place of the desktop's own answering.
class BoxRecorder {
 public:
  BoxRecorder() { win16::user::SetMessageBoxResponder(&Respond, this); }
  ~BoxRecorder() { win16::user::SetMessageBoxResponder(nullptr, nullptr); }
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;

  std::vector<win16::user::MessageBoxInfo> boxes;
  int answer = 0;
  // Called while a box shows, before it is answered (for looking at the desktop then).
  void (*whileShown)(void* context) = nullptr;
  void* whileShownContext = nullptr;

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& b : boxes) {
      out.push_back(b.text);
    }
    return out;
  }

 private:
  static int Respond(const win16::user::MessageBoxInfo& info, void* context) {
    auto* self = static_cast<BoxRecorder*>(context);
    self->boxes.push_back(info);
    if (self->whileShown != nullptr) {
      self->whileShown(self->whileShownContext);
    }
    return self->answer != 0 ? self->answer : info.defaultButton;
  }
};

// Makes `table` the program's instance for the test's lifetime.
class AppInstance {
 public:
  explicit AppInstance(const win16::ResourceTable* table, const std::string& exeHostPath = {})
      : instance_(win16::CreateModuleInstance(table, exeHostPath)) {
    SetAppInstance(instance_);
  }
  ~AppInstance() {
    SetAppInstance(HINSTANCE());
    win16::DestroyModuleInstance(instance_);
  }
  AppInstance(const AppInstance&) = delete;
  AppInstance& operator=(const AppInstance&) = delete;
  HINSTANCE get() const { return instance_; }

 private:
  HINSTANCE instance_;
};

}  // namespace frame_test
