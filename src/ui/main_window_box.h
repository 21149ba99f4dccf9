// The message boxes of the main window's pages: without owner, topmost and brought to
// the foreground, with the main window disabled while one is up.
#pragma once

#include "core/prompter.h"

namespace sentrel {

class App;
class Form;

MessageAnswer ShowMainWindowBox(App& app, Form& mainWindow, MessageRequest request);

}  // namespace sentrel
