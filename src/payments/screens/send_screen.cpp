/*
 * Lets the user choose one group of the payment order, by payer bank code and account, and send
 * it. The constructor fills the work table from the order before the combo is made over it; init()
 * then applies the first group. A choice runs applyGroup(), which filters the order, finds the
 * account row and puts a proposed name into the shared value `qnazev`. send() reads name and date
 * back from the shared values, and done() closes the work tables once the screen is released.
 */
#include "payments/screens/send_screen.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "payments/bank_accounts.h"
#include "payments/bank_files.h"
#include "payments/order_items.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::payments::ui {

using obr::ui::get;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The group list: one row a payer bank code and account, in that order.
db::Table& buildGroups(Session& s) {
  db::Workspace& ws = s.data();
  if (ws.isOpen("vusoub")) ws.close("vusoub");
  db::Table& order = ws.get("vprikaz");
  const std::vector<SendGroup> groups = sendGroups(order);
  db::KeepSelection keep(ws);
  db::Table& t = ws.workTable(s.firmFolder(), "vusoub",
                              {{"pciuc", db::FieldType::Character, 22},
                               {"pivlbank", db::FieldType::Character, 4},
                               {"cast", db::FieldType::Numeric, 15, 2}});
  for (const SendGroup& g : groups) {
    t.appendBlank();
    t.set("pivlbank", g.bank);
    t.set("pciuc", g.account);
    t.set("cast", g.total);
  }
  t.commit();
  // The first group becomes the current row, which init() and applyGroup() read as the chosen one.
  t.goTop();
  return t;
}

}  // namespace

eizappu1::eizappu1(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "eizappu1", parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  v.set("qaktivp", 3);
  v.set("qdatlik", session.today());
  char buf[12];
  const Date t = session.today();
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", t.year(), t.month(), t.day());
  v.set("qdatumc", std::string(buf));
  if (!v.exists("qober")) v.set("qober", std::string("SKI"));
  // Drawn once a screen, so applying groups again and again proposes names from the same unique
  // part.
  unique_ = db::Workspace::uniqueName();
  db::Table& list = buildGroups(session);
  db::Table& order = session.data().get("vprikaz");
  // Read before applyGroup() filters the order, so this looks at the row current at opening. A
  // hidden box starts unchecked, which gives "SKI".
  const bool slovakShown = data::customerNumber(session) == kCustomerKruv && !order.eof() &&
                           trimmed(order.text("pivlbank")) == "8370";

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblNadpis", QStringLiteral("Poslání příkazu do banky:")));
  auto* grid = new QGridLayout;
  grid->addWidget(new obr::ui::text(this, "lblBanka", QStringLiteral("Banka:")), 0, 0);
  groups_ = new obr::ui::obcombo(list, this, "cboBanka");
  groups_->addColumn("pivlbank");
  groups_->addColumn("cast");
  connect(groups_, &obr::ui::obcombo::chosen, this, [this] { applyGroup(); });
  grid->addWidget(groups_, 0, 1);
  slovak_ = new QCheckBox(QStringLiteral("Slovensko - zahr."), this);
  slovak_->setObjectName("chkSlovensko");
  slovak_->setVisible(slovakShown);
  // The box changes both `qober` and the proposed name, so the group is applied anew; the focus
  // then ends on the due date unless the list is empty.
  connect(slovak_, &QCheckBox::toggled, this, [this] { groups_->setFocus(); applyGroup(); });
  grid->addWidget(slovak_, 0, 2);
  grid->addWidget(new obr::ui::text(this, "lblSoubor", QStringLiteral("Název souboru:")), 1, 0);
  name_ = new get(this, "txtSoubor");
  name_->bind(obr::ui::bindValue(v, "qnazev"));
  grid->addWidget(name_, 1, 1, 1, 2);
  grid->addWidget(new obr::ui::text(this, "lblSplatnost", QStringLiteral("Datum splatnosti")), 2, 0);
  due_ = new get(this, "txtSplatnost");
  due_->bind(obr::ui::bindValue(v, "qdatlik"));
  grid->addWidget(due_, 2, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new obr::ui::tlacitko(this, "cmdOK", QStringLiteral("O&K"));
  ok_->setEnabled(session.right() >= 2);
  connect(ok_, &QPushButton::clicked, this, [this] { send(); });
  cancel_ = new obr::ui::tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setProperty(obr::ui::kCancelProperty, true);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    for (get* g : findChildren<get*>()) g->setModified(false);
    this->session().values().set("qnaves", 1);
    release(QDialog::Rejected);
  });
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
}

void eizappu1::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(text::trim(v.text("qfirma"))) + QStringLiteral("  ") +
                 q(v.text("qqrok")));
  obr::ui::Binding b;
  db::Table& list = session().data().get("vusoub");
  const std::string first = list.eof() ? std::string() : trimmed(list.text("pivlbank"));
  b.read = [first] { return db::Value(first); };
  // The choice travels as the current row of `vusoub`, not as a bound value, so there is nothing
  // to write back.
  b.write = [](const db::Value&) {};
  groups_->bind(b);
  // The first group is the chosen one until another is chosen, so "OK" at once sends it.
  applyGroup();
  // Comes after applyGroup(), which moves the focus to the due date.
  groups_->setFocus();
}

void eizappu1::applyGroup() {
  Session& s = session();
  SharedValues& v = s.values();
  db::Table& list = s.data().get("vusoub");
  db::Table& order = s.data().get("vprikaz");
  db::Table& bucty = s.data().get("bucty");
  if (list.eof()) return;
  const std::string bank = trimmed(list.text("pivlbank")), account = trimmed(list.text("pciuc"));
  const int fBank = order.field("pivlbank"), fAccount = order.field("pciuc");
  // The filter outlives this call, so it holds its own copies of the bank and account. Both sides
  // are trimmed, so padding in the fields does not matter.
  order.setFilter([fBank, fAccount, bank, account](const db::Row& r) {
    return text::trim(r.text(fBank)) == bank && text::trim(r.text(fAccount)) == account;
  });
  order.goTop();
  // The account row whose payer-account text the group's rows carry.
  const std::string payer = order.eof() ? std::string() : trimmed(order.text("pbucet"));
  bool found = false;
  for (bool ok = bucty.goTop(); ok; ok = bucty.skip(1))
    if (payerAccountText(bucty) == payer) {
      found = true;
      break;
    }
  // Without a match the table is moved past its last row, so the eof() test below leaves currency,
  // folder and the rest empty instead of taking them from another account.
  if (!found) bucty.goBottom(), bucty.skip(1);
  v.set("qober", slovak_->isChecked() ? std::string("SKA") : std::string("SKI"));
  NameParts p;
  p.bank = bank;
  if (!bucty.eof()) {
    p.currency = trimmed(bucty.text("umena"));
    p.folder = trimmed(bucty.text("upucesta"));
    p.oddo = bucty.text("oddo");
    p.kodpor = bucty.text("kodpor");
    p.kdatpor = bucty.text("kdatpor");
  }
  p.today = s.today();
  p.citicard = v.exists("qciticard") ? v.text("qciticard") : std::string();
  p.slovakIncoming = slovak_->isChecked();
  p.unique = unique_;
  const std::string name = proposedFileName(p);
  v.set("qnazev", name);
  // Cuts off as many characters as the folder has, which counts on the name starting with it:
  // "X:\OUT\A.TXT" with the folder "X:\OUT\" (7) leaves "A.TXT".
  if (bank == "8370") v.set("qnazprik", name.substr(p.folder.size()));
  name_->refreshFromSource();
  due_->setFocus();
}

void eizappu1::send() {
  // Checked here too, since send() is public and can be reached without the button.
  if (session().right() < 2) return;
  // An edit still in progress is ended by hand, so that its text is in the shared values before
  // they are read below.
  for (get* g : findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
  Session& s = session();
  db::Table& list = s.data().get("vusoub");
  if (!list.eof()) {
    const std::string bank = trimmed(list.text("pivlbank"));
    // The user copies the name of the Slovak bank's file into its program.
    if (bank == "8370") zprava(s, trimmed(s.values().text("qnazev")), true);
    sendGroup(s, bank, s.values().text("qnazev"), s.values().date("qdatlik"));
  }
  release(QDialog::Accepted);
}

void eizappu1::done(int result) {
  // The base goes first, as released() is asked only after it; while the screen is not released
  // the tables stay open for it.
  formular::done(result);
  if (!released()) return;
  for (const char* work : {"vusoub", "soubor7"})
    if (session().data().isOpen(work)) session().data().close(work);
}

}  // namespace obr::payments::ui
