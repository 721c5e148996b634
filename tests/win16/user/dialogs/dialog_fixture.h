// A headless desktop for the dialog and control tests, with input by control and a script of
// actions that runs while a modal loop waits.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "win16/display/headless/headless_backend.h"
#include "win16/gdi/png_io.h"
#include "win16/kernel.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/clock.h"
#include "win16/testing/test_desktop.h"
#include "win16/user.h"
#include "win16/user/input/idle.h"
#include "win16/user/private/dialog_internal.h"

extern const win16::ResourceTable dialogTestResources;

namespace win16::testing {

class DialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    desktop_ = std::make_unique<TestDesktop>();
    backend_ = &desktop_->Backend();
    // Boxes run their own loops unless a test queues an answer.
    desktop_->AnswerBoxesWith(-1);
    instance_ = CreateModuleInstance(&dialogTestResources);
    user::EnsureDialogClasses();
    SetUserIdleHook(&DialogFixture::Idle, this);
  }
  void TearDown() override {
    SetUserIdleHook(nullptr, nullptr);
    desktop_.reset();
    DestroyModuleInstance(instance_);
  }

  // Handles every waiting message the way the program's loop does for one modeless dialog.
  void Pump(HWND dialog = HWND()) {
    MSG msg;
    for (int guard = 0; guard < 10000 && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE | PM_NOYIELD);
         ++guard) {
      if (dialog && IsWindow(dialog) && IsDialogMessage(dialog, &msg))
        continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  void PushKey(int vk, bool shift = false, bool alt = false) {
    automation::Modifiers mods{.shift = shift, .alt = alt};
    automation::InjectKey(static_cast<UINT>(vk), true, mods);
    automation::InjectKey(static_cast<UINT>(vk), false, mods);
  }
  void Key(HWND dialog, int vk, bool shift = false, bool alt = false) {
    PushKey(vk, shift, alt);
    Pump(dialog);
  }

  POINT CentreOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return POINT{static_cast<int16_t>((r.left + r.right) / 2),
                 static_cast<int16_t>((r.top + r.bottom) / 2)};
  }
  void PushClick(POINT p) {
    automation::InjectMouseMove(p.x, p.y);
    automation::InjectMouseButton(p.x, p.y, true);
    automation::InjectMouseButton(p.x, p.y, false);
  }
  void Click(HWND dialog, POINT p) {
    PushClick(p);
    Pump(dialog);
  }

  // Actions run one per idle moment of a modal loop; when none is left the modal window is ended
  // with -2 so that a test that forgot an answer fails instead of hanging.
  void Then(std::function<void()> action) { script_.push_back(std::move(action)); }

  std::string TextOf(HWND hwnd) {
    char text[256];
    GetWindowText(hwnd, text, sizeof text);
    return text;
  }

  void Shot(const std::string& name) { SaveScreenshot(name + ".png"); }

  uint32_t PixelAt(int x, int y) { return DesktopPixel(x, y); }

  std::unique_ptr<TestDesktop> desktop_;
  display::HeadlessBackend* backend_ = nullptr;
  HINSTANCE instance_;
  std::deque<std::function<void()>> script_;
  int idleGuard_ = 0;

 private:
  static bool Idle(void* context) {
    auto* self = static_cast<DialogFixture*>(context);
    if (self->backend_->PendingEvents())
      return true;
    if (!self->script_.empty()) {
      auto action = std::move(self->script_.front());
      self->script_.pop_front();
      action();
      self->idleGuard_ = 0;
      return true;
    }
    // Nothing left to do while a modal window still waits: end it.
    if (++self->idleGuard_ > 100) {
      ADD_FAILURE() << "a modal loop outlived its script";
      if (HWND active = GetActiveWindow())
        EndDialog(active, -2);
      return true;
    }
    return false;
  }
};

}  // namespace win16::testing
