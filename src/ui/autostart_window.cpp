/*
 * Lists autostart entries in a sortable, filterable list view. Refresh reads rows_ afresh from
 * ListAutostart; Fill rebuilds shown_ as pointers into rows_, then filters, sorts and refills the
 * list and status bar; SortBy and Filter only call Fill. Cell gives each column's text for filter,
 * sort and display alike, and the colour hook reads shown_, so shown_ must be rebuilt whenever
 * rows_ is replaced.
 */
#include "ui/autostart_window.h"

#include "core/text.h"
#include "engine/app.h"
#include "ui/button_designs.h"
#include "ui/controls.h"

#include <algorithm>
#include <array>

namespace sentrel {
namespace {

// Ordered as the Column enum: one index serves as sort-box item, list column and Cell column.
constexpr std::array<const char*, TFormA::kColumnCount> kColumnNames = {"Category", "Name",   "Image",   "Signer",
                                                                        "Company",  "Launch", "Location"};
constexpr std::array<int, TFormA::kColumnCount> kColumnWidths = {100, 140, 260, 150, 130, 260, 260};

// No signature result gives empty text. A trusted signature shows its signer alone; any other
// state shows its name, followed by ": signer" when a signer is known.
std::string SignerText(const AutostartRow& row) {
  if (!row.file.signature) return {};
  const FileSignature& signature = *row.file.signature;
  if (signature.state == SignatureState::kTrusted) return signature.signer;
  std::string text(SignatureStateName(signature.state));
  if (!signature.signer.empty()) text += ": " + signature.signer;
  return text;
}

std::string Cell(const AutostartRow& row, int column) {
  switch (column) {
    case TFormA::kCategory:
      return row.entry.category;
    case TFormA::kName:
      return row.entry.name;
    case TFormA::kImage:
      return row.entry.image;
    case TFormA::kSigner:
      return SignerText(row);
    case TFormA::kCompany:
      return row.file.company;
    case TFormA::kLaunch:
      return row.entry.launch;
    default:
      return row.entry.location;
  }
}

// Only an image that exists and has a signature result can count; a missing image is counted and
// coloured as missing instead.
bool Unsigned(const AutostartRow& row) {
  return row.file.exists && row.file.signature &&
         (row.file.signature->state == SignatureState::kUnsigned ||
          row.file.signature->state == SignatureState::kUntrusted);
}

}  // namespace

TFormA::TFormA(App& app)
    : Form("TFormA", "Autostart locations",
           {.clientWidth = 900, .clientHeight = 480, .position = FormPosition::kScreenCenter}),
      app_(app) {
  Add<Label>("SortLabel", "Sort by:").SetBounds({8, 12, 50, 16});
  auto& sort = Add<ComboBox>("SortBox");
  for (const char* name : kColumnNames) sort.AddItem(name);
  sort.Select(kCategory);
  sort.SetText(kColumnNames[kCategory]);
  sort.SetBounds({60, 8, 120, 21});
  sort.onChange = [this] { SortBy(Get<ComboBox>("SortBox").SelectedIndex()); };
  Add<Label>("FilterLabel", "Filter:").SetBounds({196, 12, 40, 16});
  auto& filter = Add<Edit>("FilterEdit");
  filter.SetBounds({240, 8, 200, 21});
  filter.onChange = [this] { Filter(); };
  auto& hide = Add<CheckBox>("HideMicrosoft", "Hide entries signed by Microsoft");
  hide.SetBounds({456, 10, 230, 18});
  hide.onClick = [this] { Refresh(); };

  auto& list = Add<ListView>("List1", ListViewOptions{.rowSelect = true, .readOnly = true});
  for (int column = 0; column < kColumnCount; ++column) list.AddColumn(kColumnNames[column], kColumnWidths[column]);
  list.SetBounds({0, 36, 900, 400});
  list.onItemColors = [this](int index) -> ItemColors {
    if (index < 0 || index >= static_cast<int>(shown_.size())) return {};
    const AutostartRow& row = *shown_[index];
    // Red text for a missing image wins over the yellow background, because it is tested first.
    if (!row.file.exists) return {.text = kColorRed};
    if (Unsigned(row)) return {.background = kColorYellow};
    return {};
  };

  AddButtons(*this, nullptr,
             {{"btnVerify",
               "Check signers",
               {8, 444, 120, 25},
               [this] {
                 // Set before Refresh, so this listing and every later refresh check signers.
                 verified_ = true;
                 Refresh();
               }},
              {"btnRefresh", "Refresh", {136, 444, 90, 25}, [this] { Refresh(); }},
              {"btnClose", "Close", {802, 444, 90, 25}, [this] { Close(); }}});
  Add<StatusBar>("Bar1");
  // The window's texts are its own, in every language.
  for (const char* name : {"SortLabel", "FilterLabel", "HideMicrosoft", "btnVerify", "btnRefresh", "btnClose"})
    Get<Control>(name).KeepOutOfLanguageFiles();
  onShow = [this] { Refresh(); };
}

ListView& TFormA::List() { return Get<ListView>("List1"); }

void TFormA::Refresh() {
  const bool hideMicrosoft = Get<CheckBox>("HideMicrosoft").Checked();
  app_.PumpMessages();
  rows_ = ListAutostart(app_.GetPlatform(), {.verify = verified_, .hideMicrosoft = hideMicrosoft});
  // Once hiding was asked for, verified_ stays true, so later refreshes check signers and the
  // status shows the unsigned count.
  verified_ = verified_ || hideMicrosoft;
  Fill();
}

void TFormA::SortBy(int column) {
  if (column < 0 || column >= kColumnCount) return;
  // Choosing the current column again flips the order; a new column starts ascending. Example:
  // Name, Name, Image gives Name descending, then Image ascending.
  descending_ = column == sortColumn_ ? !descending_ : false;
  sortColumn_ = column;
  Fill();
}

void TFormA::Filter() { Fill(); }

void TFormA::Fill() {
  const std::string filter = Get<Edit>("FilterEdit").Text();
  // shown_ points into rows_; Refresh replaces rows_ and calls Fill at once, before anything reads
  // shown_ again.
  shown_.clear();
  for (const AutostartRow& row : rows_) {
    bool match = filter.empty();
    // An empty filter keeps every row; otherwise a row stays when any of its column texts contains
    // the filter, ignoring case.
    for (int column = 0; !match && column < kColumnCount; ++column) match = ContainsNoCase(Cell(row, column), filter);
    if (match) shown_.push_back(&row);
  }
  // stable_sort keeps the listing order among rows whose sort cells compare equal.
  std::stable_sort(shown_.begin(), shown_.end(), [this](const AutostartRow* a, const AutostartRow* b) {
    const int order = CompareNoCase(Cell(*a, sortColumn_), Cell(*b, sortColumn_));
    return descending_ ? order > 0 : order < 0;
  });
  ListView& list = List();
  list.Clear();
  size_t missing = 0, unsignedCount = 0;
  for (const AutostartRow* row : shown_) {
    // Column 0 (Category) is the item caption, the rest its sub-items in column order.
    ListItem item{.caption = Cell(*row, 0)};
    for (int column = 1; column < kColumnCount; ++column) item.subItems.push_back(Cell(*row, column));
    list.AddItem(std::move(item));
    if (!row->file.exists) ++missing;
    if (Unsigned(*row)) ++unsignedCount;
  }
  // Example: "12 of 40 entries; 2 with a missing image (red), 3 unsigned or untrusted (yellow)";
  // the counts cover shown rows, the total all rows.
  std::string status = std::to_string(shown_.size()) + " of " + std::to_string(rows_.size()) + " entries; " +
                       std::to_string(missing) + " with a missing image (red)";
  // The unsigned count appears only once signers are being checked.
  if (verified_) status += ", " + std::to_string(unsignedCount) + " unsigned or untrusted (yellow)";
  Get<StatusBar>("Bar1").SetText(status);
}

}  // namespace sentrel
