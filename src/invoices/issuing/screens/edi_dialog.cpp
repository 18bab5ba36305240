/*
 * Collects the identifiers of an EDI message in a dialog and has the invoice file written from
 * them. The constructor fills the shared values from the header first, then builds fields bound to
 * them and two lists that run over temporary cursors. create() copies the contents of the widgets
 * back into the shared values before writing, because the export takes no other account of the
 * dialog. The destructor closes the two cursors.
 */
#include "invoices/issuing/screens/edi_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <span>

#include "invoices/issuing/edi_export.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"

namespace obr::invoices::ui {

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const char* const kTypes = "xmldrulo_typ";
const char* const kIndications = "xmldrulo_ind";

// Copies fixed code and name pairs into a cursor, since the combo box lists the rows of a table. A
// cursor still open under the alias is closed first, so the list never holds rows of an earlier
// dialog.
db::Table& choices(Session& s, const char* alias, std::span<const EdiChoice> rows) {
  if (s.data().isOpen(alias)) s.data().close(alias);
  db::Table& t = s.data().cursor(alias, {{"kod", db::FieldType::Character, 3}, {"nazev", db::FieldType::Character, 30}});
  for (const EdiChoice& c : rows) {
    t.appendBlank();
    t.set("kod", std::string(c.code));
    t.set("nazev", std::string(c.name));
  }
  t.goTop();
  return t;
}

struct TextValue {
  const char* value;
  const char* name;
  const char* caption;  // none: the tooltip names it
  const char* tip;
};
constexpr TextValue kTexts[] = {
    {"XSInterchangeRef", "txtInterchangeRef", nullptr, "InterchangeRef"},
    {"XSEdiIDFrom", "txtEdiIDFrom", "EDI ident naše", nullptr},
    {"XSEdiIDTo", "txtEdiIDTo", "EDI ident.DRULO", nullptr},
    {"XSUniqDocNo", "txtUniqDocNo", "Číslo faktury (VS)", nullptr},
    {"XSPartCode", "txtPartCode", "ID číslo u DRULO", "Naše číslo dodavatele přidělené firmou DRULO"},
};

}  // namespace

xmldrulo::xmldrulo(Session& session, obr::ui::ScreenHost& host, std::filesystem::path folder, QWidget* parent)
    : formular(session, host, "xmldrulo", parent), folder_(std::move(folder)) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  // Comes before the fields are made, so that they are bound to values already prepared for the
  // current header. The header table `faktury` has to be open.
  prepareEdiValues(session, session.data().get("faktury"));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  auto addText = [&](const TextValue& t) {
    auto* f = new obr::ui::get(this, QString::fromLatin1(t.name));
    f->bind(obr::ui::bindValue(v, t.value));
    if (t.tip) f->setToolTip(q(t.tip));
    // The caption is placed without moving on; the row advances only with the field, so a field
    // without a caption still takes a row of its own.
    if (t.caption) grid->addWidget(new obr::ui::text(this, QString::fromLatin1(t.name) + "Label", q(t.caption)), row, 0);
    grid->addWidget(f, row++, 1);
    // The key is the name of the shared value, not of the widget: create() writes back by it and
    // field() looks up by it.
    fields_[t.value] = f;
  };
  auto addList = [&](const char* alias, std::span<const EdiChoice> rows, const char* value, const char* name,
                     const char* caption) {
    auto* list = new obr::ui::obcombo(choices(session, alias, rows), this, QString::fromLatin1(name));
    list->addColumn("kod");
    list->addColumn("nazev");
    list->bind(obr::ui::bindValue(v, value));
    grid->addWidget(new obr::ui::text(this, QString::fromLatin1(name) + "Label", q(caption)), row, 0);
    grid->addWidget(list, row++, 1);
    return list;
  };
  // The order of these calls is the order on the screen; the indexes follow kTexts, so a new entry
  // in the middle of that table shifts them.
  addText(kTexts[0]);
  addText(kTexts[1]);
  addText(kTexts[2]);
  type_ = addList(kTypes, kEdiDocumentTypes, "XSTypeIdentifier", "cboTypDokladu", "Typ dokladu");
  addText(kTexts[3]);
  indication_ = addList(kIndications, kEdiMaterialIndications, "XSMaterialIndication", "cboIndikator",
                        "Indikátor zpracování");
  addText(kTexts[4]);

  auto* buttons = new QHBoxLayout;
  create_ = new obr::ui::button(this, QStringLiteral("cmdVytvorit"), QStringLiteral("vytvořit &XML"));
  connect(create_, &QPushButton::clicked, this, &xmldrulo::create);
  end_ = new obr::ui::buttonkonec(session, this, QStringLiteral("cmdKonec"));
  buttons->addWidget(create_);
  buttons->addStretch();
  buttons->addWidget(end_);
  layout->addLayout(buttons);
}

xmldrulo::~xmldrulo() {
  for (const char* alias : {kTypes, kIndications})
    if (session().data().isOpen(alias)) session().data().close(alias);
}

void xmldrulo::init() {
  setWindowTitle(QStringLiteral("Doplnění údajů pro export faktury do XML DRULO"));
  refreshForm();
  if (auto* f = field("XSInterchangeRef")) f->setFocus();
}

obr::ui::get* xmldrulo::field(const std::string& value) const {
  auto it = fields_.find(value);
  return it == fields_.end() ? nullptr : it->second;
}

void xmldrulo::create() {
  Session& s = session();
  SharedValues& v = s.values();
  // What is typed counts, also in the field that still has the focus.
  for (const auto& [value, f] : fields_) v.set(value, f->text().toStdString());
  v.set("XSTypeIdentifier", type_->value().toStdString());
  v.set("XSMaterialIndication", indication_->value().toStdString());
  // The bank accounts may be absent and are passed as a pointer, while the header and the lines
  // are required.
  db::Table* bucty = s.data().find("bucty");
  const EdiWritten w = writeEdiFile(s, folder_, s.data().get("faktury"), bucty, s.data().get("fsoub"));
  refreshForm();
  zprava(s, w.message, true);
}

}  // namespace obr::invoices::ui
