/*
 * Builds a grid in which each row is one field of a planned table, and makes the table file from
 * it on request. The buttons append and remove rows; create() reads them back through design(),
 * passes them to createDesignedTable and releases the form as accepted only when no error came
 * back. The grid itself is the only store of the design.
 */
#include "runtime/screens/table_designer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "runtime/dialogs.h"

namespace obr::ui {

namespace {

// Grid column positions; their order must match the header labels set in the constructor.
enum Column { kName, kType, kWidth, kDecimals };

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

obnavrh::obnavrh(Session& session, ScreenHost& host, std::filesystem::path file, QWidget* parent)
    : formular(session, host, "obnavrh", parent), file_(std::move(file)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(QStringLiteral("Tabulka: ") + q(file_.string()), this);
  name->setObjectName("lblTabulka");
  layout->addWidget(name);
  fields_ = new QTableWidget(0, 4, this);
  fields_->setObjectName("grdPole");
  fields_->setHorizontalHeaderLabels(
      {QStringLiteral("Název pole"), QStringLiteral("Typ"), QStringLiteral("Šířka"), QStringLiteral("Desetinná místa")});
  fields_->horizontalHeader()->setStretchLastSection(true);
  fields_->verticalHeader()->setVisible(false);
  layout->addWidget(fields_, 1);
  auto* row = new QHBoxLayout;
  add_ = new tlacitko(this, "cmdPridat", QStringLiteral("&Přidat pole"));
  remove_ = new tlacitko(this, "cmdOdebrat", QStringLiteral("&Odebrat pole"));
  create_ = new tlacitko(this, "cmdVytvorit", QStringLiteral("&Vytvořit"));
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setProperty(kCancelProperty, true);
  for (QWidget* b : {static_cast<QWidget*>(add_), static_cast<QWidget*>(remove_)}) row->addWidget(b);
  row->addStretch();
  row->addWidget(create_);
  row->addWidget(cancel_);
  layout->addLayout(row);
  resize(560, 360);
  // A new row starts as type C, width 10, without a name, so design() skips it until a name is
  // typed.
  connect(add_, &QPushButton::clicked, this, [this] { addField({"", "C", 10, 0}); });
  connect(remove_, &QPushButton::clicked, this, [this] {
    // currentRow() is -1 when no cell is current, as in an empty list.
    if (fields_->currentRow() >= 0) fields_->removeRow(fields_->currentRow());
  });
  connect(create_, &QPushButton::clicked, this, [this] { create(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void obnavrh::init() { setWindowTitle(QStringLiteral("Návrh tabulky")); }

void obnavrh::addField(const FieldDesign& f) {
  const int r = fields_->rowCount();
  fields_->insertRow(r);
  fields_->setItem(r, kName, new QTableWidgetItem(q(f.name)));
  auto* type = new QComboBox(fields_);
  for (const DesignType& t : designTypes())
    type->addItem(QStringLiteral("%1 – %2").arg(QString::fromUtf8(t.letter), QString::fromUtf8(t.name)),
                  QString::fromUtf8(t.letter));
  // findData gives -1 for a type that designTypes() does not list; max turns it into 0, so the
  // first type is chosen instead of none.
  type->setCurrentIndex(std::max(0, type->findData(q(f.type))));
  fields_->setCellWidget(r, kType, type);
  fields_->setItem(r, kWidth, new QTableWidgetItem(QString::number(f.width)));
  fields_->setItem(r, kDecimals, new QTableWidgetItem(QString::number(f.decimals)));
  fields_->setCurrentCell(r, kName);
}

std::vector<FieldDesign> obnavrh::design() const {
  std::vector<FieldDesign> out;
  auto cell = [this](int r, int c) {
    const QTableWidgetItem* i = fields_->item(r, c);
    return i ? i->text().trimmed() : QString();
  };
  for (int r = 0; r < fields_->rowCount(); ++r) {
    FieldDesign f;
    f.name = cell(r, kName).toStdString();
    if (const auto* type = qobject_cast<QComboBox*>(fields_->cellWidget(r, kType)))
      f.type = type->currentData().toString().toStdString();
    // toInt gives 0 for text that is not a whole number, so an empty or mistyped width reaches
    // createDesignedTable as 0.
    f.width = cell(r, kWidth).toInt();
    f.decimals = cell(r, kDecimals).toInt();
    // A row added and left without a name is no field.
    if (!f.name.empty()) out.push_back(std::move(f));
  }
  return out;
}

void obnavrh::create() {
  // An empty string means the table was made. After an error the form stays open with its rows as
  // typed, so the user can correct them and try again.
  const std::string error = createDesignedTable(file_, design(), &session().clock());
  if (!error.empty()) {
    zprava(session(), error, true);
    return;
  }
  release(QDialog::Accepted);
}

}  // namespace obr::ui
