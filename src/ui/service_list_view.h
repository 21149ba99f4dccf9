// The service list as both windows show it (the main window's services page and the
// Runtime & Process Manager's service tab): filling it, copying it from one window to
// the other, starting or stopping a row's service, and stopping a service by its path.
#pragma once

#include "ui/list_view.h"

#include <string>
#include <string_view>

namespace sentrel {

class App;
class Control;
class Form;

// Adds one row per Win32 service; false, with nothing added, when the list of services
// cannot be read.
bool FillServiceList(App& app, ListView& list);
// Adds every row of from to to, images and all.
void CopyServiceRows(const ListView& from, ListView& to);
// The one row a list shows when the services cannot be listed.
void AddServiceListFailureRow(ListView& list, std::string text);

struct ServiceStateTexts {
  std::string running;
  std::string stopped;
};

// Starts (or stops) the service of the row and waits for it: the state text is blanked
// meanwhile, the list disabled and the hourglass shown over cursorOwner (the window when
// nothing). On success the state becomes texts.running (or texts.stopped), otherwise it
// goes back to what it was. A row without a key name is left alone. True on success.
bool ChangeServiceRowState(App& app, Form& form, Control* cursorOwner, ListView& list, int row, bool start,
                           const ServiceStateTexts& texts);

// Stops, by its key name, the service whose program (its command without quotes and arguments) is the
// file at path, and marks its row "Stopped". A file that no service runs, or that several run (a
// service host), stops nothing; so does a bare name. True when a service was stopped.
bool StopServiceOfImage(App& app, ListView& list, std::string_view path);

}  // namespace sentrel
