/*
 * Connects the current edition's line form to the earlier opening and saving steps. Both entry
 * points go through openForm, which prepares the line first and builds the form only if that
 * worked; the variant then stays with the form and decides how it stores the line.
 */
#include "earlier/bank/screens/czk_line_forms.h"

#include <QDialog>

#include "runtime/dialogs.h"

namespace obr::earlier::bank::ui {

EarlierLineForm::EarlierLineForm(Session& session, obr::ui::ScreenHost& host, OpenedLine line, Variant variant,
                                 QWidget* parent)
    : u17vuzap2(session, host, std::move(line), variant == Variant::Plain ? "u2vuzap2" : "u2vuzap6", parent),
      variant_(variant) {}

obr::bank::SaveOutcome EarlierLineForm::storeLine() { return saveEarlierLine(session(), line_, variant_); }

// A field name other than "qmd" counts as the credit side. The KeptLine variant takes no code
// here, just as openEarlierLine fills the group codes only for Plain.
void EarlierLineForm::accountAccepted(const char* value, const std::string& account) {
  if (variant_ == Variant::Plain) takeDevelopmentCode(session(), account, std::string_view(value) == "qmd");
}

namespace {

int openForm(Session& s, obr::ui::ScreenHost& host, Purpose purpose, Variant variant) {
  std::optional<OpenedLine> line = openEarlierLine(s, purpose, variant);
  if (!line) {
    zprava(s, obr::bank::kNoInvoice);
    return QDialog::Rejected;
  }
  EarlierLineForm form(s, host, std::move(*line), variant);
  return host.open(form);
}

}  // namespace

int open_u2vuzap2(Session& s, obr::ui::ScreenHost& host, Purpose purpose) {
  return openForm(s, host, purpose, Variant::Plain);
}

int open_u2vuzap6(Session& s, obr::ui::ScreenHost& host, Purpose purpose) {
  return openForm(s, host, purpose, Variant::KeptLine);
}

}  // namespace obr::earlier::bank::ui
