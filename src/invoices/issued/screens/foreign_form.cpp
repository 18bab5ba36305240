/*
 * Builds and runs the entry form for an issued document in a foreign currency. Its controls are
 * bound to the odfa row and to the session's shared values; the document's rules sit in the
 * ForeignRecording object, which also knows whether a document is being added or corrected. When a
 * field is left, its handler passes the value or the result of a date check to that object and
 * then redraws the form from the bound data. The constructor builds the controls, init() must
 * follow before the user types, and save(), cancel() or back() ends the work.
 */
#include "invoices/issued/screens/foreign_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/screens/document_views.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {

using obr::invoices::ForeignRecording;
using obr::invoices::ForeignSave;
using obr::invoices::kForeignCaption;

using obr::journal::ui::EntryField;
using obr::journal::ui::EntryList;
using obr::ui::bindField;
using obr::ui::bindValue;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

constexpr int kCustomerZitar = 199;
constexpr int kCustomerDravoten = 316;

// The VAT kinds of third-country issued documents, as the list shows them.
db::Table& exportKinds(Session& s) {
  // The query below is opened under this same name each time a form is built, so the one left from
  // an earlier form has to be closed first.
  if (s.data().isOpen("dphzv")) s.data().close("dphzv");
  db::Table& kinds = s.data().get("dphroz2");
  // The column index is looked up once here and captured by value, so the filter needs no name
  // search per row and holds no reference to this function's locals.
  const int zv = kinds.field("zv");
  return s.data().query("dphzv", kinds, [zv](const db::Row& r) { return r.logical(zv); },
                        {"dphroz1", "dpopis", "radek"});
}

}  // namespace

// The recording object is made in the initializer list because the heading below already asks it
// whether this is an addition. The value of QPRIDEJ at this moment decides that, so the caller has
// to set it before opening the form.
a17favz::a17favz(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links, QWidget* parent)
    : JournalPartForm(session, host, QStringLiteral("A17FAVZ"), std::move(links), parent),
      recording_(std::make_unique<ForeignRecording>(session, session.values().logical("QPRIDEJ"))) {
  SharedValues& v = session.values();
  db::Table& odfa = book();
  auto* layout = new QVBoxLayout(this);
  heading_ = new obr::ui::text(this, QStringLiteral("lblNadpis"),
                               recording_->adding() ? QStringLiteral("Zápis dokladu") : QStringLiteral("Oprava dokladu"));
  layout->addWidget(heading_);

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Puts a caption and its control side by side: column 0 takes grid columns 0 and 1, column 1
  // takes 2 and 3. The row advances only after a control in column 1, so calls must come in left,
  // right pairs: porci goes to row 0 on the left, vars to row 0 on the right, predmet to row 1.
  // The label is kept by field name so that layOut() can hide it together with its field.
  auto put = [&](const char* field, const QString& caption, QWidget* control, int column = 0) {
    auto* label = new obr::ui::text(this, QStringLiteral("lbl") + QString::fromLatin1(field), caption);
    grid->addWidget(label, row, column * 2);
    grid->addWidget(control, row, column * 2 + 1);
    labels_[field] = label;
    if (column == 1) ++row;
  };
  // One bound field of the form. The decimals value is -1 for the text and date fields and a
  // number of places for the numeric ones, as 5 for the rate and 2 for amounts.
  struct F {
    const char* field;
    const char* caption;
    int column;
    int decimals;
  };
  // The order matters: the entries alternate between column 0 and column 1, and the fourteen of
  // them fill seven rows. A new entry put in alone would shift the pairs after it.
  const F bookFields[] = {
      {"porci", "Pořadové číslo", 0, 0},   {"vars", "Variabilní symbol", 1, -1},
      {"predmet", "Předmět", 0, -1},       {"datvy", "Datum vystavení", 1, -1},
      {"datum", "Datum  DPH", 0, -1},      {"datspl", "Datum splatnosti", 1, -1},
      {"kurz", "Kurz měny", 0, 5},         {"datzapl", "Datum zaplacení", 1, -1},
      {"mencastka", "Částka v měně", 0, 2}, {"castka", "Celkem Kč", 1, 2},
      {"jizuhr", "Již uhrazeno", 0, 2},    {"menjizuhr", "v měně", 1, 2},
      {"evcastjcd", "Částka z VDD/JSD", 0, 2}, {"datjcd", "Datum VDD/JSD", 1, -1},
  };
  for (const F& f : bookFields) {
    obr::ui::Binding b = bindField(odfa, f.field);
    b.decimals = f.decimals;
    put(f.field, QString::fromUtf8(f.caption), addField(this, f.field, b), f.column);
  }
  fields_["evcastjcd"]->setToolTip(QStringLiteral(
      "částka stanovená celní správou na VDD (Vývozní doprovodný doklad) nebo JSD (Jednotný správní doklad) "));
  auto* block = new obr::ui::saybily(this, QStringLiteral("txtBlok"));
  block->bind(bindValue(v, "Qblok"));
  put("blok", QStringLiteral("Blok"), block, 0);
  currency_ = new obr::ui::obcombo(session.data().get("kurz"), this, QStringLiteral("cboMena"));
  currency_->addColumn("mena");
  currency_->addColumn("kurz");
  currency_->bind(bindField(odfa, "mena"));
  put("mena", QStringLiteral("Označení měny"), currency_, 1);
  // The query is built before the combo that shows it; layOut() later moves its current row to the
  // document's kind.
  vatKind_ = new obr::ui::obcombo(exportKinds(session), this, QStringLiteral("cboDphroz"));
  vatKind_->addColumn("dphroz1");
  vatKind_->addColumn("dpopis");
  vatKind_->addColumn("radek");
  vatKind_->bind(bindField(odfa, "dphrozli"));
  put("dphrozli", QStringLiteral("Druh DPH:"), vatKind_, 0);
  centre_ = new EntryList(session.data().get("stredi"), this, QStringLiteral("cboStredisko"));
  centre_->addColumn("stredisko");
  centre_->addColumn("nazev");
  centre_->bind(bindField(odfa, "stredisko"));
  put("stredisko", QStringLiteral("Středisko"), centre_, 1);
  // The note is offered to one customer number only. It stands alone in the left column, so the
  // row is advanced by hand.
  if (data::customerNumber(session) == kCustomerZitar) {
    put("poznamka", QStringLiteral("Poznámka"), addField(this, "poznamka", bindField(odfa, "poznamka")), 0);
    ++row;
  }

  // ---- the journal part (adding) ----
  journalPart_ = new QGroupBox(this);
  journalPart_->setObjectName(QStringLiteral("grpDenik"));
  auto* jg = new QGridLayout(journalPart_);
  // Captions go to row 0 and the controls to row 1 under the same column index, so this order has
  // to match the order of the controls added below.
  const QString captions[] = {QStringLiteral("Datum"), QStringLiteral("Doklad"), QStringLiteral("Číslo"),
                              QStringLiteral("Účel"),  QStringLiteral("Částka"), QStringLiteral("MD"),
                              QStringLiteral("DAL")};
  for (int i = 0; i < 7; ++i)
    jg->addWidget(new obr::ui::text(journalPart_, QStringLiteral("lblDenik%1").arg(i), captions[i]), 0, i);
  jg->addWidget(addField(journalPart_, "zdatum", bindValue(v, "zdatum")), 1, 0);
  kind_ = new EntryList(session.data().get("doklady"), journalPart_, QStringLiteral("cboDoklad"));
  kind_->addColumn("druh");
  kind_->addColumn("nazev");
  kind_->bind(bindValue(v, "Qdruhdokl"));
  jg->addWidget(kind_, 1, 1);
  jg->addWidget(addField(journalPart_, "Qcisdokl", bindValue(v, "Qcisdokl")), 1, 2);
  jg->addWidget(addField(journalPart_, "Qucel", bindValue(v, "Qucel")), 1, 3);
  obr::ui::Binding amount = bindValue(v, "Qcelkemz");
  amount.decimals = 2;
  jg->addWidget(addField(journalPart_, "Qcelkemz", amount), 1, 4);
  jg->addWidget(addField(journalPart_, "Qmd", bindValue(v, "Qmd")), 1, 5);
  jg->addWidget(addField(journalPart_, "Qdal", bindValue(v, "Qdal")), 1, 6);
  option_ = new obr::ui::oboptions(journalPart_, QStringLiteral("optZapis"),
                                   {QStringLiteral("zápis i do deníku"), QStringLiteral("zápis jen do faktur")});
  option_->bind(bindValue(v, "Qnenulo"));
  jg->addWidget(option_, 2, 0, 1, 3);
  auto* jobLabel = new obr::ui::text(journalPart_, QStringLiteral("lblZakazka"), QStringLiteral("Zakázka:"));
  auto* job = addField(journalPart_, "Qzakazka", bindValue(v, "Qzakazka"));
  job->setMaxLength(15);
  jg->addWidget(jobLabel, 2, 3);
  jg->addWidget(job, 2, 4, 1, 2);
  // The job field is built and bound in any case and only hidden when jobs are not in use, so the
  // code that looks up fields by name need not care.
  const bool jobs = v.logical("QZAKAZKY");
  jobLabel->setVisible(jobs);
  job->setVisible(jobs);
  layout->addWidget(journalPart_);

  // ---- buttons ----
  auto* buttons = new QHBoxLayout;
  auto* partnerButton = new obr::ui::button(this, QStringLiteral("cmdOdberatel"), QStringLiteral("Odběratel"));
  auto* journalButton = new obr::ui::button(this, QStringLiteral("cmdDenik"), QStringLiteral("Deník"));
  correctJournal_ = new obr::ui::button(this, QStringLiteral("cmdOpravDenik"), QStringLiteral("Opravit deník"));
  auto* account = new obr::ui::button(this, QStringLiteral("cmdPridejUcet"), QStringLiteral("Přidat účet"));
  saveCancel_ = new obr::ui::dotazsave(session, this, QStringLiteral("dotazsave1"));
  auto* navrat = new obr::ui::buttonnavrat(session, this, QStringLiteral("cmdNavrat"));
  for (QWidget* w : std::initializer_list<QWidget*>{partnerButton, journalButton, correctJournal_, account, saveCancel_,
                                                    navrat})
    buttons->addWidget(w);
  layout->addLayout(buttons);
  saveCancel_->ulozit()->setAction([this] { save(); });
  saveCancel_->storno()->setAction([this] { cancel(); });
  navrat->setAction([this] { back(); });
  connect(partnerButton, &QPushButton::clicked, this, &a17favz::partner);
  connect(journalButton, &QPushButton::clicked, this, &a17favz::journal);
  connect(correctJournal_, &QPushButton::clicked, this, &a17favz::correctJournal);
  connect(account, &QPushButton::clicked, this, &a17favz::addAccount);
  // Both buttons lead to screens opened by name through the links. Where no such screen is
  // registered, the button is disabled and says why in its tooltip.
  for (auto [b, name] : {std::pair{journalButton, screen::kJournal}, std::pair{account, screen::kCodeLists}}) {
    if (links_.has(name)) continue;
    b->setEnabled(false);
    b->setToolTip(kNotReady);
  }

  onLeft("porci", &a17favz::numberLeft);
  onLeft("datum", &a17favz::vatDateLeft);
  onLeft("datvy", &a17favz::issueDateLeft);
  onLeft("zdatum", &a17favz::journalDateLeft);
  onLeft("predmet", &a17favz::subjectLeft);
  onLeft("mencastka", &a17favz::amountLeft);
  onLeft("castka", &a17favz::czkLeft);
  onLeft("datjcd", &a17favz::customsDateLeft);
  onLeft("Qmd", &a17favz::debitLeft);
  onLeft("Qdal", &a17favz::creditLeft);
  // A click in the issue date runs the same step as leaving it, so the date is checked in both
  // cases.
  connect(fields_["datvy"], &EntryField::clicked, this, [this] { step([this] { issueDateLeft(); }); });
  // The combos and lists are not among the fields handled by onLeft, so their signals are wrapped
  // in step() here: combos act on a choice, lists on being left.
  connect(currency_, &obr::ui::obcombo::chosen, this, [this] { step([this] { currencyLeft(); }); });
  connect(vatKind_, &obr::ui::obcombo::chosen, this, [this] { step([this] { vatKindLeft(); }); });
  connect(centre_, &EntryList::left, this, [this] { step([this] { centreLeft(); }); });
  connect(kind_, &EntryList::left, this, [this] { step([this] { kindLeft(); }); });
}

// Prepares the form for its first showing. The default VAT kind has to be in the row before
// layOut() looks it up, and the recording is opened before the layout and the redraw read its
// data.
void a17favz::init() {
  Session& s = session();
  setWindowTitle(q(kForeignCaption) + q(text::trim(s.values().text("qfirma"))));
  db::Table& odfa = book();
  // Only a corrected document with a blank kind gets this code; when adding, the kind is left to
  // the recording.
  if (!recording_->adding() && text::trim(odfa.text("dphrozli")).empty()) odfa.set("dphrozli", std::string("999"));
  recording_->open();
  layOut();
  s.data().select("odfa");
  refreshForm();
  fields_["porci"]->setFocus();
}

// Fits the form to the mode; called at the start and again after each added document. The journal
// part shows only when adding and when QJENFAK is false. A correction shows the paid amounts, the
// payment date and the button for correcting the journal instead.
void a17favz::layOut() {
  const SharedValues& v = session().values();
  const bool adding = recording_->adding();
  journalPart_->setVisible(adding && !v.logical("QJENFAK"));
  correctJournal_->setVisible(!adding);
  for (const char* f : {"jizuhr", "menjizuhr", "datzapl"}) {
    fields_[f]->setVisible(!adding);
    labels_[f]->setVisible(!adding);
  }
  // The list of VAT kinds stands on the row's kind, or on its first kind.
  db::Table& kinds = vatKind_->table();
  // Both sides are trimmed, so a code padded with spaces still matches. A blank kind skips the
  // search; a blank or unknown one puts the list on its first row, while the document's own field
  // stays unchanged.
  const std::string kind(text::trim(book().text("dphrozli")));
  const int code = kinds.field("dphroz1");
  if (kind.empty() || !kinds.locate([&](const db::Row& r) { return text::trim(r.text(code)) == kind; }))
    kinds.goTop();
}

void a17favz::numberLeft() {
  recording_->numberLeft();
  refreshForm();
  // The cursor moves on to the variable symbol unless QVYBDO is set.
  if (!session().values().logical("QVYBDO")) fields_["vars"]->setFocus();
}

// The posting-date check runs first and may show its dialogs; its result is handed to the
// recording, which decides what follows. The two date handlers below work the same way.
void a17favz::vatDateLeft() {
  journal::ui::ValidationScreens dialogs(session(), host());
  recording_->vatDateLeft(journal::checkPostingDate(session(), book().date("datum"), dialogs));
  session().data().select("odfa");
  refreshForm();
}

void a17favz::issueDateLeft() {
  journal::ui::ValidationScreens dialogs(session(), host());
  recording_->issueDateLeft(journal::checkPostingDate(session(), book().date("datvy"), dialogs));
  session().data().select("odfa");
  refreshForm();
}

// Unlike the other two, this date is read from the shared value zdatum and not from the document's
// row.
void a17favz::journalDateLeft() {
  journal::ui::ValidationScreens dialogs(session(), host());
  recording_->journalDateLeft(journal::checkPostingDate(session(), session().values().date("zdatum"), dialogs));
  session().data().select("odfa");
  refreshForm();
}

void a17favz::subjectLeft() {
  recording_->subjectLeft();
  session().data().select("odfa");
  refreshForm();
}

void a17favz::currencyLeft() {
  recording_->currencyLeft(currency_->value().toStdString());
  refreshForm();
}

void a17favz::amountLeft() {
  recording_->amountLeft();
  refreshForm();
}

void a17favz::czkLeft() {
  recording_->czkLeft(book().number("castka"));
  refreshForm();
}

void a17favz::customsDateLeft() {
  recording_->customsDateLeft(book().date("datjcd"));
  refreshForm();
}

void a17favz::centreLeft() {
  recording_->centreLeft(centre_->value().toStdString());
  refreshForm();
  // After the centre the cursor goes to the VAT date, except for one customer number, where the
  // focus is left alone.
  if (data::customerNumber(session()) != kCustomerDravoten) fields_["datum"]->setFocus();
}

void a17favz::vatKindLeft() {
  recording_->vatKindLeft(vatKind_->value().toStdString());
  refreshForm();
}

void a17favz::kindLeft() {
  recording_->kindLeft(kind_->value().toStdString());
  refreshForm();
}

// Takes the typed account before any check runs, so that the credit check gets the text as it was
// entered. With the job check in force, the trimmed account goes through Qucet first: "602 " is
// stored there as "602", while checkCredit() still receives "602 ".
void a17favz::creditLeft() {
  Session& s = session();
  SharedValues& v = s.values();
  const std::string typed = fields_["Qdal"]->text().toStdString();
  if (journal::jobCheckApplies(v)) {
    // A revenue account of the job.
    v.set("Qucet", std::string(text::trim(typed)));
    journal::checkJobAccount(s, "V");
  }
  checkCredit(typed);
}

void a17favz::partner() {
  recording_->partnerPicked(pickPartner());
  session().data().select("odfa");
  refreshForm();
  fields_["vars"]->setFocus();
}

// Opens the journal entries tied to the document by its key vazkli. A document with a blank key
// has nothing to look up, so nothing opens.
void a17favz::correctJournal() {
  Session& s = session();
  db::Table& odfa = book();
  const std::string key(text::trim(odfa.text("vazkli")));
  if (key.empty()) return;
  journal::ui::open_u2vyde1(s, host(), key, odfa.number("porci").toInt64().value_or(0), odfa.text("predmet"),
                            journal::ui::journalLinksOf(links_));
  // The filter and key range on the journal are dropped after the dialog, so later work sees the
  // whole table again, ordered by date where that index exists.
  db::Table& denik = s.data().get("denik");
  denik.clearFilter();
  denik.clearKeyRange();
  if (denik.hasTag("datum")) denik.setOrder("datum");
  s.data().select("odfa");
  refreshForm();
}

void a17favz::addAccount() {
  links_.open(screen::kCodeLists, session(), host());
  session().data().select("odfa");
  refreshForm();
}

// Stores the document, then goes one of three ways. A failed save leaves the form open with the
// typed values. A stored correction closes the form as accepted. A stored addition keeps it open
// for the next document, with the layout fitted anew and the cursor on the number.
void a17favz::save() {
  Session& s = session();
  s.values().set("QSAVE", true);
  // The journal dialog is passed as a callback, so the recording decides during the save whether
  // and when it opens.
  const ForeignSave saved = recording_->save([this, &s] {
    journal::ui::open_u2depr(s, host(), journal::ui::journalLinksOf(links_));
  });
  s.data().select("odfa");
  if (!saved.stored.ok()) {
    refreshForm();  // shown already; the row keeps what was typed
    return;
  }
  if (!recording_->adding()) {
    // The question on closing has to be switched off before the release, since the data is already
    // stored.
    setAskOnRelease(false);
    release(QDialog::Accepted);
    return;
  }
  layOut();
  refreshForm();
  fields_["porci"]->setFocus();
}

// Leaves without storing and sets QSAVE to false, so the caller can tell it from a save.
void a17favz::cancel() {
  session().values().set("QSAVE", false);
  recording_->leave();
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

// Differs from cancel() in leaving QSAVE as it is: after documents were added with save(), it
// still reads true here although the form ends as rejected.
void a17favz::back() {
  recording_->leave();
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

// The form lives on the stack while the host runs it. Accepted comes from a stored correction; a
// run of additions ends through cancel() or back(), so a rejected result does not mean that
// nothing was stored.
int open_a17favz(Session& session, obr::ui::ScreenHost& host, obr::ui::ScreenLinks links) {
  a17favz form(session, host, std::move(links));
  return host.open(form);
}

}  // namespace obr::invoices::issued::ui
