/*
 * Adapts the general partner ledger screen to one particular layout: the base class builds the
 * widgets, and this class then redirects some buttons, hides others and replaces captions. The
 * details and overviews share one path. They store an order and the current line's partner in
 * shared values, let a linked computation build `soubor1`, filter it, show or print it, and close
 * it. The ledger table `soubor` must be open before the screen is made, and its current row
 * decides which partner is meant. The address book action takes another way and writes a new
 * partner into `odfa`.
 */
#include "ledger/screens/kestap_ledger_screen.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include "data/open.h"
#include "ledger/kestap_ledger_view.h"
#include "ledger/partner_detail_writes.h"
#include "ledger/screens/book_conditions_form.h"
#include "ledger/screens/book_loop.h"
#include "ledger/screens/partner_detail_screen.h"
#include "outputs/partner_numbers.h"
#include "partners/screens/partner_list.h"
#include "runtime/dialog_service.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

const std::string kOverwrite = "Mám jeho opravu přepsat ?";
const std::string kConflict = " Stejná data opravuje ještě někdo jiný ";

bool english(const SharedValues& v) { return v.exists("qmutace") && text::trim(v.text("qmutace")) == "E"; }
QString q(const std::string& s) { return QString::fromStdString(s); }
// An amount that was not set counts as zero, so sums can be taken without checking each part.
Decimal shared(const SharedValues& v, const char* name) { return v.exists(name) ? v.number(name) : Decimal(); }
// Gives 0 when `Qodb` is missing or does not convert to a whole number.
long long partnerOf(const SharedValues& v) { return v.exists("Qodb") ? v.number("Qodb").toInt64().value_or(0) : 0; }

// Besides returning the trimmed firm name, this changes the order of the address book and moves
// its cursor to the partner found. The name is empty when no row has that number.
std::string positionPartner(Session& s, long long partner) {
  db::Table& adresys = outputs::addressBook(s);
  if (adresys.hasTag("dodavatel")) adresys.setOrder("dodavatel");
  const int f = adresys.field("dodavatel");
  if (!adresys.locate([&](const db::Row& r) { return r.number(f) == Decimal(partner); })) return {};
  return std::string(text::trim(adresys.text("firma")));
}

// Rewires a plain button to `action`.
void rewire(QPushButton* b, QObject* receiver, std::function<void()> action) {
  // A standard button keeps its own action, which is simply replaced. On other buttons the
  // receiver's old click connections must be removed first, otherwise one click would run both the
  // old and the new action.
  if (auto* standard = qobject_cast<StandardButton*>(b)) {
    standard->setAction(std::move(action));
    return;
  }
  QObject::disconnect(b, &QPushButton::clicked, receiver, nullptr);
  QObject::connect(b, &QPushButton::clicked, receiver, std::move(action));
}

}  // namespace

KestapLedgerScreen::KestapLedgerScreen(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : PartnerLedgerScreen(session, host, LedgerSide::Customers, std::move(links), parent, "eivydhve",
                          &kestapLedgerColumns()) {
  // A detail needs both links: one computes `soubor1` and the other shows it.
  const bool detailReady = this->links().has(kAgedPartnerDetail) && this->links().has(kPartnerDetail);
  struct Detail {
    const char* name;
    DetailView view;
  };
  for (const Detail& d : {Detail{"cmdDetailVse", DetailView::All}, Detail{"cmdDetailZapl", DetailView::Paid},
                          Detail{"cmdDetailNezapl", DetailView::Unpaid}, Detail{"cmdDetailPospl", DetailView::Overdue}}) {
    QPushButton* b = buttonNamed(QString::fromLatin1(d.name));
    b->setEnabled(detailReady);
    // The tooltip is cleared only if it is the "being prepared" one, so a real tooltip given to
    // the button earlier stays.
    if (!detailReady) b->setToolTip(QStringLiteral("Připravuje se"));
    else if (b->toolTip() == QStringLiteral("Připravuje se")) b->setToolTip(QString());
    // Copied because the lambda is called long after the loop variable is gone.
    const DetailView view = d.view;
    rewire(b, this, [this, view] {
      detail(view);
      // The screen may have been released during the action; it is then not refreshed any more.
      if (!released()) refreshShown();
    });
  }
  // No "not yet due" view on this screen.
  buttonNamed("cmdDetailVespl")->hide();
  // Connected anew so that the click reaches the print() of this class, with its own filter and
  // report.
  rewire(buttonNamed("cmdTisk"), this, [this] {
    print();
    if (!released()) refreshShown();
  });
  rewire(buttonNamed("cmdAdresar"), this, [this] {
    addressBook();
    if (!released()) refreshShown();
  });
  // The two overviews go after "Tisk".
  int at = buttonRow()->indexOf(buttonNamed("cmdTisk")) + 1;
  for (const auto& [name, standard] : {std::pair{"cmdTiskUpom", true}, std::pair{"cmdTiskPrehled", false}}) {
    auto* b = new tlacitko(this, QString::fromLatin1(name),
                           standard ? QStringLiteral("t&Isk upom.det.") : QStringLiteral("t&Isk přehledu"));
    b->setToolTip(QStringLiteral("Tisk této tabulky"));
    // Each overview depends on one computation only, so one button can be enabled while the other
    // is not.
    const bool ready = this->links().has(standard ? kPartnerInvoices : kAgedPartnerDetail);
    b->setEnabled(ready);
    if (!ready) b->setToolTip(QStringLiteral("Připravuje se"));
    // A plain copy, because older C++ standards do not let a lambda capture a structured binding.
    const bool st = standard;
    addButton(b, [this, st] { printOverview(st); });
    // The position advances with each button, which keeps their order: with "Tisk" at 0,
    // "cmdTiskUpom" goes to 1 and "cmdTiskPrehled" to 2.
    buttonRow()->insertWidget(at++, b);
  }
}

void KestapLedgerScreen::init() {
  // Must come first, so that the captions and the unpaid total set below are not overwritten by
  // the base class.
  PartnerLedgerScreen::init();
  SharedValues& v = session().values();
  const bool en = english(v);
  // This screen has no centre in its header.
  for (const char* name : {"lblQstredi"}) {
    if (QLabel* l = valueLabel(QString::fromLatin1(name))) l->hide();
    if (QLabel* l = captionLabel(QString::fromLatin1(name) + "Popis")) l->hide();
  }
  captionLabel("lblCdluziPopis")->setText(en ? QStringLiteral("Total issued") : QStringLiteral("Vystaveno"));
  const char* bands[][2] = {{"31", "1 -  30  dnů"}, {"60", "31-  60  dnů"}, {"90", "61 - 90  dnů"},
                            {"361", "91 - 365 dnů"}, {"365", "Nad 365  dnů"}};
  if (!en)
    for (const auto& [key, cz] : bands)
      captionLabel(QStringLiteral("lblDny") + QString::fromLatin1(key) + "Popis")->setText(QString::fromUtf8(cz));
  // Unpaid is what is not yet due and the five bands.
  const Decimal unpaid = shared(v, "ckednesku") + shared(v, "cke31") + shared(v, "cke60") + shared(v, "cke90") +
                         shared(v, "cke361") + shared(v, "cpres361");
  // For example, 1000 not yet due with bands of 100, 50, 0, 0 and 25 gives 1175, shown with two
  // decimals.
  valueLabel("lblCnezapl")->setText(q(unpaid.format(2, true)));
}

// Builds `soubor1` through the linked computation and tells whether it is there. A leftover table
// is closed first, so a true result means that this run made it. The caller sets `Qserad` and
// `Qodb` beforehand and closes the table when done.
bool KestapLedgerScreen::computeDetail(const QString& screen) {
  Session& s = session();
  if (s.data().isOpen("soubor1")) s.data().close("soubor1");
  s.values().set("qprivy", std::string("V"));
  s.data().select("soubor");
  if (!links().has(screen)) return false;
  links().open(screen, s, host());
  return s.data().isOpen("soubor1");
}

void KestapLedgerScreen::detail(DetailView view) {
  if (!links().has(kAgedPartnerDetail) || !links().has(kPartnerDetail)) return;
  Session& s = session();
  SharedValues& v = s.values();
  db::Table& soubor = s.data().get("soubor");
  const bool onLine = !soubor.eof() && !soubor.bof();
  v.set("Qserad", detailOrder(view));
  // An empty ledger details partner 0, which has no invoices.
  v.set("Qodb", onLine ? ledgerLineOf(soubor.row()).dodal : 0LL);
  if (!computeDetail(kAgedPartnerDetail)) return;
  db::Table& soubor1 = s.data().get("soubor1");
  if (view == DetailView::All) {
    soubor1.clearFilter();
  } else {
    const Date datdo = v.exists("datdo") ? v.date("datdo") : Date();
    const int fPaid = soubor1.field("datzapl"), fDue = soubor1.field("datspl");
    // The field positions are looked up once and captured by value, as the filter runs for row
    // after row.
    soubor1.setFilter([view, datdo, fPaid, fDue](const db::Row& r) {
      return kestapInDetailView(view, r.date(fPaid), r.date(fDue), datdo);
    });
  }
  // The row the cursor stood on may not pass the filter, so the view starts from the first one
  // that does.
  soubor1.goTop();
  s.data().select("soubor1");
  links().open(kPartnerDetail, s, host());
  // The detail screen may have closed the table itself, hence the check.
  if (s.data().isOpen("soubor1")) s.data().close("soubor1");
}

void KestapLedgerScreen::print() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("qprivy", std::string("V"));
  db::Table& soubor = s.data().get("soubor");
  // The filter works on the table the screen itself shows, so it has to be cleared after the
  // print; otherwise the list would go on missing the lines that are not printed.
  soubor.setFilter([](const db::Row& r) { return kestapLinePrinted(ledgerLineOf(r)); });
  soubor.goTop();
  v.set("Qnazreport", std::string("eisals"));
  v.set("qnazreport", std::string("eisals"));
  s.data().select("soubor");
  {
    // The inner block destroys the dialog before the filter is removed from the table it prints.
    tiskset dialog(s, host());
    host().open(dialog);
  }
  soubor.clearFilter();
}

// Both overviews print the same report over the partner's unpaid invoices; `standard` just chooses
// which computation fills `soubor1`. When that makes no table, nothing is printed and the ledger
// is selected again.
void KestapLedgerScreen::printOverview(bool standard) {
  Session& s = session();
  SharedValues& v = s.values();
  db::Table& soubor = s.data().get("soubor");
  const bool onLine = !soubor.eof() && !soubor.bof();
  v.set("Qserad", 2);
  v.set("Qodb", onLine ? ledgerLineOf(soubor.row()).dodal : 0LL);
  if (computeDetail(standard ? kPartnerInvoices : kAgedPartnerDetail)) {
    db::Table& soubor1 = s.data().get("soubor1");
    const Date datdo = v.exists("datdo") ? v.date("datdo") : Date();
    const int fPaid = soubor1.field("datzapl"), fDue = soubor1.field("datspl");
    soubor1.setFilter([datdo, fPaid, fDue](const db::Row& r) {
      return kestapInDetailView(DetailView::Unpaid, r.date(fPaid), r.date(fDue), datdo);
    });
    soubor1.goTop();
    v.set("Qnazreport", kOpenInvoicesReport.toStdString());
    v.set("qnazreport", kOpenInvoicesReport.toStdString());
    s.data().select("soubor1");
    {
      // The dialog has to be gone before the table it prints is closed, hence the inner block.
      tiskset dialog(s, host());
      host().open(dialog);
    }
    // A work table: its file goes as it closes.
    s.data().close("soubor1");
  }
  s.data().select("soubor");
  soubor.clearFilter();
}

void KestapLedgerScreen::addressBook() {
  Session& s = session();
  SharedValues& v = s.values();
  const int qdrsuma = v.exists("qdrsuma") ? static_cast<int>(v.number("qdrsuma").toInt64().value_or(0)) : 0;
  // Needs both the rule for this ledger kind and a user right of at least 3; otherwise the action
  // ends without a question.
  if (!ledgerAddressBookShown(v, qdrsuma, kLedgerKestap) || s.right() < 3) return;
  long long partner = partnerOf(v);
  std::string name = positionPartner(s, partner);
  if (anone(s, kestapChangePartnerQuestion(name, partner)) == "A") {
    db::Table& adresys = outputs::addressBook(s);
    // Sorted by firm name for the picker; positionPartner() below sets the order by number again.
    if (adresys.hasTag("firma")) adresys.setOrder("firma");
    s.data().select("adresys");
    if (links().has(kPartnerPicker)) links().open(kPartnerPicker, s, host());
    else partners::ui::open_crm1(s, host(), db::Value(true));
    // The picker's choice is read back from `Qodb`. If that value was left unchanged, the partner
    // stays as before.
    partner = partnerOf(v);
    name = positionPartner(s, partner);
  }
  // Asked whether or not another partner was picked, so the current partner can also be assigned
  // to the line's invoices.
  if (anone(s, reassignPartnerQuestion(name, partner)) == "A") {
    db::Table* soubor = s.data().find("soubor");
    if (soubor && !soubor->eof() && !soubor->bof()) {
      // The invoices are matched by the firm text of the current ledger line, not by its partner
      // number. Without a current line nothing is written.
      const std::string firma = soubor->text("firma");
      // A row another user changed meanwhile: the user decides whose change stays.
      reassignBySubject(data::firmTable(s, "odfa"), firma, partner, [&s] {
        // 0 is the position of kYes among the buttons, so any other answer returns false.
        return s.dialogs().ask(Question{kOverwrite, kConflict, Icon::Question, {kYes, kNo}, 1, 1}) == 0;
      });
    }
  }
  s.data().select("soubor");
}

int open_eivydhve(Session& s, ScreenHost& host, const ScreenLinks& links) {
  // Without a computed ledger there is nothing to show, so the screen is not constructed at all.
  if (!s.data().isOpen("soubor")) return int(QDialog::Rejected);
  KestapLedgerScreen screen(s, host, links);
  return host.open(screen);
}

}  // namespace obr::ledger::ui
