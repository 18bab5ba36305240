// The demo firm's depreciation groups: the tax groups of the income tax law
// and two accounting plans, so that its asset cards can be given a method.
#include "data/demo_batch_table.h"
#include "data/demo_parts.h"

namespace obr::data::demo {

// The tax depreciation groups 1 to 6 of the income tax law, straight-line
// ("R": percent of the price in the first year, the later years and after
// an increase) and accelerated ("Z": the three coefficients), and two
// accounting plans ("U": years). A firm keeps them on a code-list page;
// the demo firm has them from the start, so that its asset cards can be
// given a method. Rows already there are kept.
void writeDepreciationRates(db::Workspace& ws, const std::filesystem::path& folder) {
  BatchTable t(ws, folder, "zpodpis");
  if (t.table().goTop()) {
    ws.close(t.table().alias());
    return;
  }
  struct Group {
    int group;
    Decimal first, later, increased;  // straight-line, percent
    int coefficient;                  // accelerated: first year; later years one more
  };
  auto d = [](long long units, int places) { return Decimal::fromUnits(units, places); };
  const Group groups[] = {{1, Decimal(20), Decimal(40), d(333, 1), 3},     {2, Decimal(11), d(2225, 2), Decimal(20), 5},
                          {3, d(55, 1), d(105, 1), Decimal(10), 10},       {4, d(215, 2), d(515, 2), Decimal(5), 30},
                          {5, d(14, 1), d(34, 1), d(34, 1), 50},           {6, d(102, 2), d(202, 2), Decimal(2), 50}};
  int number = 0;
  auto row = [&](const std::string& label, const char* method, const char* kind, Decimal a, Decimal b, Decimal c,
                 int group) {
    t.append();
    t.set("cisloodp", ++number);
    t.set("priklad", label);
    t.set("druh", method);
    t.set("druhodp", kind);
    t.set("sazba", a);
    t.set("sazba1", b);
    t.set("sazba2", c);
    if (group > 0) {
      t.set("skup", group);
      t.set("oskupina", std::to_string(group));
    }
  };
  for (const Group& g : groups) {
    const std::string name = "Skupina " + std::to_string(g.group);
    row(name + " rovnoměrně", "Rovnoměrný", "R", g.first, g.later, g.increased, g.group);
    row(name + " zrychleně", "Zrychlený", "Z", Decimal(g.coefficient), Decimal(g.coefficient + 1),
        Decimal(g.coefficient), g.group);
  }
  row("Účetní odpisy 4 roky", "Účetní", "U", Decimal(4), Decimal(), Decimal(), 0);
  row("Účetní odpisy 6 let", "Účetní", "U", Decimal(6), Decimal(), Decimal(), 0);
  t.commit();
  ws.close(t.table().alias());
}

}  // namespace obr::data::demo
