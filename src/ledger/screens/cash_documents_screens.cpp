/*
 * Lets the user set conditions for cash documents, has the matching rows computed, and lists them
 * with totals, printing, a sheet export and account lookups. The steps pass nothing to each other
 * directly: the dialog edits shared values of the session, the computation reads those, and the
 * list picks up the work table `soubor` by name. So the order is fixed, with the computation
 * before the list. Both the computation and the list work out their book from `qprivy`, which
 * therefore has to stay the same between the two. Actions on the list that open another screen end
 * by reading the shown values anew.
 */
#include "ledger/screens/cash_documents_screens.h"

#include <QDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/screens/balance_dialogs.h"
#include "journal/screens/document_views.h"
#include "ledger/screens/book_screen.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The ending of the window titles. The year is trimmed and the firm is not, so "ABC" and " 2020 "
// give "ABC 2020". A value that was not set counts as empty text, and the space between the two
// remains even then.
std::string firmAndYear(const SharedValues& v) {
  const std::string firm = v.exists("qfirma") ? v.text("qfirma") : std::string();
  const std::string year = v.exists("qqrok") ? std::string(text::trim(v.text("qqrok"))) : std::string();
  return firm + " " + year;
}

}  // namespace

// Trimming lets a padded "P  " count as received. A `qprivy` that was not set is not read at all
// and falls to the issued book.
Book cashBookOf(const SharedValues& v) {
  return v.exists("qprivy") && text::trim(v.text("qprivy")) == "P" ? Book::Received : Book::Issued;
}

// ---- the conditions ------------------------------------------------------------

eipdmdhp::eipdmdhp(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "eipdmdhp", parent) {
  SharedValues& v = session.values();
  auto* main = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  main->addLayout(grid);

  auto* blocks = new oboptions(this, "Optiongroup1", {"Tuzemské", "Zahraniční", "Všechny", "Blok"}, "Dle bloků");
  blocks->bind(bindValue(v, "qdrblok"));
  grid->addWidget(blocks, 0, 0);
  auto* dates = new oboptions(this, "Optiongroup2", {"Datum přijetí", "Datum Dph"}, "Druh datumu");
  dates->bind(bindValue(v, "qdrdatum"));
  grid->addWidget(dates, 0, 1);
  auto* order = new oboptions(this, "Optiongroup3",
                              {"Podle pořadí zápisu", "Podle čísla dokladu", "Podle názvu", "Podle částky",
                               "Podle datumu", "Podle dodavatele"},
                              QString::fromUtf8("Seřazení"));
  order->bind(bindValue(v, "qseradfp"));
  grid->addWidget(order, 0, 2);
  auto* kind = new oboptions(this, "Optiongroup4", {"Celkem", "Částka bez DPH", "Částka jen DPH"},
                             QString::fromUtf8("Druh částky"));
  kind->bind(bindValue(v, "qdrcast"));
  grid->addWidget(kind, 0, 3);

  auto* selection = new QGroupBox(QString::fromUtf8("Výběr podle"), this);
  selection->setObjectName("grpVyber");
  auto* form = new QFormLayout(selection);
  grid->addWidget(selection, 1, 0, 1, 4);

  blocks_ = new obcombo(data::firmTable(session, "bloky"), this, "bloky1");
  blocks_->addColumn("blok");
  blocks_->addColumn("nazblok");
  blocks_->setTypedText(true);
  blocks_->bind(bindValue(v, "qblok"));
  blocks_->setToolTip(QString::fromUtf8("výběr bloku, funguje pouze když je zvolen výber blok "));
  // Options count from 1 here, so 4 is "Blok", the fourth caption above. A caption inserted before
  // it would need this number changed too.
  connect(blocks, &oboptions::chosen, this, [this](int option) { blocks_->setEnabled(option == 4); });
  form->addRow(QStringLiteral("Blok"), blocks_);

  struct Field {
    const char* label;
    const char* name;
    const char* value;
    const char* tip;
    // -1 stands on the fields that are not numbers, the two dates and the searched text; the
    // document number takes 0 and the amount 2.
    int decimals;
    int width = 0;  // the mask's length ("999999", "999999999.99"), 0 none
  };
  const Field fields[] = {
      {"Od datumu", "datum1", "datod", "", -1},
      {"Do datumu", "datum2", "datdo", "", -1},
      {"Číslo dokladu", "porcis", "qporci", "vyhledá věty jen s tímto číslem dokladu", 0, 6},
      {"Částka", "qcastka", "qcastka",
       "setřídí dle částky a bude ukazovat na nejbližší nalezenou částku, je možná volba druhu částky, "
       "(celkem,bez DPH,jen DPH)",
       2, 12},
      {"Hledaný text", "QRETEZ", "qretez", "vyhledá v textu kombinaci vložených znaků", -1, 30},
  };
  for (const Field& f : fields) {
    // The object name is the key for field(), while `value` is the shared value being edited. The
    // two can differ: "porcis" edits `qporci` and "datum1" edits `datod`.
    auto* g = new get(this, QString::fromUtf8(f.name));
    Binding b = bindValue(v, f.value);
    b.decimals = f.decimals;
    g->bind(std::move(b));
    if (*f.tip) g->setToolTip(QString::fromUtf8(f.tip));
    if (f.width > 0) g->setMaxLength(f.width);
    form->addRow(QString::fromUtf8(f.label), g);
  }

  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "strediska1");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->setTypedText(true);
  centres_->bind(bindValue(v, "qstredi"));
  centres_->setToolTip(QString::fromUtf8("vyber středisko"));
  form->addRow(QString::fromUtf8("Středisko"), centres_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(new buttonok(session, this, "Buttonok1"));
  auto* back = new buttonnavrat(session, this, "Buttonnavrat1");
  back->setText(QString::fromUtf8("Návrat"));
  buttons->addWidget(back);
  main->addLayout(buttons);
}

// The keys are the object names given in the constructor, such as "datum1" or "Optiongroup1". An
// unknown name, or one belonging to another kind of widget, gives null.
get* eipdmdhp::field(const QString& name) const { return findChild<get*>(name); }
oboptions* eipdmdhp::options(const QString& name) const { return findChild<oboptions*>(name); }

void eipdmdhp::init() {
  const SharedValues& v = session().values();
  const bool received = cashBookOf(v) == Book::Received;
  setWindowTitle(q(std::string(received ? "Podmínka výběru pro přijaté hotovostní dokaldy"
                                        : "Podmínka výběru pro vystavené hotovostní dokaldy") +
                   firmAndYear(v)));
  // The enabling below has to come after this call, so that it has the last word on the block
  // list's state.
  refreshForm();
  // The block list is enabled when the form opens, whatever the choice.
  blocks_->setEnabled(true);
}

// The form is a local object and is gone on return. The choices outlive it in the shared values
// its inputs are bound to, and the caller gets just the dialog's result.
int open_eipdmdhp(Session& s, ScreenHost& host) {
  eipdmdhp form(s, host);
  return host.open(form);
}

// ---- the computation -------------------------------------------------------------

int open_eivydhh(Session& s, ScreenHost&) {
  // The waiting message stays up during the computation; the empty text after it takes the message
  // down again, whether or not a table was made.
  zprava(s, "Čekej prosím  ");
  const Book book = cashBookOf(s.values());
  // The letter comes from the resolved book and not from `qprivy` itself, so a blank or unknown
  // value reaches the computation as "V".
  db::Table* w = computeCashDocuments(s.data(), s.firmFolder(), s.values(), book == Book::Received ? "P" : "V");
  zprava(s, std::string());
  // A null table turns into Rejected, which tells the caller that there is nothing to list. The
  // pointer is not handed on, because the list looks the table up by its name.
  return w ? int(QDialog::Accepted) : int(QDialog::Rejected);
}

// ---- the list -------------------------------------------------------------------

eivydhdp::eivydhdp(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(session, host, "eivydhdp", parent),
      book_(cashBookOf(session.values())),
      links_(std::move(links)),
      viewer_(openInDesktop) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  // The grid works directly on the session's table, so the computation must have run before this
  // screen is constructed.
  db::Table& soubor = session.data().get("soubor");
  grid_ = new obgrid(soubor, this, "grdDoklady");
  grid_->setRecordMark(false);
  const std::pair<const char*, const char*> columns[] = {
      {"číslo", "porci"},           {"blok", "blok"},          {"předmět", "predmet"},
      {"celkem ", "celkem"},        {"přijetí", "datvy"},      {"středisko", "stredisko"},
      {"DPH ", "cenadph"},          {"bez odpočtu", "castka"}, {"základ DPH základní", "castka23"},
      {"základ DPH snížené", "castka5"}, {"DPH základní", "dandph23"}, {"DPH snížené", "dandph5"},
      {"datum DPH", "datum"},       {"způsob platby", "zpupla"}, {"číslo dodavatele", "dodal"},
      {"bez DPH ", "cenabez"}};
  const db::Structure& st = soubor.structure();
  for (const auto& [heading, f] : columns) {
    if (st.has(f)) {
      grid_->addColumn(QString::fromUtf8(heading), f);
    } else {
      // A field the work table lacks keeps its heading over blank cells. The column positions thus
      // do not depend on the table's structure: "bez DPH " is the sixteenth column either way.
      grid_->addColumn(QString::fromUtf8(heading), [](const db::Row&) { return db::Value(std::string()); });
    }
  }
  layout->addWidget(grid_, 1);

  auto* below = new QHBoxLayout;
  auto* period = new QGroupBox(this);
  auto* pl = new QGridLayout(period);
  int row = 0;
  for (const auto& [name, caption] : {std::pair{"lblDatod", "Od datumu"}, std::pair{"lblDatdo", "Do datumu"},
                                      std::pair{"lblQstredi", "Středisko"}, std::pair{"lblQnazblok", "Blok"},
                                      std::pair{"lblDluzi", "Celkem"}}) {
    // The caption uses the row number and the value beside it advances it, so the five pairs fill
    // rows 0 to 4. The label class is written with its full namespace because plain `text` means
    // the helper namespace here.
    pl->addWidget(new obr::ui::text(period, "", QString::fromUtf8(caption)), row, 0);
    pl->addWidget(shown(period, name), row++, 1);
  }
  below->addWidget(period);
  auto* balance = new QGroupBox(this);
  auto* bl = new QVBoxLayout(balance);
  // accountBalance() fills these three labels. refreshShown() leaves them alone, so a balance once
  // shown stays after a print or an export.
  for (const char* name : {"lblStavUctu", "lblStavCastka", "lblStavDatum"}) bl->addWidget(shown(balance, name));
  below->addWidget(balance);
  below->addStretch();
  layout->addLayout(below);

  auto* buttonRow = new QHBoxLayout;
  // Puts a button both into the row and into the list that buttonNamed() searches. It returns a
  // plain QPushButton, so a button that needs setAction(), such as "cmdTisk", is set up before it
  // is added.
  auto add = [&](QPushButton* b) {
    buttons_.push_back(b);
    buttonRow->addWidget(b);
    return b;
  };
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] {
    // `this->` is needed because the constructor's parameters `session` and `host` hide the
    // methods of the same names. The report name and the selected table are set before the dialog
    // is built, since its constructor receives neither.
    this->session().values().set("qnazreport", std::string(kCashReport));
    this->session().data().select("soubor");
    tiskset dialog(this->session(), this->host());
    this->host().open(dialog);
    refreshShown();
  });
  add(tisk);
  auto* excel = new buttonexcel(session, this, "cmdExcel");
  excel->setToolTip(QStringLiteral("Export tabulky do Excelu"));
  excel->setAction([this] {
    Session& s = this->session();
    // Each book has its own file name, so a sheet of received documents and one of issued
    // documents are not written under the same name.
    showSheet(s,
              writeCashSheet(s.data().get("soubor"), book_, s.values().date("datdo"),
                             sheetFile(s, book_ == Book::Received ? "hotovost_prijate.xlsx" : "hotovost_vystavene.xlsx")),
              viewer_);
    refreshShown();
  });
  add(excel);
  auto* vat = add(new button(this, "cmdDphSuma", QStringLiteral("&Dph suma")));
  // Without a link the button stays in its place, disabled and with a tooltip, so the row looks
  // the same in both cases.
  if (links_.has(kVatSummary)) {
    connect(vat, &QPushButton::clicked, this, [this] {
      // The link receives just the session and the host, so the text that depends on the book has
      // to be in `qtext` before it opens.
      this->session().values().set("qtext", std::string(book_ == Book::Received ? "DpH přijaté hotovostní doklady"
                                                                                : "DPH vystavené hotovostní doklady"));
      links_.open(kVatSummary, this->session(), this->host());
      refreshShown();
    });
  } else {
    vat->setEnabled(false);
    vat->setToolTip(QStringLiteral("Připravuje se"));
  }
  auto* stav = add(new button(this, "cmdStavUctu", QString::fromUtf8("&Stav účtu")));
  stav->setToolTip(QString::fromUtf8("Stav účtu k datumu zvoleného záznamu"));
  connect(stav, &QPushButton::clicked, this, &eivydhdp::accountBalance);
  auto* denik = add(new button(this, "cmdDenik", QString::fromUtf8("&Deník")));
  denik->setToolTip(QString::fromUtf8("Ukáže z deníku všechny zápisy o faktuře"));
  connect(denik, &QPushButton::clicked, this, [this] {
    db::Table& t = this->session().data().get("soubor");
    // With no current row, as in an empty list, the journal view gets a blank key, number 0 and a
    // blank subject, and no field is read from a row that is not there.
    const bool on = !t.eof() && !t.bof();
    journal::ui::open_u2vyde1(this->session(), this->host(), on ? t.text("vazkli") : std::string(),
                              on ? t.number("porci").toInt64().value_or(0) : 0,
                              on ? t.text("predmet") : std::string());
    // The journal view may leave another table selected, so the list's own table is selected again
    // before the refresh.
    this->session().data().select("soubor");
    refreshShown();
  });
  auto* back = add(new buttonnavrat(session, this, "cmdNavrat"));
  back->setToolTip(QString::fromUtf8("Návrat na předchozí formulář"));
  auto* konec = add(new buttonkonec(session, this, "cmdKonec"));
  konec->setToolTip(QString::fromUtf8("Konec práce na tomto formuláři"));
  layout->addLayout(buttonRow);
}

// The work table goes with the screen, so showing the list again needs a new computation. The
// check covers a table that something else has already closed.
eivydhdp::~eivydhdp() {
  if (session().data().isOpen("soubor")) session().data().close("soubor");
}

// Creates a value label and files it under its object name. The parent widget owns the label and
// the map just points to it. Names must be unique, because a second label of the same name would
// replace the first in the map.
QLabel* eivydhdp::shown(QWidget* parent, const char* name) {
  auto* label = new textmodry(parent, QString::fromLatin1(name));
  values_[label->objectName()] = label;
  return label;
}

QPushButton* eivydhdp::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Uses find() and not the [] operator, which would add an empty entry for an unknown name. Callers
// must expect null.
QLabel* eivydhdp::valueLabel(const QString& name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? nullptr : it->second;
}

void eivydhdp::init() {
  const SharedValues& v = session().values();
  setWindowTitle(q(std::string(book_ == Book::Received ? "Přijaté hotovostní doklady" : "Vystavené hotovostní doklady") +
                   firmAndYear(v)));
  setWindowFlag(Qt::WindowCloseButtonHint, true);
  session().data().select("soubor");
  refreshShown();
}

bool eivydhdp::event(QEvent* e) {
  // Puts the keyboard back on the list when the window becomes active, for instance after a dialog
  // closes. Activation before the screen has started is left to the base class, which handles the
  // event in either case.
  if (e->type() == QEvent::WindowActivate && started()) grid_->setFocus();
  return formular::event(e);
}

// Copies the shared values into the labels and redraws the list. It can be called at any time,
// because a value that is not set shows as blank, or as zero for the total `dluzi`.
void eivydhdp::refreshShown() {
  const SharedValues& v = session().values();
  auto set = [this](const char* name, const std::string& t) {
    if (QLabel* l = valueLabel(QString::fromLatin1(name))) l->setText(q(t));
  };
  auto date = [&v](const char* name) {
    return !v.exists(name) || v.date(name).isEmpty() ? std::string() : v.date(name).format();
  };
  // Cuts trailing blanks and keeps leading ones, unlike the trimming used for the year in the
  // title.
  auto textOf = [&v](const char* name) {
    return v.exists(name) ? std::string(text::trimRight(v.text(name))) : std::string();
  };
  set("lblDatod", date("datod"));
  set("lblDatdo", date("datdo"));
  set("lblQstredi", textOf("qstredi"));
  set("lblQnazblok", textOf("qnazblok"));
  set("lblDluzi", (v.exists("dluzi") ? v.number("dluzi") : Decimal()).format(2, true));
  grid_->refresh();
}

void eivydhdp::accountBalance() {
  Session& s = session();
  // The dialog hands over its answers through `qucet` and `qdatum`, which is why they are read
  // after it and not before. A missing one becomes a blank account or an empty date.
  journal::ui::open_u2ucdat(s, host());
  const SharedValues& v = s.values();
  const std::string account = v.exists("qucet") ? v.text("qucet") : std::string();
  const Date at = v.exists("qdatum") ? v.date("qdatum") : Date();
  const CashAccountLine line = cashAccountLine(s.data().get("rozvrh"), s.data().get("denik"), account, at);
  // The [] access relies on the constructor having made these three labels. Renaming one there
  // without changing it here would insert a null pointer and then use it.
  values_["lblStavUctu"]->setText(q(line.caption));
  values_["lblStavCastka"]->setText(q(line.amount));
  values_["lblStavDatum"]->setText(q(line.date));
  s.data().select("soubor");
  refreshShown();
}

// open_eivydhh() has to come first, as the constructor takes `soubor` from the session. The screen
// is destroyed on return, and its destructor closes that table.
int open_eivydhdp(Session& s, ScreenHost& host, const ScreenLinks& links) {
  eivydhdp screen(s, host, links);
  return host.open(screen);
}

}  // namespace obr::ledger::ui
