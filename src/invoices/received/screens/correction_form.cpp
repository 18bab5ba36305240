#include "invoices/received/screens/correction_form.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "invoices/received/invoice_entry.h"
#include "partners/screens/partner_list.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

}  // namespace

au2fapo::au2fapo(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "au2fapo", parent), dofa_(data::firmTable(session, "dofa")) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  const char* fields[][2] = {{"porci", "Pořadové číslo"},      {"predmet", "Předmět"},
                             {"doduc", "Účet/IBAN dodavatele"}, {"vars", "Var.symbol"},
                             {"evidcislo", "Evid.č.dokladu"},   {"ss", "SS"},
                             {"kons", "KS"},                    {"dic", "DIČ (vyplňte bez \"CZ\")"},
                             {"bic", "SWIFT"},                  {"datum", "Datum  odpočtu DPH"},
                             {"datkh", "Datum do KH"},          {"datvy", "Datum přijetí"},
                             {"datspl", "Datum splatnosti"},    {"datzapl", "Datum zaplacení"},
                             {"castka23", "Základ základní"},   {"dandph23", "Dph základní"},
                             {"castka5", "Základ snížená"},     {"dandph5", "Dph snížená"},
                             {"castka", "Osvobozeno"},          {"jizuhr", "Již uhrazeno"}};
  for (const auto& [name, caption] : fields) {
    auto* g = new get(this, QString::fromUtf8(name));
    g->bind(bindField(dofa_, name));
    fields_[QString::fromUtf8(name)] = g;
    form->addRow(QString::fromUtf8(caption), g);
  }
  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "strediska1");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->setTypedText(true);
  connect(centres_, &obcombo::chosen, this, &au2fapo::centreLeft);
  form->addRow(QStringLiteral("Středisko:"), centres_);
  layout->addLayout(form);
  auto* row = new QHBoxLayout;
  auto* partner = new button(this, "cmdDodavatel", QStringLiteral("Dodavatel"));
  connect(partner, &QPushButton::clicked, this, &au2fapo::pickPartner);
  auto* uloz = new button(this, "cmdUlozit", QStringLiteral("Uložit"));
  connect(uloz, &QPushButton::clicked, this, &au2fapo::save);
  uloz->setEnabled(session.right() >= 2);
  auto* storno = new button(this, "cmdStorno", QStringLiteral("Storno"));
  connect(storno, &QPushButton::clicked, this, &au2fapo::cancel);
  for (QPushButton* b : {static_cast<QPushButton*>(partner), static_cast<QPushButton*>(uloz),
                         static_cast<QPushButton*>(storno)}) {
    row->addWidget(b);
    buttons_.push_back(b);
  }
  row->addStretch();
  layout->addLayout(row);
}

get* au2fapo::field(const QString& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QPushButton* au2fapo::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

void au2fapo::init() {
  SharedValues& v = session().values();
  v.set("qcancel", false);
  const bool invoice = trimmed(dofa_.text("zpupla")) != "H";
  setWindowTitle(QString::fromUtf8(invoice ? "Oprava přijatých faktur - " : "Oprava přijatých hot.dokladů - ") +
                 q(trimmed(v.text("qfirma"))));
  if (trimmed(dofa_.text("blok")) == "U") {
    zprava(session(), kNoEuCorrection, true);
    v.set("qcancel", true);
    setAskOnRelease(false);
    release(QDialog::Rejected);
    return;
  }
  v.set("Qstreo", trimmed(dofa_.text("stredisko")));
  v.set("Qbloko", trimmed(dofa_.text("blok")));
  centres_->setValue(q(trimmed(dofa_.text("stredisko"))));
  for (const char* f : {"datspl", "datzapl", "jizuhr"}) fields_[QString::fromUtf8(f)]->setVisible(invoice);
}

void au2fapo::centreLeft() {
  Session& s = session();
  const std::string centre = trimmed(centres_->value().toStdString());
  s.values().set("Qstreo", centre);
  dofa_.set("stredisko", db::Value(centre));
  s.data().select("dofa");
  TUPDATE(s, 1);
  refreshForm();
}

void au2fapo::pickPartner() {
  Session& s = session();
  db::Table& adresys = data::firmTable(s, "adresys");
  s.data().select("adresys");
  partners::ui::open_crm1(s, host(), db::Value(true));
  s.data().select("dofa");
  const long long partner = s.values().number("Qodb").toInt64().value_or(0);
  if (partner != 0) {
    const std::string order = adresys.order();
    adresys.setOrder("dodavatel");
    EntryState e;
    if (adresys.seek(db::Value(Decimal(partner)), true)) partnerPicked(s, dofa_, adresys, e);
    adresys.setOrder(order);
  }
  refreshForm();
}

void au2fapo::save() {
  Session& s = session();
  s.data().select("dofa");
  dofa_.set("jmeno", db::Value(s.values().text("qloginjm")));
  dofa_.set("kdy", db::Value(s.now()));
  if (!TUPDATE(s, 1)) return;
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

void au2fapo::cancel() {
  dofa_.revert(db::Scope::Row);
  setAskOnRelease(false);
  release(QDialog::Rejected);
}

int open_au2fapo(Session& s, ScreenHost& host) {
  au2fapo form(s, host);
  return host.open(form);
}

}  // namespace obr::invoices::received::ui
