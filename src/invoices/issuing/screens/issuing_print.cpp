// The issuing form's print buttons (page 1) and its texts page "3 -
// Parametry": what the form does around the print choices of
// invoices/issuing/printing.h and the print dialog.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "codelists/row_store.h"
#include "invoices/issuing/edi_export.h"
#include "invoices/issuing/printing.h"
#include "invoices/issuing/recapitulation.h"
#include "invoices/issuing/screens/edi_dialog.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "invoices/issuing/screens/snippet_screens.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::invoices::ui {

using obr::journal::ui::EntryField;

namespace {

// The length is passed on because a string_view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Indexed by option number minus one, so the order must match the language buttons of the texts
// page: option 2 is index 1, "E".
const char* const kLanguages[] = {"C", "E", "D"};

// The way back from the shared language to an option number. Blanks around the letter are ignored,
// and a blank or unknown language counts as Czech, so the result stays within 1 to 3.
int languageOption(const SharedValues& v) {
  const std::string lang(text::trim(v.text("QJAZYK")));
  return lang == "E" ? 2 : lang == "D" ? 3 : 1;
}

// A field of the current print-defaults row; blank while `faparam` has none.
obr::ui::Binding presetBinding(Session& s, const char* name) {
  obr::ui::Binding b;
  // The table is looked up on each read rather than kept, so the field follows whatever row
  // `faparam` stands on, and a table that is not open reads as blank.
  b.read = [&s, name] {
    db::Table* t = s.data().find("faparam");
    if (!t || t->eof() || t->bof()) return Value(std::string());
    return t->get(name);
  };
  // Without a current row the typed value is dropped; there is nowhere to keep it.
  b.write = [&s, name](const Value& v) {
    db::Table* t = s.data().find("faparam");
    if (t && !t->eof() && !t->bof()) t->set(name, v);
  };
  return b;
}

// One line of at most 100 characters, as the header keeps a head or foot text.
std::string oneLine(std::string text) {
  // Each break character becomes one blank, so a Windows line end leaves two: "a\r\nb" turns into
  // "a  b".
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text::left(text::trimRight(text), 100);
}

// The dialog is local and gone when this returns, so callers can do their follow-up work right
// after the call.
void openPrintDialog(Session& s, obr::ui::ScreenHost& host) {
  obr::ui::tiskset dialog(s, host);
  host.open(dialog);
}

}  // namespace

// ---- page 1: the prints ------------------------------------------------------------

void u18vystfa::showPrintChoices() {
  // Copies the shared print choices into the option groups, never the other way. Callers run it
  // after a print because the dialog and the print steps may have left other values there.
  SharedValues& v = session().values();
  jazyk_->setValue(languageOption(v));
  const Value& kind = v.get("Qtityfa");
  // Only the number 2 selects the second title; an undefined, textual or other value falls back to
  // the first.
  titul_->setValue(kind.isNumber() && kind.number() == Decimal(2) ? 2 : 1);
}

// Preparation, dialog and finish form one sequence: what `prepareInvoicePrint` returns is handed
// to `finishInvoicePrint` once the dialog has closed. Only then are the item lines rewound, the
// header selected again and the page redrawn.
void u18vystfa::printInvoice() {
  Session& s = session();
  const InvoicePrint p = prepareInvoicePrint(s);
  openPrintDialog(s, host());
  finishInvoicePrint(s, p);
  lines().goTop();
  s.data().select("faktury");
  showPrintChoices();
  refreshForm();
}

// Runs the export dialog between the preparation of the invoice and a reset of the print choices.
// The reset happens however the dialog ended.
void u18vystfa::ediExport() {
  Session& s = session();
  SharedValues& v = s.values();
  fazaokza(s, lines());
  // The file is the invoice's attachment; a failed store has said why and stays pending.
  storeAttachmentCount(s, 1);
  {
    // A folder set in `ediFolder_` wins; otherwise it is derived from the firm's folder. The inner
    // block destroys the dialog before the shared values are reset.
    xmldrulo dialog(s, host(), ediFolder_.empty() ? ediFolder(s.firmFolder()) : ediFolder_);
    host().open(dialog);
  }
  // Back to Czech and title 1, so the next print does not inherit the export's choices.
  // `showPrintChoices` below then shows option 1 in both groups.
  v.set("QJAZYK", std::string("C"));
  v.set("Qtityfa", 1);
  lines().goTop();
  s.data().select("faktury");
  showPrintChoices();
  refreshForm();
}

// The dialog opens only when the preparation succeeds, but selection, redraw and focus are
// restored in both cases.
void u18vystfa::printAttachment() {
  Session& s = session();
  if (prepareAttachmentPrint(s)) openPrintDialog(s, host());
  s.data().select("faktury");
  refreshForm();
  datspl_->setFocus();
}

void u18vystfa::printAdvance() {
  Session& s = session();
  const AdvancePrint p = prepareAdvancePrint(s, new_);
  openPrintDialog(s, host());
  // Closed only after the dialog has returned, so the print can still read it, and only if it is
  // open at all.
  if (s.data().isOpen("FAVYB")) s.data().close("FAVYB");
  s.data().select("faktury");
  refreshForm();
  datspl_->setFocus();
}

// ---- page 3: the print defaults and the document's texts ----------------------------

EntryField* u18vystfa::presetField(const char* faparamField) const {
  // Finds an input by its `faparam` column name, such as "pmmj", and not by its widget name. An
  // unknown column, or a call before the page is built, gives null.
  auto it = presets_.find(faparamField);
  return it == presets_.end() ? nullptr : it->second;
}

// Builds the page top down on one grid. The three lambdas share `row`: `field` makes a bound
// input, while `put` and `box` place a line and move `row` on, so the order of the calls is the
// order on screen.
void u18vystfa::buildTextsPage(QWidget* p3) {
  Session& s = session();
  SharedValues& v = s.values();
  auto* l3 = new QVBoxLayout(p3);
  auto* heading = new obr::ui::text(p3, QStringLiteral("lblPrednastaveni"), QStringLiteral("Přednastavení údajů pro tisk:"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  l3->addWidget(heading);
  auto* g = new QGridLayout;
  l3->addLayout(g);
  int row = 0;
  auto field = [&](const char* name, const char* faparamField, int width) {
    auto* f = new EntryField(p3, QString::fromLatin1(name));
    f->bind(presetBinding(s, faparamField));
    if (width > 0) f->setMaxLength(width);
    // Registered under the column name, which is how `presetField` and the focus calls below find
    // the input.
    presets_[faparamField] = f;
    return f;
  };
  // The caption goes to column 0 and the inputs to columns 1 and 2; the second input is optional.
  auto put = [&](const char* name, const QString& caption, QWidget* first, QWidget* second = nullptr) {
    g->addWidget(new obr::ui::text(p3, QString::fromLatin1(name), caption), row, 0);
    g->addWidget(first, row, 1);
    if (second) g->addWidget(second, row, 2);
    ++row;
  };
  EntryField* kons = field("txtPmksmbl", "pmksmbl", 4);
  kons->setInputMask(QStringLiteral("XXXX"));
  put("lblPmksmbl", QStringLiteral("Konstantní symbol"), kons);
  put("lblPmzpdopr", QStringLiteral("Způsob dopravy"), field("txtPmzpdopr1", "pmzp_dopr1", 30),
      field("txtPmzpdopr2", "pmzp_dopr2", 30));
  put("lblPmzakazka", QStringLiteral("Zakázka"), field("txtPmzakazka", "pmzakazka", 20));
  put("lblPmpodminky", QStringLiteral("Dodací podmínky"), field("txtPmpodminky", "pmpodminky", 30));
  put("lblPmforma", QStringLiteral("Forma úhrady"), field("txtPmforma", "pmforma", 12));
  put("lblPmobjedn", QStringLiteral("Objednávka"), field("txtPmobjedn1", "pmobjedn1", 20),
      field("txtPmobjedn2", "pmobjedn2", 20));
  put("lblPmmj", QStringLiteral("Měrná jednotka"), field("txtPmmj", "pmmj", 3));
  put("lblPmmena", QStringLiteral("Měna "), field("txtPmmena", "pmmena", 5));
  put("lblPmnadp", QStringLiteral("Nadpis - hlavička"), field("txtPmnadp", "pmnadp", 40));

  auto box = [&](const char* name, const QString& caption, const QString& hint, obr::ui::Binding b) {
    auto* t = new TextBox(p3, QString::fromLatin1(name));
    t->bind(std::move(b));
    t->setMaximumHeight(60);
    auto* label = new QVBoxLayout;
    // `name + 3` skips the "edt" prefix, so "edtZahl1" yields the labels "lblZahl1" and
    // "lblHintZahl1".
    label->addWidget(new obr::ui::text(p3, QStringLiteral("lbl") + QString::fromLatin1(name + 3), caption));
    label->addWidget(new obr::ui::text(p3, QStringLiteral("lblHint") + QString::fromLatin1(name + 3), hint));
    g->addLayout(label, row, 0);
    // Spans both input columns, so a text box is as wide as a pair of fields.
    g->addWidget(t, row, 1, 1, 2);
    ++row;
    return t;
  };
  // The earlier edition edits the language's defaults themselves; the others a working copy.
  auto* zahl1 = box("edtZahl1", QStringLiteral("Záhlaví"), QStringLiteral("(nad položkami faktury - 1 řádek) "),
                    earlier() ? presetBinding(s, "pmzahl1") : obr::ui::bindValue(v, "QFapZahl1"));
  auto* pat1 = box("edtPat1", QStringLiteral("Patička"), QStringLiteral("(nad sumářem DPH - 1 řádek)"),
                   earlier() ? presetBinding(s, "pmpat1") : obr::ui::bindValue(v, "QFapPat1"));
  // Unlike the two texts above, this one is bound to the `faparam` row in both editions; there is
  // no working copy and the header does not take it here.
  zapat1_ = box("edtZapat1", QStringLiteral("Zápatí"), QStringLiteral("(pod razítkem - až 6 řádků)"),
                presetBinding(s, "pmzapat1"));
  zahl1_ = zahl1;
  pat1_ = pat1;

  textsJazyk_ = new obr::ui::oboptions(p3, QStringLiteral("optJazyk3"),
                                       {QStringLiteral("Česky"), QStringLiteral("Anglicky"), QStringLiteral("Německy")});
  l3->addWidget(textsJazyk_);
  auto* buttons = new QHBoxLayout;
  auto* store = new obr::ui::button(p3, QStringLiteral("cmdZapsat"),
                                    earlier() ? QStringLiteral("Zapsat") : QStringLiteral("Zapsat pro opakované použití"));
  if (!earlier())
    store->setToolTip(QStringLiteral("Upravené údaje zapíše jako parametr pro opakované použití. Pro použití jen v "
                                     "aktuální faktuře toto t. nepoužívejte !"));
  auto* texts = new obr::ui::button(p3, QStringLiteral("cmdTvorbaTextu"), QStringLiteral("Tvorba textů"));
  buttons->addWidget(store);
  buttons->addWidget(texts);
  buttons->addStretch();
  l3->addLayout(buttons);

  // Leaving a box is the moment its text moves on to the invoice header.
  connect(zahl1, &TextBox::left, this, &u18vystfa::headTextLeft);
  connect(pat1, &TextBox::left, this, &u18vystfa::footTextLeft);
  connect(textsJazyk_, &obr::ui::oboptions::chosen, this, &u18vystfa::textsLanguageChosen);
  connect(store, &QPushButton::clicked, this, &u18vystfa::storePresets);
  connect(texts, &QPushButton::clicked, this, &u18vystfa::snippets);
}

// Puts `faparam` on the row of the given language, which every preset field on the page then
// shows. A language other than the three known ones falls back to the first row, and a missing
// table leaves everything as it is.
void u18vystfa::positionTextsRow(const std::string& language) {
  db::Table* faparam = session().data().find("faparam");
  if (!faparam) return;
  if (language != "C" && language != "E" && language != "D") {
    faparam->goTop();
    return;
  }
  const int f = faparam->field("jazyk");
  // The stored code is trimmed before comparing, so a padded "E " still matches "E".
  if (faparam->locate([&](const db::Row& r) { return text::trim(r.text(f)) == language; })) return;
  // A language without defaults gets a row of its own, kept only when the defaults are stored.
  faparam->appendBlank();
  // Without its language the new row would not be found by the next search, and another blank one
  // would be appended.
  faparam->set("jazyk", language);
}

// Fills the working copies of the head and foot text. A new invoice starts from the defaults of
// the current language row, so `positionTextsRow` must run first. An existing invoice shows the
// texts of its own header, and a change of language does not replace them.
void u18vystfa::loadWorkingTexts() {
  if (earlier()) return;  // the boxes show the row itself
  SharedValues& v = session().values();
  db::Table* faparam = session().data().find("faparam");
  if (new_) {
    // With no current row there are no defaults, and the working copies start empty.
    const bool row = faparam && !faparam->eof() && !faparam->bof();
    v.set("QFapZahl1", row ? faparam->memo("pmzahl1") : std::string());
    v.set("QFapPat1", row ? faparam->memo("pmpat1") : std::string());
  } else {
    v.set("QFapZahl1", std::string(text::trimRight(header().text("zahl1"))));
    v.set("QFapPat1", std::string(text::trimRight(header().text("pat1"))));
  }
}

// The order matters: the language row is found first, the working texts are loaded from it, and
// only then are the controls refreshed.
void u18vystfa::enterTextsPage() {
  SharedValues& v = session().values();
  positionTextsRow(std::string(text::trim(v.text("QJAZYK"))));
  loadWorkingTexts();
  textsJazyk_->setValue(languageOption(v));
  refreshForm();
  // Needs `buildTextsPage` to have run, since that is what fills `presets_`.
  if (!earlier()) presets_["pmzp_dopr1"]->setFocus();
}

void u18vystfa::textsLanguageChosen(int option) {
  // Guards the array index below; option 3 reads index 2, "D".
  if (option < 1 || option > 3) return;
  SharedValues& v = session().values();
  // The shared language changes as well, so the choice made here also applies to page 1 and the
  // print.
  v.set("QJAZYK", std::string(kLanguages[option - 1]));
  positionTextsRow(kLanguages[option - 1]);
  loadWorkingTexts();
  refreshForm();
  presets_["pmzp_dopr1"]->setFocus();
}

namespace {

// The header's text takes the working copy; a text left as it was changes nothing.
void takeText(db::Table& faktury, const char* field, const std::string& working) {
  // Without a header row there is nothing to write to.
  if (faktury.eof()) return;
  const std::string text = oneLine(working);
  // Trailing blanks are ignored on both sides, so the padding of the header field alone does not
  // mark the invoice as changed.
  if (text::trimRight(faktury.text(field)) != text::trimRight(text)) faktury.set(field, text);
}

}  // namespace

// In the earlier edition the box edits the defaults row itself, so the header is left alone here.
void u18vystfa::headTextLeft() {
  if (!earlier()) takeText(header(), "zahl1", session().values().text("QFapZahl1"));
}

void u18vystfa::footTextLeft() {
  if (!earlier()) takeText(header(), "pat1", session().values().text("QFapPat1"));
}

// Writes the page's values into `faparam` for later invoices. Input still in progress is committed
// first, because the working copies are read right after it.
void u18vystfa::storePresets() {
  Session& s = session();
  db::Table* faparam = s.data().find("faparam");
  if (!faparam || faparam->eof() || faparam->bof()) return;
  // What is being typed counts.
  if (QWidget* w = focusWidget()) {
    // Losing the focus makes the box hand over its text. For head and foot it also emits `left`,
    // so the header takes the text too.
    if (auto* box = qobject_cast<obr::ui::editace*>(w)) box->clearFocus();
    // A single-line field is told that editing has finished and keeps the focus.
    if (auto* f = qobject_cast<obr::ui::get*>(w)) emit f->editingFinished();
  }
  if (!earlier()) {
    // The working copy is stored as typed; the cut to one line of 100 characters applies to the
    // header only.
    faparam->set("pmzahl1", s.values().text("QFapZahl1"));
    faparam->set("pmpat1", s.values().text("QFapPat1"));
  }
  codelists::storeCurrentRow(s, *faparam);
  refreshForm();
}

void u18vystfa::snippets() {
  Session& s = session();
  // The snippet list selects `zkmem` and does not put the selection back itself.
  open_u2fmem(s, host());
  // The page goes on with the header selected, as the form keeps it.
  s.data().select("faktury");
  refreshForm();
}

}  // namespace obr::invoices::ui
