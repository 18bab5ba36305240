/*
 * Shows the address book as a grid with the current partner's details beside it, for upkeep or for
 * picking a partner. The search controls are gathered by conditions(), composeFilter() turns them
 * into the table's filter, and refreshList() redraws the grid, the details and the Detail button.
 * All of this works on the shared current row of adresys, so methods that open another screen hand
 * the marks to storeMarks() first and select the table again afterwards. The caller's view is
 * saved on construction and given back in done(), after the chosen partner is published as Qodb
 * and Qodbfirma.
 */
#include "partners/screens/partner_list.h"

#include <algorithm>

#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "data/open.h"
#include "partners/customers.h"
#include "partners/partner_deletion.h"
#include "partners/partner_record.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::partners::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The index into these arrays is also the index into lists_ and values_ and the argument of
// listChosen() and firstEntry(); 1 is the category.
const char* const kListNames[] = {"cboOblast", "cboKategorie", "cboRegion", "cboZamereni"};
const char* const kListFields[] = {"oblast", "kategorie", "region", "zamerfir"};

// The entry at index 0 of a value list, which stands for no choice; conditions() goes by the index
// and never by this text.
QString firstEntry(int list) {
  return QString::fromStdString(list == 1 ? kAllCategories : kAllValues);
}

// The colour of the name by the partner's category.
QString nameStyle(const db::Table& t) {
  // Without a row the style is empty, which takes away the colour left by the partner shown
  // before. Only the first letter of the category counts, so A and A1 are both red; B is dark red
  // and anything else, an empty category included, black.
  if (t.eof()) return {};
  const std::string k(text::trim(t.text("kategorie")));
  if (!k.empty() && k.front() == 'A') return QStringLiteral("color: rgb(255, 0, 0);");
  if (!k.empty() && k.front() == 'B') return QStringLiteral("color: rgb(128, 0, 0);");
  return QStringLiteral("color: rgb(0, 0, 0);");
}

}  // namespace

// Accepts a null or a logical argument, whose logical value says whether the screen serves as a
// picker. An argument of another type is reported and refused before a form is built, so the
// table's view stays untouched.
int open_crm1(Session& s, ScreenHost& host, const db::Value& argument) {
  if (!argument.isNull() && !argument.isLogical()) {
    zprava(s, kWrongArgument, true);
    return QDialog::Rejected;
  }
  crm1 form(s, host, argument.logical());
  return host.open(form);
}

// callerView_ is taken among the initialisers, before init() drops the key range and changes the
// order. links is moved from here, so the code below must ask links_.
crm1::crm1(Session& session, ScreenHost& host, bool picker, PartnerLinks links, QWidget* parent)
    : formular(session, host, screen::kList, parent),
      links_(std::move(links)),
      adresys_(session.data().get("adresys")),
      callerView_(std::make_unique<SaveSession>(session, std::string("adresys"))),
      picker_(picker),
      qmain_(data::customerNumber(session)),
      values_(4) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;

  grid_ = new obgrid(adresys_, this, "grdAdresy");
  grid_->addColumn(QString(), "vybrat", 24);
  grid_->addColumn(QStringLiteral("Firma"), "firma", 260);
  // The field's number is looked up once and captured by value for use on each row. The styler
  // ignores the column, so an inactive partner is grey across the whole row; a table without the
  // field keeps the grid's own look.
  if (adresys_.structure().has("neaktiv")) {
    const int inactive = adresys_.field("neaktiv");
    grid_->tableModel().setStyler([inactive](const db::Row& r, int) {
      CellStyle st;
      st.background = r.logical(inactive) ? QColor(Qt::lightGray) : QColor(Qt::white);
      return st;
    });
  }
  // Sends the grid's keys through eventFilter(), which handles marking and choosing.
  grid_->installEventFilter(this);
  connect(grid_, &obgrid::rowChanged, this, &crm1::rowMoved);
  // A double click chooses only on column 1, the firm; column 0, vybrat, is left out.
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
    if (i.column() == 1) choose();
  });
  top->addWidget(grid_, 1);

  // The partner's details are a long column: on a notebook's screen they
  // would push the buttons below its edge, so they scroll beside the list.
  auto* detailsArea = detailsArea_ = new QScrollArea(this);
  detailsArea->setObjectName("scrDetaily");
  detailsArea->setFrameShape(QFrame::NoFrame);
  detailsArea->setWidgetResizable(true);
  detailsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* detailsPage = new QWidget(detailsArea);
  auto* details = new QGridLayout(detailsPage);
  details->setContentsMargins(0, 0, 0, 0);
  // The page must be filled before its size hint is read below, as that hint sets the area's least
  // width.
  buildDetails(details, detailsPage);
  detailsArea->setWidget(detailsPage);
  // As wide as the details with the scroll bar beside them: nothing cut.
  detailsArea->setMinimumWidth(detailsPage->sizeHint().width() +
                               detailsArea->verticalScrollBar()->sizeHint().width());
  top->addWidget(detailsArea);
  layout->addLayout(top, 1);

  // The search row.
  auto* search = new QHBoxLayout;
  // The labels' shortcuts reach the controls beside them; without a buddy a
  // label would show its "&".
  auto* modeLabel = new obr::ui::text(this, "lblHledat", QStringLiteral("Hledat v polož&ce"));
  search->addWidget(modeLabel);
  mode_ = new QComboBox(this);
  modeLabel->setBuddy(mode_);
  mode_->setObjectName("cboHledat");
  // Each item carries its mode as data, so conditions() does not depend on the captions or on
  // their order, which may differ with the customer number.
  for (const SearchModeEntry& m : searchModes(qmain_))
    mode_->addItem(QString::fromStdString(m.caption), static_cast<int>(m.mode));
  // A new mode alone does not filter: the focus goes to the text, and the filter is composed when
  // that entry is finished.
  connect(mode_, &QComboBox::activated, this, [this] { text_->setFocus(); });
  search->addWidget(mode_);
  auto* textLabel = new obr::ui::text(this, "lblText", QStringLiteral("hl&edaný text:"));
  search->addWidget(textLabel);
  text_ = new get(this, "txtHledat");
  textLabel->setBuddy(text_);
  // editingFinished comes with Enter and also when the entry loses the focus, so moving to the
  // grid is enough to start the search.
  connect(text_, &QLineEdit::editingFinished, this, &crm1::composeFilter);
  search->addWidget(text_, 1);
  layout->addLayout(search);

  auto* below = new QHBoxLayout;
  marked_ = new oboptions(this, "opgVyber", {QStringLiteral("&Všechny firmy"), QStringLiteral("Po&uze označené")});
  connect(marked_, &oboptions::chosen, this, &crm1::composeFilter);
  below->addWidget(marked_);
  inactive_ = new obcheck(this, "chkNeaktiv", QStringLiteral("Zobrazit neaktivní"));
  inactive_->setToolTip(QStringLiteral("Při zaškrtnutí se zobrazí i firmy označené jako neaktivní"));
  // Checked before the signal is connected: a toggle now would run composeFilter() while lists_ is
  // still empty, and conditions() indexes four lists.
  inactive_->setChecked(true);
  connect(inactive_, &QCheckBox::toggled, this, &crm1::composeFilter);
  below->addWidget(inactive_);
  below->addStretch();
  layout->addLayout(below);

  // The search panel, hidden until "Další hledání".
  panel_ = new QGroupBox(QStringLiteral("Další vyhledávání"), this);
  panel_->setObjectName("cntDalsi");
  {
    auto* g = new QGridLayout(panel_);
    const QString captions[] = {QStringLiteral("O&blast"), QStringLiteral("Ka&tegorii"), QStringLiteral("&Region"),
                                QStringLiteral("&Zaměření firmy")};
    for (int i = 0; i < 4; ++i) {
      auto* label = new obr::ui::text(panel_, QStringLiteral("lbl") + QString(kListNames[i]).mid(3), captions[i]);
      auto* box = new QComboBox(panel_);
      box->setObjectName(kListNames[i]);
      box->setEditable(false);
      // Only the first entry is put in for now; fillLists() adds the stored values when the panel
      // is first opened.
      box->addItem(firstEntry(i));
      connect(box, &QComboBox::activated, this, [this, i] { listChosen(i); });
      label->setBuddy(box);
      g->addWidget(label, i, 0);
      g->addWidget(box, i, 1);
      lists_.push_back(box);
    }
    auto* zrus = new obr::ui::button(panel_, "cmdZrusVyber", QStringLiteral("Zruš výběr"));
    connect(zrus, &QPushButton::clicked, this, &crm1::resetChoices);
    auto* ok = new obr::ui::button(panel_, "cmdPanelOk", QStringLiteral("O&K"));
    // Only hides the panel: each choice has already been applied by listChosen() and stays in
    // force.
    connect(ok, &QPushButton::clicked, this, [this] {
      panel_->hide();
      grid_->setFocus();
    });
    buttons_.push_back(zrus);
    buttons_.push_back(ok);
    g->addWidget(zrus, 4, 0);
    g->addWidget(ok, 4, 1);
  }
  panel_->hide();
  layout->addWidget(panel_);

  // The buttons; the maintenance group first.
  auto* row1 = new QHBoxLayout;
  // The upkeep buttons sit in a widget of their own so that init() can take them all away at once
  // for a picker.
  maintenance_ = new QWidget(this);
  maintenance_->setObjectName("grpUdrzba");
  {
    auto* m = new QHBoxLayout(maintenance_);
    m->setContentsMargins(0, 0, 0, 0);
    auto* pridat = new buttonappend(session, maintenance_, "cmdPridat");
    pridat->setAction([this] { add(); });
    auto* oprava = new buttonedit(session, maintenance_, "cmdOprava");
    oprava->setAction([this] { edit(); });
    auto* zrusit = new buttonzrus(session, maintenance_, "cmdZrusit");
    zrusit->setAction([this] { remove(); });
    detailButton_ = new obr::ui::button(maintenance_, "cmdDetail", QStringLiteral("&Detail"));
    connect(detailButton_, &QPushButton::clicked, this, [this] {
      // The customer ivb has a card of its own; the same test appears wherever the card's opener
      // is looked up, and these must agree.
      const QString card = qmain_ == kCustomerIvb ? screen::kCardIvb : screen::kCard;
      links_.open(card, this->session(), this->host());
      refreshList();
    });
    if (!links_.has(qmain_ == kCustomerIvb ? screen::kCardIvb : screen::kCard)) detailButton_->setToolTip(kNotReady);
    for (QPushButton* b : std::initializer_list<QPushButton*>{pridat, oprava, zrusit, detailButton_}) {
      m->addWidget(b);
      buttons_.push_back(b);
    }
    // Without an editor, adding and editing have nothing to open and are disabled; deleting does
    // not need it and stays available. The casts give the list one element type.
    if (!links_.has(screen::kEditor)) {
      for (QPushButton* b : {static_cast<QPushButton*>(pridat), static_cast<QPushButton*>(oprava)}) {
        b->setEnabled(false);
        b->setToolTip(kNotReady);
      }
    }
  }
  row1->addWidget(maintenance_);
  row1->addWidget(linkButton("cmdTiskAdres", QStringLiteral("&Tisk adres"), screen::kPrint));
  auto* odznac = addButton(new obr::ui::button(this, "cmdOdznac", QStringLiteral("Odzn&ač vše")));
  connect(odznac, &QPushButton::clicked, this, &crm1::clearMarks);
  row1->addWidget(odznac);
  row1->addWidget(linkButton("cmdMail", QStringLiteral("Poslat &Mail"), screen::kMail));
  row1->addWidget(linkButton("cmdExcel", QStringLiteral("Export E&xcel"), screen::kExport));
  auto* navrat = new buttonnavrat(session, this, "cmdNavrat");
  // The button, Enter in the grid and a double click on the firm all lead to choose(), so its
  // check of inactive partners holds for each way.
  navrat->setAction([this] { choose(); });
  addButton(navrat);
  row1->addWidget(navrat);
  layout->addLayout(row1);

  auto* row2 = new QHBoxLayout;
  auto* dalsi = addButton(new obr::ui::button(this, "cmdDalsiHledani", QStringLiteral("&Další hledání")));
  connect(dalsi, &QPushButton::clicked, this, &crm1::moreSearch);
  auto* vse = addButton(new obr::ui::button(this, "cmdVse", QStringLiteral("&Vše")));
  vse->setToolTip(QStringLiteral("Zruší výběr vyhledávání v nastavení"));
  connect(vse, &QPushButton::clicked, this, &crm1::resetChoices);
  row2->addWidget(dalsi);
  row2->addWidget(vse);
  row2->addWidget(linkButton("cmdStred", QStringLiteral("Str&ed"), screen::kBranches));
  row2->addWidget(linkButton("cmdSazby", QStringLiteral("&Sazby"), screen::kRates));
  auto* intc = addButton(new obr::ui::button(this, "cmdIntCislo", QStringLiteral("&Int. č. zákazníka")));
  connect(intc, &QPushButton::clicked, this, &crm1::findCustomerNumber);
  row2->addWidget(intc);
  QPushButton* saldo = linkButton("cmdSaldo", QStringLiteral("&Saldo"), screen::kBalance);
  // Can only take away: a right below 3 disables the button even if its screen has an opener,
  // while a sufficient right does not enable one left disabled by linkButton().
  if (session.right() < 3) saldo->setEnabled(false);
  row2->addWidget(saldo);
  row2->addStretch();
  layout->addLayout(row2);
}

crm1::~crm1() = default;

// Enters the button in buttons_, where buttonNamed() looks, and returns it so that it can be made
// and placed in one expression.
QPushButton* crm1::addButton(QPushButton* b, QWidget*) {
  buttons_.push_back(b);
  return b;
}

// Makes a button that opens a screen by name. A name without an opener returns early with the
// button disabled and unconnected; otherwise a click stores the marks, opens the screen and
// returns the list to the partner it stood on.
QPushButton* crm1::linkButton(const QString& name, const QString& caption, const QString& screenName) {
  auto* b = addButton(new obr::ui::button(this, name, caption));
  if (!links_.has(screenName)) {
    b->setEnabled(false);
    b->setToolTip(kNotReady);
    return b;
  }
  connect(b, &QPushButton::clicked, this, [this, screenName] {
    storeMarks(session(), adresys_, true);
    // The screen may move through the book: the list comes back to its partner.
    const bool had = !adresys_.eof();
    const db::Value partner = adresys_.get("dodavatel");
    links_.open(screenName, session(), host());
    session().data().select("adresys");
    if (had) {
      // The partner is sought by number, which needs the order dodavatel; the order in force is
      // kept and set again after the seek, so the list stays sorted as it was.
      const std::string order = adresys_.order();
      adresys_.setOrder("dodavatel");
      adresys_.seek(partner, true);
      adresys_.setOrder(order);
    }
    refreshList();
  });
  return b;
}

// Builds the read-only details from a table of rows, so what a customer sees and in which order is
// decided by the table alone. The customer ivb has dodavatel and ifa_nr instead of konst and
// intcislo, which makes 24 rows either way.
void crm1::buildDetails(QGridLayout* g, QWidget* page) {
  struct Shown {
    const char* label;
    const char* labelName;
    const char* name;
    const char* field;  // null: computed below
  };
  const bool ivb = qmain_ == kCustomerIvb;
  std::vector<Shown> shown = {
      {"Firma:", "lblFirma", "txtFirma", "firma"},
      {"Jméno:", "lblJmeno", "txtJmeno", "jmeno"},
      {"Ulice:", "lblUlice", "txtUlice", "ulice"},
      {"Obec:", "lblObec", "txtObec", nullptr},
      {"Země:", "lblZeme", "txtZeme", "zeme"},
      {"Telefon:", "lblTelefon", "txtTelefon", "telcislo"},
      {"Fax:", "lblFax", "txtFax", "fax"},
      {"E-mail:", "lblMail", "txtMail", "mail1"},
      {"WWW:", "lblWww", "txtWww", "www"},
      {"IČO:", "lblIco", "txtIco", "ico"},
      {"DIČ:", "lblDic", "txtDic", "dico"},
      {"Účet / IBAN:", "lblUcet", "txtUcet", "bucet"},
      {"Banka:", "lblBanka", "txtBanka", "penustav"},
      {"Oblast:", "lblOblast", "txtOblast", "oblast"},
      {"Kategorie:", "lblKategorie", "txtKategorie", "kategorie"},
      {"Region:", "lblRegion", "txtRegion", "region"},
      {"Zaměření", "lblZamereni", "txtZamereni", "zamerfir"},
  };
  if (!ivb) shown.push_back({"Konstantní symbol:", "lblKonst", "txtKonst", "konst"});
  shown.push_back({"Počet dní splatnosti:", "lblSplat", "txtSplat", "splat"});
  if (!ivb) shown.push_back({"Int. číslo", "lblIntcislo", "txtIntcislo", "intcislo"});
  if (ivb) {
    shown.push_back({"Dodavatel:", "lblDodavatel", "txtDodavatel", "dodavatel"});
    shown.push_back({"Ifa číslo :", "lblIfa", "txtIfa", "ifa_nr"});
  }
  shown.push_back({"Sml.rabat:", "lblRabat", "txtRabat", "smlrabat"});
  shown.push_back({ivb ? "IBAN:" : "Poznámka:", "lblPoznamka", "txtPoznamka", "poznamka"});
  shown.push_back({"Velikost:", "lblVelikost", "txtVelikost", "velikost"});
  shown.push_back({"Provozovny:", "lblProvozovny", "txtProvozovny", nullptr});

  // The lambdas below outlive this method. Capturing this reference gives them the table itself
  // and not a local variable, and the same goes for ses.
  db::Table& t = adresys_;
  int row = 0;
  for (const Shown& s : shown) {
    auto* label = new obr::ui::text(page, s.labelName, QString::fromUtf8(s.label));
    auto* field = new saybily(page, s.name);
    const std::string name = s.name;
    // A row with a field is bound to it, or gets a tooltip where the table lacks it. A row without
    // one is computed: the town by its name, and any other as the question whether the partner has
    // establishments, so a further computed row needs a branch of its own.
    if (s.field) {
      if (t.structure().has(s.field))
        field->bind(bindField(t, s.field));
      else
        field->setToolTip(kNeedsUpgrade);
    } else if (name == "txtObec") {
      // Joins postcode and town: "602 00" and "Brno" show as "602 00 Brno", and without a postcode
      // the town stands alone with no leading space. The null in place of a writer keeps the field
      // for display only.
      field->bind(Binding{[&t] {
                            if (t.eof()) return db::Value(std::string());
                            const std::string psc(text::trim(t.text("psc")));
                            const std::string obec(text::trimRight(t.text("obec")));
                            return db::Value(psc.empty() ? obec : psc + " " + obec);
                          },
                          nullptr});
    } else {
      Session& ses = session();
      // find() may give no table, and the answer is then Ne, as for a partner without
      // establishments. The table is looked up at each refresh, so one opened later is taken into
      // account.
      field->bind(Binding{[&t, &ses] {
                            if (t.eof()) return db::Value(std::string());
                            db::Table* prov = ses.data().find("adreprov");
                            return db::Value(std::string(prov && hasEstablishment(*prov, t.get("dodavatel").number())
                                                             ? "Ano"
                                                             : "Ne"));
                          },
                          nullptr});
    }
    g->addWidget(label, row, 0);
    g->addWidget(field, row, 1);
    ++row;
  }
}

// Null for an unknown name; only buttons entered in buttons_ are found.
QPushButton* crm1::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

QLineEdit* crm1::detail(const QString& name) const { return findChild<QLineEdit*>(name); }
QLabel* crm1::detailLabel(const QString& name) const { return findChild<QLabel*>(name); }

// Sets up what depends on the session and the customer: size, picker, order, opening mode, visible
// buttons and focus. The list is refreshed last, before the focus is set, when the order and the
// mode are in place.
void crm1::init() {
  setWindowTitle(kListTitle);
  // The size the screen opens in, kept once shown: tall enough for the
  // whole details where a notebook's screen (768, less the title and task
  // bars) has the room, else the details scroll. The search panel opened
  // later takes its room from the list and the details, so the buttons stay
  // on the screen.
  constexpr int kTallest = 680;
  if (layout()) layout()->activate();
  const QSize hint = sizeHint();
  // The window's height if the details did not scroll: the scroll area's own hint is taken out and
  // the full page put in. With a hint of 600, an area of 300 and a page of 500 this is 800, which
  // the next line cuts to 680.
  const int whole = hint.height() - detailsArea_->sizeHint().height() + detailsArea_->widget()->sizeHint().height();
  // The inner max keeps the upper bound from falling below the lower one when the hint itself
  // exceeds 680, as std::clamp requires.
  resize(hint.width(), std::clamp(whole, hint.height(), std::max(hint.height(), kTallest)));
  if (picker_) {
    maintenance_->hide();
    maintenance_->setEnabled(false);
  }
  session().data().select("adresys");
  // A caller's key range belongs to the caller's order: in name order it
  // would hide partners at random. It comes back with the caller's view.
  adresys_.clearKeyRange();
  adresys_.setOrder("firma");

  // The mode the search starts in.
  const SearchMode opening = openingMode(session());
  // A mode that is not among this customer's items leaves the first one selected.
  for (int i = 0; i < mode_->count(); ++i)
    if (mode_->itemData(i).toInt() == static_cast<int>(opening)) mode_->setCurrentIndex(i);

  const bool xendo = session().values().logical("QXENDO");
  buttonNamed("cmdDalsiHledani")->setVisible(xendo);
  buttonNamed("cmdVse")->setVisible(xendo);
  buttonNamed("cmdZrusVyber")->setVisible(xendo);
  const bool tarv = qmain_ == kCustomerTarv;
  const bool ipra = qmain_ == kCustomerIpra;
  // Visibility goes by customer and is apart from enabling: a button shown here can still be
  // disabled because its screen has no opener.
  buttonNamed("cmdStred")->setVisible(tarv);
  buttonNamed("cmdSazby")->setVisible(tarv);
  buttonNamed("cmdIntCislo")->setVisible(ipra);
  buttonNamed("cmdSaldo")->setVisible(ipra);

  refreshList();
  // These three customers start in the search text, the others in the grid.
  if (qmain_ == kCustomerIpra || qmain_ == kCustomerZuvek || qmain_ == kCustomerMaker)
    text_->setFocus();
  else
    grid_->setFocus();
}

// Passes the choice to the caller. If the form was already released only the base class runs, so
// the values are set and the view given back once. The base class may also leave the form open,
// and then nothing is published yet.
void crm1::done(int result) {
  if (released()) {
    formular::done(result);
    return;
  }
  formular::done(result);
  if (!released()) return;
  SharedValues& v = session().values();
  // Number and name are read before callerView_ is released, since that puts the caller's row back
  // and the chosen one is no longer current. With no row the caller gets 0 and an empty name.
  const bool none = adresys_.eof();
  v.set("Qodb", none ? db::Value(0) : db::Value(adresys_.number("dodavatel")));
  v.set("Qodbfirma", none ? std::string() : std::string(text::trim(adresys_.text("firma"))));
  callerView_->release();
}

// Space marks and Enter chooses; the arrows, paging, Tab and Escape go on to the grid. Other key
// presses are swallowed, Home and End among them, so typed letters do not start the grid's own
// search by keyboard.
bool crm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    switch (k->key()) {
      case Qt::Key_Space:
        toggleMark();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        choose();
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Escape:
        return false;
      default:
        return true;
    }
  }
  return formular::eventFilter(watched, event);
}

// Reads the controls into one value without changing anything, so the filter can be composed again
// at any time from what the screen shows.
ListConditions crm1::conditions() const {
  ListConditions c;
  auto chosen = [this](int i) -> std::optional<std::string> {
    QComboBox* box = lists_[static_cast<std::size_t>(i)];
    // Index 0 is the entry for all values and -1 an empty box; both mean that the list sets no
    // condition.
    if (box->currentIndex() <= 0) return std::nullopt;
    return box->currentText().toStdString();
  };
  c.area = chosen(0);
  c.category = chosen(1);
  c.region = chosen(2);
  c.line = chosen(3);
  c.mode = static_cast<SearchMode>(mode_->currentData().toInt());
  c.text = text_->text().toStdString();
  // The options count from 1, so 2 is the second one, the marked partners only.
  c.onlyMarked = marked_->value() == 2;
  c.showInactive = inactive_->isChecked();
  return c;
}

// The marks are stored before the filter changes, while the rows are still those the user marked.
// The namespace is written out because the member of the same name hides the free function.
void crm1::composeFilter() {
  storeMarks(session(), adresys_, true);
  partners::composeFilter(session(), adresys_, conditions());
  refreshList();
}

// rowMoved() is called outright, so the details, the name's colour and the Detail button are
// brought up to date even if the grid stays on its row.
void crm1::refreshList() {
  session().data().select("adresys");
  grid_->refresh();
  refreshForm();
  rowMoved();
}

void crm1::rowMoved() {
  storeMarks(session(), adresys_, false);
  // The search text is passed over so that a move in the grid does not disturb what is typed
  // there.
  for (QLineEdit* f : findChildren<QLineEdit*>())
    if (auto* r = dynamic_cast<Refreshable*>(f); r && f != text_) r->refreshFromSource();
  if (QLineEdit* name = detail("txtFirma")) name->setStyleSheet(nameStyle(adresys_));
  // The grid is connected before this button is made, so a row change can come while there is
  // none. The button needs both a partner and an opener for the card.
  if (detailButton_)
    detailButton_->setEnabled(!adresys_.eof() &&
                              links_.has(qmain_ == kCustomerIvb ? screen::kCardIvb : screen::kCard));
}

// Only the grid is redrawn: the current row stays and so do its details.
void crm1::toggleMark() {
  partners::toggleMark(adresys_);
  grid_->refresh();
}

void crm1::clearMarks() {
  storeMarks(session(), adresys_, true);
  partners::clearMarks(session(), adresys_);
  refreshList();
}

// A stored or deleted partner can change the values on offer. While the panel is open or a choice
// is in force the lists are read again at once; otherwise they are only noted as out of date, and
// moreSearch() reads them when next opened.
void crm1::afterStoredChange() {
  if (panel_->isVisible() || set_)
    fillLists();
  else
    filled_ = false;
}

// Appends a row and opens the editor on it, as the editor works on the row current in adresys. The
// filter is cleared first, since a new row need not meet it, and composeFilter() at the end sets
// it again from the controls, whether the row was stored or not.
void crm1::add() {
  storeMarks(session(), adresys_, true);
  const bool hadPartner = !adresys_.eof();
  // Kept for the way back after a discarded row; used only if there was a partner to return to.
  const std::int64_t at = adresys_.recno();
  adresys_.clearFilter();
  appendNewPartner(adresys_);
  session().data().select("adresys");
  links_.open(screen::kEditor, session(), host());
  session().data().select("adresys");
  // A discarded new row leaves no partner of the user's current: back to the one before.
  const bool stored = session().values().logical("QSAVE");
  if (!stored && hadPartner) adresys_.go(at);
  if (stored) afterStoredChange();
  composeFilter();
}

// Does nothing without a row. Unlike add(), it leaves the filter in place, so refreshing the list
// is enough.
void crm1::edit() {
  if (adresys_.eof()) return;
  storeMarks(session(), adresys_, true);
  session().data().select("adresys");
  links_.open(screen::kEditor, session(), host());
  session().data().select("adresys");
  if (session().values().logical("QSAVE")) afterStoredChange();
  refreshList();
}

void crm1::remove() {
  storeMarks(session(), adresys_, true);
  session().data().select("adresys");
  // Only a deletion that took place can leave a value without partners, so the lists are left
  // alone after any other outcome.
  if (deletePartner(session(), adresys_) == DeletionOutcome::Deleted) afterStoredChange();
  refreshList();
  grid_->setFocus();
}

// For the customer ivb an inactive partner is refused with a message and the list stays open.
// Otherwise adresys is selected and the screen goes on by the default action of cmdNavrat, the
// same for all ways of choosing.
void crm1::choose() {
  if (qmain_ == kCustomerIvb && !adresys_.eof() && adresys_.structure().has("neaktiv") &&
      adresys_.logical("neaktiv")) {
    session().dialogs().ask(Question{kInactiveChosen, kInactiveTitle, Icon::Information, {kOk}, 0, 0});
    return;
  }
  session().data().select("adresys");
  if (auto* b = qobject_cast<StandardButton*>(buttonNamed("cmdNavrat"))) b->defaultAction();
}

// Reads the value lists only when they were never filled or a change made them out of date;
// opening the panel again costs nothing.
void crm1::moreSearch() {
  if (!filled_) fillLists();
  panel_->show();
  panel_->raise();
  lists_.front()->setFocus();
}

// Clears the four lists only; the search text, the marks option and the inactive box keep their
// state. Setting the index from code does not emit activated, so the filter is composed once and
// not for each list.
void crm1::resetChoices() {
  for (QComboBox* box : lists_) box->setCurrentIndex(0);
  set_ = false;
  composeFilter();
}

// Keeps set_ true exactly while some list has a choice. With an area and a region chosen, putting
// the area back to its first entry clears set_, and the loop sets it again because of the region.
void crm1::listChosen(int list) {
  if (valueList(list)->currentIndex() > 0) {
    set_ = true;
  } else if (set_) {
    set_ = false;
    for (QComboBox* box : lists_)
      if (box->currentIndex() > 0) set_ = true;
  }
  composeFilter();
}

// Reads the values again and keeps the user's choices. A choice is remembered by its text, because
// a value added or gone shifts the positions.
void crm1::fillLists() {
  bool lost = false;
  for (int i = 0; i < 4; ++i) {
    QComboBox* box = lists_[static_cast<std::size_t>(i)];
    const bool hadChoice = box->currentIndex() > 0;
    const QString remembered = box->currentText().trimmed();
    values_[static_cast<std::size_t>(i)] = distinctValues(adresys_, kListFields[i]);
    // Keeps the box silent while it is emptied and refilled; the block ends with each turn of the
    // loop.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(firstEntry(i));
    for (const std::string& v : values_[static_cast<std::size_t>(i)]) box->addItem(QString::fromStdString(v));
    if (!hadChoice) {
      box->setCurrentIndex(0);
      continue;
    }
    int again = -1;
    // Starts at 1 so that the entry for all values is never taken for a remembered choice.
    for (int j = 1; j < box->count(); ++j)
      if (box->itemText(j) == remembered) again = j;
    if (again > 0) {
      box->setCurrentIndex(again);
    } else {
      box->setCurrentIndex(0);
      lost = true;
    }
  }
  filled_ = true;
  // A chosen value that no partner has any more falls back to all values. The filter still asks
  // for it, so set_ is worked out anew from the remaining choices and the filter composed again.
  if (lost) {
    set_ = false;
    for (QComboBox* box : lists_)
      if (box->currentIndex() > 0) set_ = true;
    composeFilter();
  }
}

// The small form moves the current row of adresys itself, so refreshing the list is all that is
// needed to show the partner found.
void crm1::findCustomerNumber() {
  storeMarks(session(), adresys_, true);
  hlintc form(session(), host());
  host().open(form);
  refreshList();
}

// ---- hlintc ---------------------------------------------------------------------

hlintc::hlintc(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kCustomerNumber, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textnavod(this, "lblNavod", QStringLiteral("Hledej podle čísla zákazníka")));
  entry_ = new get(this, "txtCislo");
  entry_->setMaxLength(5);
  // Admits up to five digits and also an empty text, so the entry can be cleared while typing.
  entry_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), entry_));
  layout->addWidget(entry_);
  auto* ok = new buttonok(session, this, "cmdOK");
  ok->setAction([this] { find(); });
  ok_ = ok;
  layout->addWidget(ok);
}

// Looks the number up in adresys with the help of adrekos, which is passed on as find() gives it.
// A number not found is reported, and in both cases the button's default action follows.
void hlintc::find() {
  db::Table& adresys = session().data().get("adresys");
  if (!findByCustomerNumber(adresys, session().data().find("adrekos"), entry_->text().toStdString()))
    session().dialogs().ask(Question{kCustomerNotFound, "", Icon::Critical, {kOk}, 0, 0});
  if (auto* b = qobject_cast<StandardButton*>(ok_)) b->defaultAction();
}

}  // namespace obr::partners::ui
