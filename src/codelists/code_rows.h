#pragma once
// The rules of the rows of the smaller code lists that their pages follow:
// the blocks' default accounts and the shared values behind their pickers,
// the question before a block is deleted, the presets and the working
// account of a document kind.

#include <array>
#include <string>
#include <string_view>

namespace obr::codelists {

// A column of a code-list row and the shared value that its picker shows.
struct PickedColumn {
  const char* column;
  const char* value;
};

// The blocks' eight default accounts, in the order their shared values
// start in a run: 504.00, 602.00, 311.00, 321.00, 211.00, 343.10, 343.20,
// 221.00.
inline constexpr std::array<PickedColumn, 8> kBlockAccounts{{{"nakimp", "qnakimp"},
                                                            {"vynimp", "qvynimp"},
                                                            {"pohimp", "qpohimp"},
                                                            {"zavimp", "qzavimp"},
                                                            {"pokimp", "qpokimp"},
                                                            {"dpnimp", "qdpnimp"},
                                                            {"dpvimp", "qdpvimp"},
                                                            {"banimp", "qbanimp"}}};

// "Opravdu zrušit blok:" + the code as stored + a blank + the trimmed name + " ?".
std::string blockDeleteQuestion(std::string_view blok, std::string_view nazblok);

// The document kind's columns taken from pickers, the centre and block among them.
inline constexpr std::array<PickedColumn, 9> kKindPicked{{{"pmd", "qmd"},
                                                         {"pdal", "qdal"},
                                                         {"pmddph", "qmddph"},
                                                         {"pdaldph", "qdaldph"},
                                                         {"pstredisko", "qstre"},
                                                         {"pblok", "qblok"},
                                                         {"pbanka", "qbankau"},
                                                         {"ppokladna", "qpoklu"},
                                                         {"pucprac", "qpracuc"}}};

// What a new kind's account pickers start with: no account yet.
inline const std::string kNoKindAccount = "   .     ";
// The working account a new kind proposes.
inline const std::string kKindWorkingAccount = "395.00000";
// A kind's working account as stored: "395.00" when its first three places are blank.
std::string kindWorkingAccount(std::string_view pracuc);

}  // namespace obr::codelists

namespace obr::codelists {

// "Opravdu chcete smazat pokladnu " + the trimmed designation, a blank, the trimmed name + "?".
std::string registerDeleteQuestion(std::string_view upok, std::string_view unazev);
// "Opravdu chcete vynulovat pokladnu " + the designation as stored, a blank, the trimmed name + "?".
std::string registerEmptyQuestion(std::string_view upok, std::string_view unazev);
// Whether a cash document belongs to the register when it is to be emptied:
// both designations trimmed and compared case-blind.
bool emptiedWithRegister(std::string_view oznaceni, std::string_view upok);

}  // namespace obr::codelists
