// What a test's form windows need to be created: the window classes registered, the
// screen's metrics, and a scripted prompter for the boxes they would show.
#pragma once

#include "core/scripted_prompter.h"
#include "platform/win32/windows_api.h"
#include "ui/win32/form_window.h"

namespace sentrel::win32 {

struct TestWindowContext {
  TestWindowContext() {
    context.instance = ::GetModuleHandleA(nullptr);
    context.metrics = &metrics;
    context.prompter = &prompter;
    FormWindow::RegisterClasses(context.instance);
  }
  // The context points into the object.
  TestWindowContext(const TestWindowContext&) = delete;
  TestWindowContext& operator=(const TestWindowContext&) = delete;

  ScreenMetrics metrics;
  ScriptedPrompter prompter;
  WindowContext context;
};

}  // namespace sentrel::win32
