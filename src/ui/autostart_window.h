// The window "Autostart locations": every autostart entry with the image it starts, its
// signer, company and launch string, sortable by any column, filtered by a text, with the
// entries signed by Microsoft hidden on request. Entries whose image is missing show in red,
// those whose image is unsigned or signed by an untrusted certificate on yellow. It shows
// the engine's listing and changes nothing. The main window's "Autostart" button opens it;
// every showing reads the machine again.
#pragma once

#include "engine/autostart_listing.h"
#include "ui/form.h"

#include <vector>

namespace sentrel {

class App;
class ListView;

class TFormA : public Form {
 public:
  explicit TFormA(App& app);

  // The columns in their order, as the sort choice names them.
  enum Column { kCategory, kName, kImage, kSigner, kCompany, kLaunch, kLocation, kColumnCount };

  void Refresh();
  // Sorts by the column (a second choice of the same column reverses the order).
  void SortBy(int column);
  void Filter();
  const std::vector<AutostartRow>& Rows() const { return rows_; }
  // The rows the list shows, in its order.
  const std::vector<const AutostartRow*>& Shown() const { return shown_; }

 private:
  ListView& List();
  void Fill();

  App& app_;
  std::vector<AutostartRow> rows_;
  std::vector<const AutostartRow*> shown_;
  int sortColumn_ = kCategory;
  bool descending_ = false;
  bool verified_ = false;
};

}  // namespace sentrel
