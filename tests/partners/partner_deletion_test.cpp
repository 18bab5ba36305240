// Deleting a partner: the use check over every firm of every task, the
// question naming what goes with the partner, and the three tables stored
// as one unit.

#include "partners/partner_deletion.h"

#include <gtest/gtest.h>

#include <random>

#include "partners/partner_book.h"
#include "partners/partner_use.h"

using namespace obr;
using namespace obr::partners;
namespace fs = std::filesystem;

namespace {

class PartnerDeletion : public ::testing::Test, public test::PartnerBook {
 protected:
  PartnerDeletion() {
    add({{1, "Alfa"}, {2, "Beta"}, {3, "Gama"}});
    s.data().select("adresys");
  }

  // A firm of a task: its row in the task's firm list.
  void firm(const std::string& list, const std::string& qdirfir, const std::string& name) {
    addRows(list, {{{"qdirfir", qdirfir}, {"qfirma1", name}}});
  }
  // A table of another task in a folder, holding rows that refer to partners
  // (a negative number: a deleted row of that partner).
  void tableIn(const fs::path& folder, const std::string& file, const std::string& field,
               const std::vector<long long>& partners) {
    fs::create_directories(folder);
    db::Workspace ws;
    db::Table& t = ws.create(folder / file, {{field, db::FieldType::Numeric, 5}, {"text", db::FieldType::Character, 10}},
                             "t", {.buffered = false});
    for (long long p : partners) {
      t.appendBlank();
      t.set(field, p < 0 ? -p : p);
      if (p < 0) t.deleteRow();
    }
  }
  fs::path root() const { return dir.path(); }
  std::vector<std::string> storedNames() {
    db::Workspace other;
    db::Table& t = openElsewhere(other, "adresys");
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text("firma")));
    return out;
  }
  std::size_t storedRowsOf(const std::string& alias, const char* field, long long partner) {
    db::Workspace other;
    db::Table& t = openElsewhere(other, alias);
    std::size_t n = 0;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) n += t.number(field) == Decimal(partner) ? 1 : 0;
    return n;
  }
};

TEST_F(PartnerDeletion, FirmFoldersStayInsideTheRoot) {
  fs::create_directories(root() / "P1");
  struct Case {
    const char* qdirfir;
    bool inside;
  };
  const Case cases[] = {{"P1", true},   {" p1 ", true},      {"P1\\", true},  {"..", false},
                        {"P1/../..", false}, {"/etc", false}, {"\\P1", false}, {"C:\\U2\\P1", false},
                        {"C:P1", false}, {"", false}};
  for (const Case& c : cases) {
    const auto folder = firmFolderUnder(root(), c.qdirfir);
    EXPECT_EQ(folder.has_value(), c.inside) << c.qdirfir;
  }
  EXPECT_EQ(*firmFolderUnder(root(), " p1 "), root() / "P1");
}

TEST_F(PartnerDeletion, UsesOfEveryTaskAreListedInOrderAndCounted) {
  // Eleven tables of several firms refer to partner 2.
  firm("sruser", "S1", "Sklad Novák");
  for (const auto& [file, field] : std::vector<std::pair<std::string, std::string>>{
           {"SKLAD.DBF", "dodal"}, {"prijmy.dbf", "dodal"}, {"vydeje.dbf", "dodal"},
           {"pripady.dbf", "zakaznik"}, {"poptavky.dbf", "zakaznik"}, {"odfa.dbf", "dodal"}})
    tableIn(root() / "S1", file, field, {1, 2});
  firm("ucuser", "C1", "Daně Dvořák");
  tableIn(root() / "C1", "odfa.dbf", "dodal", {2});
  tableIn(root() / "C1", "dofa.dbf", "dodal", {3, 2});
  firm("u2user", "P1", "Účetní Malá");
  tableIn(root() / "P1", "odfa.dbf", "dodal", {2});
  tableIn(root() / "P1", "dofa.dbf", "dodal", {2});
  addRows("adrekon", {{{"zakaznik", 2}}});
  // Not uses: deleted rows, a missing folder, and folders outside the root.
  firm("u2user", "P2", "Smazané faktury");
  tableIn(root() / "P2", "odfa.dbf", "dodal", {-2, 3});
  firm("u2user", "P9", "Bez složky");
  // Folders beside the root, named in a firm list by ".." and by an absolute
  // path (the list's field holds eight characters).
  const std::string mark = std::to_string(100 + std::random_device()() % 900);
  const fs::path beside = root().parent_path() / ("o" + mark + "x");
  tableIn(beside, "odfa.dbf", "dodal", {2});
  firm("u2user", "../o" + mark + "x", "Venku");
  const fs::path absolute = root().parent_path() / ("a" + mark.substr(1));
  if (absolute.string().size() <= 8) {
    tableIn(absolute, "odfa.dbf", "dodal", {2});
    firm("u2user", absolute.string(), "Absolutně");
  }

  const std::vector<std::string> uses = partnerUses(s, 2);
  fs::remove_all(beside);
  fs::remove_all(absolute);
  const std::vector<std::string> expected = {
      "Sklad (SKLAD), firma Sklad Novák",
      "Příjmy (PRIJMY), firma Sklad Novák",
      "Výdeje (VYDEJE), firma Sklad Novák",
      "Obchodní případy/Zakázky(PRIPADY), firma Sklad Novák",
      "Poptávky nebo nabídky (POPTAVKY), firma Sklad Novák",
      "Odb. faktury (ODFA), firma Sklad Novák",
      "Odb. faktury (ODFA), firma Daně Dvořák",
      "Dodav. faktury (DOFA), firma Daně Dvořák",
      "Odb. faktury (ODFA), firma Účetní Malá",
      "Dodav. faktury (DOFA), firma Účetní Malá",
      "Úkoly (ADREKON)",
  };
  EXPECT_EQ(uses, expected);
  std::string message = "Není možné smazat položku, protože\n   má záznam v těchto souborech:\n\n";
  for (std::size_t i = 0; i < 10; ++i) message += "- " + expected[i] + "\n";
  message += "\nCelkem se vyskytuje v 11 souborech.\nZobrazeno prvních 10 souborů.";
  EXPECT_EQ(usesMessage(uses), message);

  // Through the list's delete: refused, nothing deleted.
  s.values().set("Qtestadr", true);
  dialogs.expect(message, Icon::Information, {kOk}, kOk, kCannotDeleteTitle);
  goTo(2);
  EXPECT_EQ(deletePartner(s, adresys()), DeletionOutcome::InUse);
  EXPECT_EQ(dialogs.busyTexts, (std::vector<std::string>{kChecking, ""}));
  EXPECT_EQ(storedNames().size(), 3u);

  // Without the warehouse task's firm list its firms are not asked: partner
  // 1 is used there only.
  EXPECT_EQ(partnerUses(s, 1).size(), 6u);
  fs::remove(db::findNoCase(root(), "sruser.dbf"));
  EXPECT_TRUE(partnerUses(s, 1).empty());
  EXPECT_EQ(partnerUses(s, 3), (std::vector<std::string>{"Dodav. faktury (DOFA), firma Daně Dvořák",
                                                         "Odb. faktury (ODFA), firma Smazané faktury"}));
}

TEST_F(PartnerDeletion, TheQuestionNamesWhatGoesWithThePartner) {
  EXPECT_EQ(deletionQuestion(false, false), "Opravdu chceš zrušit ?");
  EXPECT_EQ(deletionQuestion(true, false), "S tímto záznamem se smažou i příslušné kontaktní osoby!\n\tChcete záznam opravdu smazat?");
  EXPECT_EQ(deletionQuestion(false, true), "S tímto záznamem se smažou i příslušné provozovny!\n\tChcete záznam opravdu smazat?");
  EXPECT_EQ(deletionQuestion(true, true),
            "S tímto záznamem se smažou i příslušné kontaktní osoby a provozovny!\n\tChcete záznam opravdu smazat?");
}

TEST_F(PartnerDeletion, YesDeletesAllThreeNoNothingAndARefusedCommitKeepsAll) {
  // Partner 2 with two contact persons and an establishment; partner 1 has
  // a contact person of its own.
  addRows("adrekos", {{{"kosoba", 1}, {"zakaznik", 2}, {"prijmeni", "Malý"}},
                      {{"kosoba", 2}, {"zakaznik", 2}, {"prijmeni", "Velký"}},
                      {{"kosoba", 3}, {"zakaznik", 1}, {"prijmeni", "Jiný"}}});
  addRows("adreprov", {{{"uniklic", 1}, {"dodavatel", 2}, {"firma", "Pobočka"}}});
  table("adrekos").setOrder("prijmeni");
  table("adreprov").setOrder("dodavatel");
  table("adrekos").goTop();  // "Jiný", partner 1's, stays current
  table("adreprov").goTop();
  const std::string both =
      "S tímto záznamem se smažou i příslušné kontaktní osoby a provozovny!\n\tChcete záznam opravdu smazat?";

  dialogs.expect(both, Icon::Information, {kYes, kNo}, kNo, kDeleteTitle);
  goTo(2);
  EXPECT_EQ(deletePartner(s, adresys()), DeletionOutcome::Declined);
  EXPECT_EQ(current(), "Beta");
  EXPECT_FALSE(adresys().hasChanges());

  // Another program holds the partner's row: the commit is refused and
  // contacts, establishment and partner all stay.
  db::Workspace other;
  db::Table& elsewhere = openElsewhere(other, "adresys");
  elsewhere.go(2);
  ASSERT_TRUE(elsewhere.lockRecord());
  dialogs.expect(both, Icon::Information, {kYes, kNo}, kYes, kDeleteTitle)
      .expect("Není možné uložit soubor ADRESYS, 109, Věta 2 je zamčena jiným uživatelem", Icon::Information, {kOk},
              kOk);
  EXPECT_EQ(deletePartner(s, adresys()), DeletionOutcome::NotStored);
  EXPECT_EQ(current(), "Beta");
  for (const char* alias : {"adresys", "adrekos", "adreprov"}) EXPECT_FALSE(table(alias).hasChanges()) << alias;
  EXPECT_EQ(storedRowsOf("adrekos", "zakaznik", 2), 2u);
  EXPECT_EQ(storedRowsOf("adreprov", "dodavatel", 2), 1u);
  EXPECT_EQ(storedNames().size(), 3u);
  elsewhere.unlockRecord();

  dialogs.expect(both, Icon::Information, {kYes, kNo}, kYes, kDeleteTitle);
  EXPECT_EQ(deletePartner(s, adresys()), DeletionOutcome::Deleted);
  EXPECT_EQ(current(), "Gama");
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"Alfa", "Gama"}));
  EXPECT_EQ(storedRowsOf("adrekos", "zakaznik", 2), 0u);
  EXPECT_EQ(storedRowsOf("adrekos", "zakaznik", 1), 1u);
  EXPECT_EQ(storedRowsOf("adreprov", "dodavatel", 2), 0u);
  EXPECT_EQ(text::trim(table("adrekos").text("prijmeni")), "Jiný");
  EXPECT_TRUE(table("adreprov").eof());

  // The last partner of the list: afterwards none is current. With
  // `Qtestadr` off its invoices are no obstacle.
  fs::create_directories(root() / "P1");
  firm("u2user", "P1", "Účetní Malá");
  tableIn(root() / "P1", "dofa.dbf", "dodal", {3});
  dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes, kDeleteTitle);
  goTo(3);
  EXPECT_EQ(deletePartner(s, adresys()), DeletionOutcome::Deleted);
  EXPECT_TRUE(adresys().eof());
  dialogs.expect(kNothingChosen, Icon::Information, {kOk}, kOk);
  EXPECT_EQ(deletePartner(s, adresys()), DeletionOutcome::NothingChosen);
}

}  // namespace
