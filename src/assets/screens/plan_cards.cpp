/*
 * Builds the two asset cards, the plan row editor and the small price-increase and retirement
 * dialogs, and runs their commands. The constructors bind the inputs to the current rows of
 * `ezakpro` and `zakpro` or to shared session values, so the handlers pass hardly any data
 * themselves: they call a plan routine and then refreshForm() shows what it left behind. One card
 * class serves both plans, with kind_ choosing fields, captions and routines. Nested screens are
 * opened through the host and report back through the tables and shared values, and several
 * handlers select their table again before refreshing.
 */
#include "assets/screens/plan_cards.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <span>

#include "runtime/db/table.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::assets::ui {

using namespace obr::ui;

namespace {

// Rights of 3 and above count as full. The card's constructor uses the limit to enable widgets,
// and the handlers that change the whole plan test it again.
constexpr int kFullRight = 3;

QString q(const std::string& s) { return QString::fromStdString(s); }
// The tables are looked up by name through the session on each call, so no handler has to keep a
// reference of its own.
db::Table& cards(Session& s) { return s.data().get("ezakpro"); }
db::Table& plans(Session& s) { return s.data().get("zakpro"); }

// Takes the label's own font and changes only its weight, so family and size stay as the label had
// them. The parent owns the label.
QLabel* heading(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  return l;
}

// The firm follows the title directly, so the title has to bring its own separator. With `qfirma`
// "ABC" and `qqrok` "2020", the title "PODMÍNKY VÝBĚRU  -  " gives "PODMÍNKY VÝBĚRU  -  ABC 2020".
QString dialogCaption(Session& s, const char* title) {
  return QString::fromUtf8(title) + q(s.values().text("qfirma")) + QStringLiteral(" ") + q(s.values().text("qqrok"));
}

// One grid column: a UTF-8 caption and the `zakpro` field below it. The order of the entries is
// the order in which the columns are added.
struct GridColumn {
  const char* caption;
  const char* field;
};
constexpr GridColumn kTaxGrid[] = {{"rok odpisu", "rokodp"},      {"datum odpisu", "datodpisu"},
                                   {"roční odpis", "rocodpis"},   {"zůst.cena", "zustcena"},
                                   {"zvýšení", "zvysc"},          {"celk.zvýš.cena", "zvyscel"},
                                   {"oprávky", "opravky"}};
// Unlike the tax grid, this one shows the monthly amount and takes the residual from `zustcenau`
// instead of `zustcena`.
constexpr GridColumn kAccountingGrid[] = {{"Rok", "rokodp"},         {"datum odpisu", "datodpisu"},
                                          {"měs.odpis", "mesodpis"}, {"roční odpis", "rocodpis"},
                                          {"zůst.cena", "zustcenau"}, {"zvýšení", "zvysc"},
                                          {"celk.zvýš.cena", "zvyscel"}, {"oprávky", "opravky"}};

}  // namespace

// ---- the cards ----------------------------------------------------------------

PlanCard::PlanCard(Session& s, ScreenHost& host, PlanKind kind, QWidget* parent)
    : formular(s, host, kind == PlanKind::Tax ? QStringLiteral("U2HIMKAR") : QStringLiteral("U2HIMKARU"), parent),
      kind_(kind) {
  const bool tax = kind == PlanKind::Tax;
  // Read once, for the state of the widgets. The guarded handlers ask the session again, so a
  // right that changes while the card is open takes effect there but not on the buttons.
  const bool full = s.right() >= kFullRight;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(this, tax ? QStringLiteral("Kmenová karta daňová") : QStringLiteral("Kmenová karta účetní")));

  auto* header = new QHBoxLayout;
  auto* left = new QFormLayout;
  auto* right = new QFormLayout;
  header->addLayout(left);
  header->addLayout(right);
  layout->addLayout(header);
  headerField(left, "Evidenční číslo:", "evcis");
  headerField(left, "Inventarní číslo:", "invci");
  headerField(left, "Název:", "nazev");
  headerField(left, "Pořizeno-datum:", "datporiz");
  headerField(left, "Datum Aktivace:", "dataktiv");
  headerField(left, "Účet:", "ucet");
  headerField(left, "Středisko:", "stredisko");
  // Shows the shared value `qodpsazu`, not a field of the card, so it is missing from fields_ and
  // field() can't find it. It is created before the branch because both kinds use it, each placing
  // it right below its own rate number row.
  auto* rateText = new saysedy(this, QStringLiteral("txtQodpsazu"));
  rateText->bind(bindValue(s.values(), "qodpsazu"));
  if (tax) {
    headerField(right, "Skupina:", "oskupina");
    headerField(right, "Druh odpisu:", "druh");
    headerField(right, "Odpisová sazba:", "cisloodp");
    right->addRow(QString(), rateText);
    headerField(right, "Odpis.sazba:", "odpsazba");
    headerField(right, "Pořizovací cena:", "porcena");
    headerField(right, "Posl.zvýš.cena:", "zvyscel");
    headerField(right, "Zust.cena", "zustcenad");
    headerField(right, "Rok odpisu:", "rokodp");
    headerField(right, "Letošní odpis", "rocodpis");
    auto* pocrok = headerField(right, "Počet roků odpisu:", "pocrok");
    // headerField() has already added the row, so the field has its form label by now and both can
    // be hidden together. The field stays in fields_ and field("pocrok") still returns it.
    showWithCaption(pocrok, false);
    right->addRow(heading(this, QStringLiteral("Vyřazení")));
    headerField(right, "Datum vyřaz.", "datvyraz");
    headerField(right, "Způsob vyřazení", "zpvyraz");
  } else {
    headerField(right, "Pořizovací cena:", "porcenau");
    headerField(right, "Posl.zvýš.cena:", "zvyscel");
    headerField(right, "Rok odpisu:", "rokodp");
    headerField(right, "", "cisloodpu");
    right->addRow(QString(), rateText);
    headerField(right, "Letošní roční odpis", "rocodpisu");
    headerField(right, "zůst.cena účetní", "zustcenau");
  }
  auto* check = new obcheck(this, QStringLiteral("Check1"), QStringLiteral(" Zvýš.cena"));
  check->bind(bindField(cards(s), "zvyscena"));
  right->addRow(QString(), check);
  // On the tax card the flag follows the price increase only.
  check->setVisible(!tax);
  // Stored for both kinds, so increasedCheck() returns the box on the tax card too, where it is
  // hidden.
  increased_ = check;

  grid_ = new obgridw(plans(s), this, QStringLiteral("Grid1"));
  // The two arrays have different lengths, 7 and 8 entries, hence different types. Turning both
  // into a span gives the conditional one common type to loop over.
  for (const GridColumn& c : tax ? std::span<const GridColumn>(kTaxGrid) : std::span<const GridColumn>(kAccountingGrid)) {
    const int col = grid_->addColumn(QString::fromUtf8(c.caption), c.field);
    grid_->setColumnEditable(col, full);
  }
  // Works beside the per-column flag: without the full right no user action opens a cell editor,
  // whatever a column allows.
  if (!full) grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grid_);

  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  layout->addLayout(row1);
  layout->addLayout(row2);
  auto* add = new buttonappend(s, this, QStringLiteral("Buttonappend1"));
  // The local pointer `add` hides the method of that name, so the action needs `this->`. The same
  // goes for `edit` and `print` below, while remove() and finish() have no such namesake.
  add->setAction([this] { this->add(); });
  row1->addWidget(place(add, "&Přidat", "Přidání nového záznamu za vybraný řádek"));
  auto* edit = new buttonedit(s, this, QStringLiteral("Buttonedit1"));
  edit->setAction([this] { this->edit(); });
  row1->addWidget(place(edit, "&Oprava"));
  auto* del = new buttonzrus(s, this, QStringLiteral("Buttonzrus1"));
  del->setAction([this] { remove(); });
  row1->addWidget(place(del, "&Zrušit"));
  auto* from = new button(this, QStringLiteral("Command4"));
  connect(from, &QPushButton::clicked, this, &PlanCard::removeFrom);
  row1->addWidget(place(from, "Zrušit od datumu", "Zruší všechny odpisy od vybraného řádku (včetně)"));
  // Greyed out without the full right. removeFrom() tests the right again because it is public and
  // can be called without the button.
  from->setEnabled(full);
  auto* print = new buttontisk(s, this, QStringLiteral("Buttontisk1"));
  print->setAction([this] { this->print(); });
  row1->addWidget(place(print, "&Tisk", "Tisk kmenové karty"));
  auto* back = new buttonnavrat(s, this, QStringLiteral("Buttonnavrat1"));
  back->setAction([this] { finish(); });
  row1->addWidget(place(back, "Návrat"));

  auto* plan = new button(this, QStringLiteral("Command1"));
  connect(plan, &QPushButton::clicked, this, &PlanCard::build);
  row2->addWidget(tax ? place(plan, "&Daňové odpisy", "Výpočet a zápis vět o daňových odpisech")
                      : place(plan, "Účetní odpisy"));
  auto* again = new button(this, QStringLiteral("Command2"));
  connect(again, &QPushButton::clicked, this, &PlanCard::recompute);
  row2->addWidget(place(again, "Př&epočet", "Přepočte zůst.cenu a oprávky podle odpisů a celkové ceny"));
  auto* raise = new button(this, QStringLiteral("Command3"));
  connect(raise, &QPushButton::clicked, this, &PlanCard::increase);
  row2->addWidget(place(raise, "Odpisy od z&výšení ceny",
                        tax ? "Nejprve klikněte na přísl.řádek odpisu, kde je zvýšena cena" : ""));
  for (QPushButton* b : {plan, again, raise}) b->setEnabled(full);
  // Retirement exists on the tax card only, so command("Command5") returns null on the accounting
  // card.
  if (tax) {
    auto* retire = new button(this, QStringLiteral("Command5"));
    connect(retire, &QPushButton::clicked, this, &PlanCard::retire);
    row2->addWidget(place(retire, "V&yřazení"));
    retire->setEnabled(full);
  }
}

// Sets caption and tooltip, records the button for command() and hands it back so that the call
// can sit inside addWidget(). The tooltip must not be null, as its first character is read; an
// empty one sets none. commands_ does not own the buttons, their Qt parent does.
QPushButton* PlanCard::place(QPushButton* b, const char* caption, const char* tooltip) {
  b->setText(QString::fromUtf8(caption));
  if (*tooltip) b->setToolTip(QString::fromUtf8(tooltip));
  commands_.push_back(b);
  return b;
}

// Creates the input, binds it to the `ezakpro` field and registers it under the bare field name,
// while the object name gets a prefix: "evcis" becomes "txtevcis". A second call with the same
// name would replace the map entry but leave both rows in the form.
get* PlanCard::headerField(QFormLayout* form, const char* caption, const char* name) {
  auto* f = new saysedy(this, QStringLiteral("txt") + QString::fromLatin1(name));
  f->bind(bindField(cards(session()), name));
  form->addRow(QString::fromUtf8(caption), f);
  fields_[name] = f;
  return f;
}

QPushButton* PlanCard::command(const QString& name) const {
  // text() returns a copy, so removing '&' leaves the button's access key alone. "Command2" and
  // "Přepočet" both find the button captioned "Př&epočet". The first match in order of creation
  // wins.
  for (QPushButton* b : commands_)
    if (b->objectName() == name || b->text().remove('&') == name) return b;
  return nullptr;
}

// Returns null for a field that this kind of card does not show, such as "oskupina" on the
// accounting card. The lookup uses find(), so asking for an unknown name adds nothing to the map.
get* PlanCard::field(const std::string& name) const {
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

void PlanCard::init() {
  // Runs before the refresh so that the bound fields and the grid show the state openCard() has
  // prepared.
  openCard(session(), kind_);
  refreshForm();
}

void PlanCard::add() {
  Session& s = session();
  // The row has to exist before the editor is built, because the editor has no row of its own and
  // works on the current one in `zakpro`.
  addPlanRow(s, kind_);
  // A new tax row gets the editor with save and cancel, a new accounting row the one with return
  // and delete. The result of open() is not needed, since the editor's buttons act on the row
  // themselves.
  PlanRowEditor editor(s, host(),
                       kind_ == PlanKind::Tax ? PlanRowEditor::Variant::Save : PlanRowEditor::Variant::Accounting,
                       kind_);
  host().open(editor);
  s.data().select("zakpro");
  refreshForm();
}

void PlanCard::edit() {
  Session& s = session();
  // With no current plan row there is nothing to edit, so the editor is not opened.
  if (plans(s).eof()) return;
  s.values().set("qpridej", false);
  // An existing row gets the save and cancel editor for both kinds, unlike in add(). The kind
  // still matters, as it decides which residual field is shown.
  PlanRowEditor editor(s, host(), PlanRowEditor::Variant::Save, kind_);
  host().open(editor);
  s.data().select("zakpro");
  refreshForm();
}

void PlanCard::remove() {
  deletePlanRow(session(), kind_);
  refreshForm();
}

void PlanCard::removeFrom() {
  if (session().right() < kFullRight) return;
  deletePlanFrom(session());
  refreshForm();
}

void PlanCard::build() {
  if (session().right() < kFullRight) return;
  buildPlan(session(), kind_);
  refreshForm();
}

void PlanCard::recompute() {
  if (session().right() < kFullRight) return;
  recomputePlan(session(), kind_);
  refreshForm();
}

void PlanCard::increase() {
  if (session().right() < kFullRight) return;
  // The plan routine receives the dialog as a callback and so decides itself when to open it. The
  // result of open() is dropped: the amount comes back in `qmzvysc` and the answer in `qnaves`, 0
  // for OK and 1 for Storno. The lambda captures `this` only to reach the host.
  const IncreaseDialog dialog = [this](Session& s) {
    u2dzvysc d(s, host());
    host().open(d);
  };
  if (kind_ == PlanKind::Tax)
    taxPriceIncrease(session(), dialog);
  else
    accountingPriceIncrease(session(), dialog);
  refreshForm();
}

void PlanCard::retire() {
  if (session().right() < kFullRight) return;
  // The dialog's result is not examined here. Its buttons call retirementConfirmed() or
  // retirementCancelled(), and retireTaxPlan() then works with the state they leave.
  open_u2dvyraz(session(), host());
  retireTaxPlan(session());
  session().data().select("ezakpro");
  refreshForm();
}

void PlanCard::print() {
  Session& s = session();
  // Fills the cursor before the print dialog is created. The inner block below makes sure the
  // dialog is destroyed before that cursor is closed, and `zakpro` is selected again for the
  // refresh.
  fillCardCursor(s, kind_);
  {
    tiskset dialog(s, host());
    host().open(dialog);
  }
  s.data().close(kCardCursor);
  s.data().select("zakpro");
  refreshForm();
}

void PlanCard::finish() {
  Session& s = session();
  // Only the tax card commits the plan rows on leaving. The accounting card just selects `zakpro`
  // and closes.
  if (kind_ == PlanKind::Tax) plans(s).commit(db::Scope::All);
  s.data().select("zakpro");
  release(QDialog::Accepted);
}

// ---- the row editors --------------------------------------------------------

PlanRowEditor::PlanRowEditor(Session& s, ScreenHost& host, Variant variant, PlanKind kind, QWidget* parent)
    : formular(s, host, variant == Variant::Save ? QStringLiteral("U2HIMKA2") : QStringLiteral("U2HIMKA2U"), parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(this, QStringLiteral("Odpisy")));
  auto* form = new QFormLayout;
  layout->addLayout(form);
  db::Table& t = plans(s);
  // Builds one row of the form: a display field if `display` is set, otherwise an input. For
  // example, "rokodp" gives an input named "txtrokodp", bound to `zakpro.rokodp` and found by
  // field("rokodp"). It captures locals by reference, which is fine because it is used only within
  // this constructor.
  auto add = [&](const char* caption, const char* name, bool display = false) {
    get* f = display ? new saysedy(this, QStringLiteral("txt") + QString::fromLatin1(name))
                     : new get(this, QStringLiteral("txt") + QString::fromLatin1(name));
    f->bind(bindField(t, name));
    form->addRow(QString::fromUtf8(caption), f);
    fields_[name] = f;
  };
  add("Evidenční číslo:", "evcis", true);
  add("Inventarní číslo:", "invci", true);
  add("Středisko:", "stredisko", true);
  add("Popis odpisu:", "popisodp");
  add("Druh odpisu:", "druh");
  add("Datum odpisu:", "datodpisu");
  add("Rok odpisu:", "rokodp");
  add("Měsíc odpisu:", "mesodp");
  add("Roční odpis:", "rocodpis");
  add("Měsíční odpis:", "mesodpis");
  // The residual of the card's plan: an accounting row keeps its own in `zustcenau`.
  add("Zůstatková cena:", kind == PlanKind::Tax ? "zustcena" : "zustcenau");
  add("Zvýšená cena:", "zvyscena");
  add("Odpisová sazba:", "odpsazba");
  add("Účet:", "ucet");
  add("Skupina:", "oskupina");

  // The variant decides which buttons exist, and the pointers of the other set stay null. Callers
  // of saveGroup(), backButton() and deleteButton() have to know the variant.
  if (variant == Variant::Save) {
    save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
    save_->ulozit()->setAction([this] {
      session().values().set("QSAVE", true);
      // TUPDATE() is given no table, so the plan rows are selected just before it.
      session().data().select("zakpro");
      TUPDATE(session());
      release(QDialog::Accepted);
    });
    save_->storno()->setAction([this] {
      session().values().set("QSAVE", false);
      // The revert has the scope All, so it is not confined to the edited row. The question on
      // release is switched off before release(), as the user has already chosen to discard.
      plans(session()).revert(db::Scope::All);
      setAskOnRelease(false);
      release(QDialog::Rejected);
    });
    layout->addWidget(save_);
  } else {
    auto* row = new QHBoxLayout;
    auto* back = new buttonnavrat(s, this, QStringLiteral("Buttonnavrat1"));
    back->setText(QStringLiteral("Návrat"));
    back->setAction([this] { release(QDialog::Accepted); });
    auto* del = new buttonzrus(s, this, QStringLiteral("Buttonzrus1"));
    del->setText(QStringLiteral("Zrušit"));
    del->setAction([this] {
      db::Table& rows = plans(session());
      // At the end of the table there is no row to delete, and the editor then simply closes.
      if (!rows.eof()) rows.deleteRow();
      release(QDialog::Accepted);
    });
    row->addWidget(back);
    row->addWidget(del);
    layout->addLayout(row);
    back_ = back;
    delete_ = del;
  }
}

void PlanRowEditor::init() {
  // The constructor derives the object name from the variant, so this test singles out the
  // accounting variant, the only one given a title here.
  if (objectName() == QStringLiteral("U2HIMKA2U")) setWindowTitle(QStringLiteral("Odpisy účetní"));
  session().data().select("zakpro");
  refreshForm();
}

// The residual is registered under the field of the card's kind: field("zustcena") is null in an
// accounting editor and field("zustcenau") in a tax one.
get* PlanRowEditor::field(const std::string& name) const {
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

// ---- the price-increase dialog ------------------------------------------------

u2dzvysc::u2dzvysc(Session& s, ScreenHost& host, QWidget* parent)
    : formular(s, host, QStringLiteral("U2DZVYSC"), parent) {
  auto* layout = new QGridLayout(this);
  auto* name = new saysedy(this, QStringLiteral("txtNazev"));
  name->bind(bindField(cards(s), "nazev"));
  layout->addWidget(name, 0, 0, 1, 2);
  layout->addWidget(heading(this, QStringLiteral("Zvýšení ceny :")), 1, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Datum zvýšení (odpis)"), this), 2, 0);
  date_ = new saysedy(this, QStringLiteral("txtQdatu"));
  // Display only, so `qdatu` has to be set before the dialog opens.
  date_->bind(bindValue(s.values(), "qdatu"));
  layout->addWidget(date_, 2, 1);
  layout->addWidget(new QLabel(QStringLiteral("Zvýšení ceny o:"), this), 3, 0);
  amount_ = new get(this, QStringLiteral("txtQmzvysc"));
  Binding amount = bindValue(s.values(), "qmzvysc");
  // The decimals are set on the binding before bind() receives it.
  amount.decimals = 2;
  amount_->bind(amount);
  // Twelve characters include the separator and the decimals, so "123456789.00" just fits.
  amount_->setMaxLength(12);
  layout->addWidget(amount_, 3, 1);
  ok_ = new button(this, QStringLiteral("Command1"), QStringLiteral("OK"));
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Written before release(), so the answer is in place when open() returns to the caller. Zero
    // means confirmed here, the reverse of a success flag.
    session().values().set("qnaves", 0);
    release(QDialog::Accepted);
  });
  cancel_ = new button(this, QStringLiteral("Command2"), QStringLiteral("Storno"));
  cancel_->setToolTip(QStringLiteral("návrat zpět do načtených výkazů bez uložení"));
  cancel_->setProperty(kCancelProperty, true);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    session().values().set("qnaves", 1);
    release(QDialog::Rejected);
  });
  layout->addWidget(ok_, 4, 0);
  layout->addWidget(cancel_, 4, 1);
  // Both buttons record their answer in `qnaves`, so closing asks no further question.
  setAskOnRelease(false);
}

void u2dzvysc::init() {
  setWindowTitle(dialogCaption(session(), "Vložení ceny navýšení  -  "));
  refreshForm();
}

// ---- the retirement dialog ----------------------------------------------------

u2dvyraz::u2dvyraz(Session& s, ScreenHost& host, QWidget* parent)
    : formular(s, host, QStringLiteral("U2DVYRAZ"), parent) {
  db::Table& card = cards(s);
  auto* layout = new QGridLayout(this);
  auto* name = new saysedy(this, QStringLiteral("txtNazev"));
  name->bind(bindField(card, "nazev"));
  layout->addWidget(name, 0, 0, 1, 2);
  auto* invci = new saysedy(this, QStringLiteral("txtInvci"));
  invci->bind(bindField(card, "invci"));
  layout->addWidget(invci, 1, 0, 1, 2);
  layout->addWidget(heading(this, QStringLiteral("Vyřazení :")), 2, 0, 1, 2);
  layout->addWidget(new QLabel(QStringLiteral("Datum vyřazení"), this), 3, 0);
  date_ = new get(this, QStringLiteral("txtDatvyraz"));
  // Date and reason are bound to the asset's record itself, not to shared values as in the
  // price-increase dialog. This is why both buttons call a retirement routine before closing.
  date_->bind(bindField(card, "datvyraz"));
  layout->addWidget(date_, 3, 1);
  connect(date_, &get::stored, this, [this] {
    // Runs once the date has been stored. When retirementDateLeft() returns false, the form is
    // refreshed so that the inputs match the record again.
    if (!retirementDateLeft(session())) refreshForm();
  });
  layout->addWidget(new QLabel(QStringLiteral("Důvod vyřazení:"), this), 4, 0);
  reason_ = new get(this, QStringLiteral("txtZpvyraz"));
  reason_->bind(bindField(card, "zpvyraz"));
  layout->addWidget(reason_, 4, 1);
  ok_ = new button(this, QStringLiteral("Command1"), QStringLiteral("OK"));
  connect(ok_, &QPushButton::clicked, this, [this] {
    retirementConfirmed(session());
    release(QDialog::Accepted);
  });
  cancel_ = new button(this, QStringLiteral("Command2"), QStringLiteral("Storno"));
  cancel_->setToolTip(QStringLiteral("návrat zpět do načtených výkazů bez uložení"));
  cancel_->setProperty(kCancelProperty, true);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    retirementCancelled(session());
    release(QDialog::Rejected);
  });
  layout->addWidget(ok_, 5, 0);
  layout->addWidget(cancel_, 5, 1);
  setAskOnRelease(false);
}

void u2dvyraz::init() {
  setWindowTitle(dialogCaption(session(), "PODMÍNKY VÝBĚRU  -  "));
  // Makes the asset's table the selected one before the form is refreshed.
  session().data().select("ezakpro");
  refreshForm();
}

// The card lives on the stack for the length of open(), whose result is passed on. The other two
// openers work the same way, and retire() uses the last one.
int open_u2himkar(Session& session, ScreenHost& host) {
  u2himkar card(session, host);
  return host.open(card);
}

int open_u2himkaru(Session& session, ScreenHost& host) {
  u2himkaru card(session, host);
  return host.open(card);
}

int open_u2dvyraz(Session& session, ScreenHost& host) {
  u2dvyraz dialog(session, host);
  return host.open(dialog);
}

}  // namespace obr::assets::ui
