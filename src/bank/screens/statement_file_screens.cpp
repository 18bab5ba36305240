/*
 * Takes a bank statement file from choice to pairing. `open_eixfbb` lets the user pick the account
 * and the file, imports the file into the table `vu0000` and opens the review form on it. The form
 * shows the items and can pair them, print them or show the balances of the accounts. Its steps
 * exchange data through shared values and the current row of `bucty`, so the order in which these
 * are set matters. Each action ends by selecting `vu0000` again and refreshing the form.
 */
#include "bank/screens/statement_file_screens.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <filesystem>

#include "bank/gpc.h"
#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::bank::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const char* const kNotReadyTip = "Připravuje se";

// Pairing is recorded in the item's message: a text starting with exactly "OK." counts as paired,
// "ok." does not. The column comes as an index so that loops over the rows look it up once.
bool paired(const db::Row& r, int popis) { return r.raw(popis).substr(0, 3) == "OK."; }

// The bank-account settings of the current `BUCTY` row into their shared values.
void takeSettings(SharedValues& v, const db::Table& bucty, bool all) {
  auto take = [&](const char* value, const char* field) { v.set(value, std::string(obr::text::trim(bucty.text(field)))); };
  take("qvpbanka", "uvpbanka");
  take("qvpmadat", "uvpmadat");
  take("qvpdal", "uvpdal");
  // The short form refreshes only the three accounts. After the import `qvpcesta` holds the path
  // of the chosen file, and taking all settings again would overwrite it with the account's
  // folder.
  if (!all) return;
  take("qmznk", "umznk");
  take("qvpcesta", "uvpcesta");
  take("qvpucet", "uvpucet");
  take("qvpubank", "uvpbank");
}

}  // namespace

void addStatementFileReports(report::ReportRegistry& registry) {
  using report::Column;
  using report::Width;
  report::ReportDefinition d;
  d.title = "Výpis z účtu";
  // The title is read from `qpartext`, which `print` sets to tell the unpaired items from the full
  // list.
  d.titleFrom = report::sharedText("qpartext");
  d.orientation = report::Orientation::Landscape;
  d.header = {{"Číslo výpisu", report::sharedText("qmpcv")},
              {"Datum", report::sharedDate("qmdu1")},
              {"Účet", report::sharedText("qmucet1")},
              {"Název účtu", report::sharedText("qmznk")}};
  d.columns = {Column::ofField("pdu", "Popis", Width::chars(20)),
               Column::ofField("popis", "Zpráva o párování", Width::chars(34)),
               Column::ofField("castkav", "Částka", Width::chars(14)),
               Column::ofField("pvs", "Var.symbol", Width::chars(10)),
               Column::ofField("pks", "KS", Width::chars(4)),
               Column::ofField("pss", "Spec.symbol", Width::chars(10)),
               Column::ofField("pcp", "Protiúčet", Width::chars(20))};
  d.summary.label = "Celkem";
  d.summary.sums = {"castkav"};
  // `print` puts the same name into `qnazreport`, which ties the print dialog to this definition.
  registry.add(kItemsReport, std::move(d));
}

bool deleteStatementFile(const std::string& path) {
  std::error_code ec;
  // `symlink_status` looks at the link itself, so a symbolic link is refused like a directory, a
  // missing file or an empty path. With the error code passed in, a failing file system call gives
  // false here and no exception.
  if (path.empty() || !std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec))) return false;
  return std::filesystem::remove(path, ec);
}

eivuparo::eivuparo(Session& session, ScreenHost& host, const ScreenLinks& links, std::string file, QWidget* parent)
    : formular(session, host, "eivuparo", parent),
      links_(links),
      file_(std::move(file)),
      items_(data::firmTable(session, "vu0000")) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  struct Field {
    const char* label;
    const char* value;
  };
  const Field fields[] = {{"Datum:", "qmdu1"},          {"Číslo výpisu:", "qmpcv"},   {"Účet:", "qmucet1"},
                          {"Název účtu:", "qmznk"},     {"Počáteční zůstatek:", "qmsz1"}, {"Na vrub:", "qmod1"},
                          {"Ve prospěch:", "qmok1"},    {"Konečný zůstatek:", "qmnz1"}, {"Celkem:", "qvucel"},
                          {"Spárovat:", "qvuok"}};
  int i = 0;
  for (const Field& f : fields) {
    // Two fields share a grid row, each taking a caption column and a value column. Field 5 ("Na
    // vrub:") lands in row 2, with its caption in column 2 and its value in column 3.
    head->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + f.value, QString::fromUtf8(f.label)), i / 2,
                    (i % 2) * 2);
    auto* say = new saybily(this, QStringLiteral("say") + f.value);
    // Kept under the name of the shared value, so `init` can fill each field from the value of the
    // same name.
    header_[QString::fromLatin1(f.value)] = say;
    head->addWidget(say, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  layout->addLayout(head);
  list_ = new obgrid(items_, this, "grdPolozky");
  const std::pair<const char*, const char*> columns[] = {
      {"Popis", "pdu"},    {"Zpráva o párování", "popis"}, {"Částka", "castkav"}, {"variabilní s.", "pvs"},
      {"konst.s.", "pks"}, {"specific.s.", "pss"},         {"Pcuk", "pcuk"},      {"Pcp", "pcp"},
      {"Pcd", "pcd"},      {"Pku", "pku"},                 {"Pc", "pc"},          {"Pvd", "pvd"},
      {"Pkzp", "pkzp"},    {"Pds", "pds"},                 {"Pdd", "pdd"}};
  for (const auto& [caption, field] : columns) list_->addColumn(QString::fromUtf8(caption), field);
  layout->addWidget(list_, 1);

  auto* buttons = new QHBoxLayout;
  // Returns the button so that the caller can still change it, as is done for the account states
  // below.
  auto add = [&](const char* name, const QString& caption, std::function<void()> action) {
    auto* b = new tlacitko(this, name);
    b->setText(caption);
    connect(b, &QPushButton::clicked, this, std::move(action));
    buttons->addWidget(b);
    return b;
  };
  add("cmdSparuj", QStringLiteral("&Spáruj "), [this] { pair(); });
  add("cmdTiskNesparovanych", QStringLiteral("t&Isk nespárovaných"), [this] { print(true); });
  add("cmdTiskVsech", QStringLiteral("&Tisk všech"), [this] { print(false); });
  auto* states = add("cmdUctyStav", QStringLiteral("&Učty  stav"), [this] { accountStates(); });
  // The button stays visible but disabled when no account state screen is linked, so a click
  // cannot reach `accountStates`.
  if (!links_.has(screen::kAccountState)) {
    states->setEnabled(false);
    states->setToolTip(QString::fromUtf8(kNotReadyTip));
  }
  buttons->addStretch();
  buttons->addWidget(new buttonnavrat(session, this, "cmdNavrat"));
  buttons->addWidget(new buttonkonec(session, this, "cmdKonec"));
  layout->addLayout(buttons);
}

// Gives null when no button has that name.
button* eivuparo::buttonNamed(const QString& name) const { return findChild<button*>(name); }
saybily* eivuparo::headerField(const char* value) const { return header_.value(QString::fromLatin1(value)); }

void eivuparo::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("Prohlížení výpisu z účtu  -  ") + q(obr::text::trim(v.text("qfirma"))) +
                 QStringLiteral(" ") + q(v.text("qqrok")));
  long long all = 0, toPair = 0;
  // A filter left on the table would make both counts too small.
  items_.clearFilter();
  const int popis = items_.field("popis");
  // Five items of which three start with "OK." give 5 in `qvucel` and 3 in `qvuok`. An empty table
  // never enters the loop and gives 0 for both.
  for (bool ok = items_.goTop(); ok; ok = items_.skip(1)) {
    ++all;
    if (paired(items_.row(), popis)) ++toPair;
  }
  v.set("qvucel", all);
  v.set("qvuok", toPair);
  // The header is filled by hand according to the kind of value: an empty date becomes blank,
  // texts lose their trailing spaces and amounts get two places.
  for (const char* date : {"qmdu1"})
    header_[date]->setText(q(v.date(date).isEmpty() ? std::string() : v.date(date).format()));
  for (const char* t : {"qmpcv", "qmucet1", "qmznk"}) header_[t]->setText(q(obr::text::trimRight(v.text(t))));
  for (const char* n : {"qmsz1", "qmod1", "qmok1", "qmnz1"})
    header_[n]->setText(q(report::displayText(db::Value(v.number(n)), 2, true)));
  header_["qvucel"]->setText(QString::number(all));
  header_["qvuok"]->setText(QString::number(toPair));
  // The count has run to the end of the table, so the list is put back on the first item before it
  // is shown.
  items_.goTop();
  session().data().select("vu0000");
  list_->refresh();
  list_->setFocus();
}

void eivuparo::pair() {
  Session& s = session();
  SharedValues& v = s.values();
  // Takes the accounts as they stand in the current `bucty` row; when the table is not open or is
  // past its end, the shared values keep what they had.
  if (db::Table* bucty = s.data().find("bucty"); bucty && !bucty->eof()) takeSettings(v, *bucty, false);
  bool issuedJournal = true;
  // Only one customer is asked, and there any answer but "A" turns the issued journal off; for the
  // others it stays on.
  if (data::customerNumber(s) == kCustomerTelvac) issuedJournal = anone(s, kIssuedJournalQuestion) == "A";
  pairStatement(s, issuedJournal);
  // Asked after the pairing has run. The review still has its items once the file is gone, because
  // they are in `vu0000`.
  if (anone(s, kDeleteFileQuestion) == "A") deleteStatementFile(file_);
  items_.goTop();
  s.data().select("vu0000");
  refreshForm();
}

void eivuparo::print(bool unpairedOnly) {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("qpartext", std::string(unpairedOnly ? "Výpis z účtu - jen nespárované" : "Výpis z účtu - všechny"));
  if (unpairedOnly) {
    const int popis = items_.field("popis");
    // The index is captured by value, since the filter outlives the block it is created in.
    items_.setFilter([popis](const db::Row& r) { return !paired(r, popis); });
  }
  items_.goTop();
  s.data().select("vu0000");
  v.set("qnazreport", kItemsReport);
  {
    // The extra block destroys the print dialog before the filter is removed, so the dialog sees
    // the filtered items for its whole life.
    tiskset dialog(s, host());
    host().open(dialog);
  }
  // Removed after printing so that the review shows the paired items again.
  items_.clearFilter();
  items_.goTop();
  s.data().select("vu0000");
  refreshForm();
}

void eivuparo::accountStates() {
  Session& s = session();
  SharedValues& v = s.values();
  if (db::Table* bucty = s.data().find("bucty"); bucty && !bucty->eof()) takeSettings(v, *bucty, false);
  // The balances are recomputed one account at a time, with `qucet` naming the account in hand;
  // the totals and the linked screen come after the loop, once all three are done.
  for (const char* account : {"qvpbanka", "qvpmadat", "qvpdal"}) {
    v.set("qucet", v.text(account));
    recomputeBalance(s, v.text(account));
  }
  openTotals(s);
  links_.open(screen::kAccountState, s, host());
  s.data().select("vu0000");
  refreshForm();
}

// Every step can end the chain with Rejected: no account table, no account row, no file chosen or
// an import that did not finish. The review opens only on imported items, and its result is then
// the result of the whole call.
int open_eixfbb(Session& s, ScreenHost& host, const ScreenLinks& links) {
  SharedValues& v = s.values();
  db::Table* bucty = s.data().find("bucty");
  if (!bucty) {
    zprava(s, "Bankovní účty firmy nejsou otevřeny.", true);
    return QDialog::Rejected;
  }
  s.data().select("bucty");
  links.open(screen::kStatementAccount, s, host);
  // The choice comes back as the position of `bucty`; standing before the first or past the last
  // row means there is no account to read settings from.
  if (bucty->eof() || bucty->bof()) return QDialog::Rejected;
  takeSettings(v, *bucty, true);
  // The chooser starts in the account's folder; the program's own folder stays as it is.
  const std::optional<std::string> file =
      s.dialogs().openFile("Výpis z účtu", {{"Výpis z účtu GPC", "GPC"}}, v.text("qvpcesta"));
  if (!file || file->empty()) return QDialog::Rejected;
  // From here on `qvpcesta` is the full path of the file; up to the chooser it was the folder from
  // the account's settings.
  v.set("qvpcesta", *file);
  if (importStatement(s, *file) != ImportEnd::Imported) return QDialog::Rejected;
  data::firmTable(s, "vu0000").goTop();
  // The review gets the path as well, because `pair` may delete the file later.
  eivuparo review(s, host, links, *file);
  return host.open(review);
}

}  // namespace obr::bank::ui
