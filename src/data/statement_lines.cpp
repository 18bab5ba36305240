/*
 * Carries the lines of four statement layouts as constant arrays and turns them into table rows in
 * a template folder. Each array goes row by row through an append helper into an open, emptied
 * table, and one commit then writes the whole table. The pair of default files comes last, because
 * it is copied from the tables on disk and not from the arrays. Before each write holdsLines is
 * asked, so a second run over a filled folder changes nothing. Within an array the order matters,
 * since a line's position is also its record number and the formulas address lines by that number.
 */
#include "data/statement_lines.h"

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::data {

namespace fs = std::filesystem;

namespace {

// The balance sheet in full: assets 001-077, liabilities from 078. Account
// lists follow the Czech standard chart; an account whose balance may fall
// on either side (social security, taxes) stands on both, and the filling
// keeps only the side where it is positive.
constexpr StatementLine kBalanceSheet[] = {
    {"001", "", "AKTIVA CELKEM", "e[2]+e[3]+e[37]+e[74]", "", "", 22},
    {"002", "A.", "Pohledávky za upsaný základní kapitál", "", "353;", "", 0},
    {"003", "B.", "Dlouhodobý majetek", "e[4]+e[14]+e[27]", "", "", 10},
    {"004", "B.I.", "Dlouhodobý nehmotný majetek", "e[5]+e[6]+e[9]+e[10]+e[11]", "", "", 3},
    {"005", "B.I.1.", "Nehmotné výsledky vývoje", "", "012;", "072;", 0},
    {"006", "B.I.2.", "Ocenitelná práva", "e[7]+e[8]", "", "", 1},
    {"007", "B.I.2.1.", "Software", "", "013;", "073;", 0},
    {"008", "B.I.2.2.", "Ostatní ocenitelná práva", "", "014;", "074;", 0},
    {"009", "B.I.3.", "Goodwill", "", "015;", "075;", 0},
    {"010", "B.I.4.", "Ostatní dlouhodobý nehmotný majetek", "", "011;018;019;", "078;079;091;", 0},
    {"011", "B.I.5.", "Poskytnuté zálohy na dlouhodobý nehmotný majetek a nedokončený dlouhodobý nehmotný majetek", "e[12]+e[13]", "", "", 2},
    {"012", "B.I.5.1.", "Poskytnuté zálohy na dlouhodobý nehmotný majetek", "", "051;", "095;", 0},
    {"013", "B.I.5.2.", "Nedokončený dlouhodobý nehmotný majetek", "", "041;", "093;", 0},
    {"014", "B.II.", "Dlouhodobý hmotný majetek", "e[15]+e[18]+e[19]+e[20]+e[24]", "", "", 7},
    {"015", "B.II.1.", "Pozemky a stavby", "e[16]+e[17]", "", "", 4},
    {"016", "B.II.1.1.", "Pozemky", "", "031;", "", 0},
    {"017", "B.II.1.2.", "Stavby", "", "021;", "081;", 0},
    {"018", "B.II.2.", "Hmotné movité věci a jejich soubory", "", "022;", "082;", 0},
    {"019", "B.II.3.", "Oceňovací rozdíl k nabytému majetku", "", "097;", "098;", 0},
    {"020", "B.II.4.", "Ostatní dlouhodobý hmotný majetek", "e[21]+e[22]+e[23]", "", "", 5},
    {"021", "B.II.4.1.", "Pěstitelské celky trvalých porostů", "", "025;", "085;", 0},
    {"022", "B.II.4.2.", "Dospělá zvířata a jejich skupiny", "", "026;", "086;", 0},
    {"023", "B.II.4.3.", "Jiný dlouhodobý hmotný majetek", "", "028;029;032;", "088;089;092;", 0},
    {"024", "B.II.5.", "Poskytnuté zálohy na dlouhodobý hmotný majetek a nedokončený dlouhodobý hmotný majetek", "e[25]+e[26]", "", "", 6},
    {"025", "B.II.5.1.", "Poskytnuté zálohy na dlouhodobý hmotný majetek", "", "052;", "", 0},
    {"026", "B.II.5.2.", "Nedokončený dlouhodobý hmotný majetek", "", "042;", "094;", 0},
    {"027", "B.III.", "Dlouhodobý finanční majetek", "e[28]+e[29]+e[30]+e[31]+e[32]+e[33]+e[34]", "", "", 9},
    {"028", "B.III.1.", "Podíly - ovládaná nebo ovládající osoba", "", "061;", "", 0},
    {"029", "B.III.2.", "Zápůjčky a úvěry - ovládaná nebo ovládající osoba", "", "066;", "", 0},
    {"030", "B.III.3.", "Podíly - podstatný vliv", "", "062;", "", 0},
    {"031", "B.III.4.", "Zápůjčky a úvěry - podstatný vliv", "", "", "", 0},
    {"032", "B.III.5.", "Ostatní dlouhodobé cenné papíry a podíly", "", "063;065;", "", 0},
    {"033", "B.III.6.", "Zápůjčky a úvěry - ostatní", "", "067;", "", 0},
    {"034", "B.III.7.", "Ostatní dlouhodobý finanční majetek", "e[35]+e[36]", "", "", 8},
    {"035", "B.III.7.1.", "Jiný dlouhodobý finanční majetek", "", "069;", "096;", 0},
    {"036", "B.III.7.2.", "Poskytnuté zálohy na dlouhodobý finanční majetek", "", "043;053;", "", 0},
    {"037", "C.", "Oběžná aktiva", "e[38]+e[46]+e[68]+e[71]", "", "", 20},
    {"038", "C.I.", "Zásoby", "e[39]+e[40]+e[41]+e[44]+e[45]", "", "", 12},
    {"039", "C.I.1.", "Materiál", "", "111;112;119;", "191;", 0},
    {"040", "C.I.2.", "Nedokončená výroba a polotovary", "", "121;122;", "192;193;", 0},
    {"041", "C.I.3.", "Výrobky a zboží", "e[42]+e[43]", "", "", 11},
    {"042", "C.I.3.1.", "Výrobky", "", "123;", "194;", 0},
    {"043", "C.I.3.2.", "Zboží", "", "131;132;139;", "196;", 0},
    {"044", "C.I.4.", "Mladá a ostatní zvířata a jejich skupiny", "", "124;", "195;", 0},
    {"045", "C.I.5.", "Poskytnuté zálohy na zásoby", "", "151;152;153;", "197;198;199;", 0},
    {"046", "C.II.", "Pohledávky", "e[47]+e[57]", "", "", 17},
    {"047", "C.II.1.", "Dlouhodobé pohledávky", "e[48]+e[49]+e[50]+e[51]+e[52]", "", "", 14},
    {"048", "C.II.1.1.", "Pohledávky z obchodních vztahů", "", "", "", 0},
    {"049", "C.II.1.2.", "Pohledávky - ovládaná nebo ovládající osoba", "", "", "", 0},
    {"050", "C.II.1.3.", "Pohledávky - podstatný vliv", "", "", "", 0},
    {"051", "C.II.1.4.", "Odložená daňová pohledávka", "", "", "", 0},
    {"052", "C.II.1.5.", "Pohledávky - ostatní", "e[53]+e[54]+e[55]+e[56]", "", "", 13},
    {"053", "C.II.1.5.1.", "Pohledávky za společníky", "", "", "", 0},
    {"054", "C.II.1.5.2.", "Dlouhodobé poskytnuté zálohy", "", "", "", 0},
    {"055", "C.II.1.5.3.", "Dohadné účty aktivní", "", "", "", 0},
    {"056", "C.II.1.5.4.", "Jiné pohledávky", "", "", "", 0},
    {"057", "C.II.2.", "Krátkodobé pohledávky", "e[58]+e[59]+e[60]+e[61]", "", "", 16},
    {"058", "C.II.2.1.", "Pohledávky z obchodních vztahů", "", "311;313;315;", "391;", 0},
    {"059", "C.II.2.2.", "Pohledávky - ovládaná nebo ovládající osoba", "", "351;", "", 0},
    {"060", "C.II.2.3.", "Pohledávky - podstatný vliv", "", "352;", "", 0},
    {"061", "C.II.2.4.", "Pohledávky - ostatní", "e[62]+e[63]+e[64]+e[65]+e[66]+e[67]", "", "", 15},
    {"062", "C.II.2.4.1.", "Pohledávky za společníky", "", "354;355;358;", "", 0},
    {"063", "C.II.2.4.2.", "Sociální zabezpečení a zdravotní pojištění", "", "336;", "", 0},
    {"064", "C.II.2.4.3.", "Stát - daňové pohledávky", "", "341;342;343;345;346;347;349;", "", 0},
    {"065", "C.II.2.4.4.", "Krátkodobé poskytnuté zálohy", "", "314;", "", 0},
    {"066", "C.II.2.4.5.", "Dohadné účty aktivní", "", "388;", "", 0},
    {"067", "C.II.2.4.6.", "Jiné pohledávky", "", "335;371;373;374;375;376;378;395;398;", "", 0},
    {"068", "C.III.", "Krátkodobý finanční majetek", "e[69]+e[70]", "", "", 18},
    {"069", "C.III.1.", "Podíly - ovládaná nebo ovládající osoba", "", "", "", 0},
    {"070", "C.III.2.", "Ostatní krátkodobý finanční majetek", "", "251;253;255;256;257;259;", "291;", 0},
    {"071", "C.IV.", "Peněžní prostředky", "e[72]+e[73]", "", "", 19},
    {"072", "C.IV.1.", "Peněžní prostředky v pokladně", "", "211;213;", "", 0},
    {"073", "C.IV.2.", "Peněžní prostředky na účtech", "", "221;261;", "", 0},
    {"074", "D.", "Časové rozlišení aktiv", "e[75]+e[76]+e[77]", "", "", 21},
    {"075", "D.1.", "Náklady příštích období", "", "381;", "", 0},
    {"076", "D.2.", "Komplexní náklady příštích období", "", "382;", "", 0},
    {"077", "D.3.", "Příjmy příštích období", "", "385;", "", 0},
    {"078", "", "PASIVA CELKEM", "e[79]+e[101]+e[141]", "", "", 40},
    {"079", "A.", "Vlastní kapitál", "e[80]+e[84]+e[92]+e[95]+e[99]+e[100]", "", "", 39},
    {"080", "A.I.", "Základní kapitál", "e[81]+e[82]+e[83]", "", "", 23},
    {"081", "A.I.1.", "Základní kapitál", "", "411;491;", "", 0},
    {"082", "A.I.2.", "Vlastní podíly (-)", "", "252;", "", 0},
    {"083", "A.I.3.", "Změny základního kapitálu", "", "419;", "", 0},
    {"084", "A.II.", "Ážio a kapitálové fondy", "e[85]+e[86]", "", "", 25},
    {"085", "A.II.1.", "Ážio", "", "412;", "", 0},
    {"086", "A.II.2.", "Kapitálové fondy", "e[87]+e[88]+e[89]+e[90]+e[91]", "", "", 24},
    {"087", "A.II.2.1.", "Ostatní kapitálové fondy", "", "413;", "", 0},
    {"088", "A.II.2.2.", "Oceňovací rozdíly z přecenění majetku a závazků (+/-)", "", "414;", "", 0},
    {"089", "A.II.2.3.", "Oceňovací rozdíly z přecenění při přeměnách obchodních korporací (+/-)", "", "418;", "", 0},
    {"090", "A.II.2.4.", "Rozdíly z přeměn obchodních korporací (+/-)", "", "417;", "", 0},
    {"091", "A.II.2.5.", "Rozdíly z ocenění při přeměnách obchodních korporací (+/-)", "", "416;", "", 0},
    {"092", "A.III.", "Fondy ze zisku", "e[93]+e[94]", "", "", 26},
    {"093", "A.III.1.", "Ostatní rezervní fondy", "", "421;", "", 0},
    {"094", "A.III.2.", "Statutární a ostatní fondy", "", "423;427;", "", 0},
    {"095", "A.IV.", "Výsledek hospodaření minulých let (+/-)", "e[96]+e[97]+e[98]", "", "", 27},
    {"096", "A.IV.1.", "Nerozdělený zisk minulých let", "", "428;431;", "", 0},
    {"097", "A.IV.2.", "Neuhrazená ztráta minulých let (-)", "", "429;", "", 0},
    {"098", "A.IV.3.", "Jiný výsledek hospodaření minulých let (+/-)", "", "426;", "", 0},
    {"099", "A.V.", "Výsledek hospodaření běžného účetního období (+/-)", "e[1]-e[80]-e[84]-e[92]-e[95]-e[100]-e[101]-e[141] ", "", "", 38},
    {"100", "A.VI.", "Rozhodnuto o zálohové výplatě podílu na zisku (-)", "", "432;", "", 0},
    {"101", "B.+C.", "Cizí zdroje", "e[102]+e[107]", "", "", 36},
    {"102", "B.", "Rezervy", "e[103]+e[104]+e[105]+e[106]", "", "", 28},
    {"103", "B.1.", "Rezerva na důchody a podobné závazky", "", "", "", 0},
    {"104", "B.2.", "Rezerva na daň z příjmů", "", "453;", "", 0},
    {"105", "B.3.", "Rezervy podle zvláštních právních předpisů", "", "451;", "", 0},
    {"106", "B.4.", "Ostatní rezervy", "", "459;", "", 0},
    {"107", "C.", "Závazky", "e[108]+e[123]", "", "", 35},
    {"108", "C.I.", "Dlouhodobé závazky", "e[109]+e[112]+e[113]+e[114]+e[115]+e[116]+e[117]+e[118]+e[119]", "", "", 31},
    {"109", "C.I.1.", "Vydané dluhopisy", "e[110]+e[111]", "", "", 29},
    {"110", "C.I.1.1.", "Vyměnitelné dluhopisy", "", "", "", 0},
    {"111", "C.I.1.2.", "Ostatní dluhopisy", "", "473;", "", 0},
    {"112", "C.I.2.", "Závazky k úvěrovým institucím", "", "461;", "", 0},
    {"113", "C.I.3.", "Dlouhodobé přijaté zálohy", "", "475;", "", 0},
    {"114", "C.I.4.", "Závazky z obchodních vztahů", "", "", "", 0},
    {"115", "C.I.5.", "Dlouhodobé směnky k úhradě", "", "478;", "", 0},
    {"116", "C.I.6.", "Závazky - ovládaná nebo ovládající osoba", "", "471;", "", 0},
    {"117", "C.I.7.", "Závazky - podstatný vliv", "", "472;", "", 0},
    {"118", "C.I.8.", "Odložený daňový závazek", "", "481;", "", 0},
    {"119", "C.I.9.", "Závazky - ostatní", "e[120]+e[121]+e[122]", "", "", 30},
    {"120", "C.I.9.1.", "Závazky ke společníkům", "", "476;", "", 0},
    {"121", "C.I.9.2.", "Dohadné účty pasivní", "", "", "", 0},
    {"122", "C.I.9.3.", "Jiné závazky", "", "474;479;", "", 0},
    {"123", "C.II.", "Krátkodobé závazky", "e[124]+e[127]+e[128]+e[129]+e[130]+e[131]+e[132]+e[133]", "", "", 34},
    {"124", "C.II.1.", "Vydané dluhopisy", "e[125]+e[126]", "", "", 32},
    {"125", "C.II.1.1.", "Vyměnitelné dluhopisy", "", "", "", 0},
    {"126", "C.II.1.2.", "Ostatní dluhopisy", "", "241;", "", 0},
    {"127", "C.II.2.", "Závazky k úvěrovým institucím", "", "231;232;", "", 0},
    {"128", "C.II.3.", "Krátkodobé přijaté zálohy", "", "324;", "", 0},
    {"129", "C.II.4.", "Závazky z obchodních vztahů", "", "321;325;", "", 0},
    {"130", "C.II.5.", "Krátkodobé směnky k úhradě", "", "322;", "", 0},
    {"131", "C.II.6.", "Závazky - ovládaná nebo ovládající osoba", "", "361;", "", 0},
    {"132", "C.II.7.", "Závazky - podstatný vliv", "", "362;", "", 0},
    {"133", "C.II.8.", "Závazky ostatní", "e[134]+e[135]+e[136]+e[137]+e[138]+e[139]+e[140]", "", "", 33},
    {"134", "C.II.8.1.", "Závazky ke společníkům", "", "364;365;366;367;368;", "", 0},
    {"135", "C.II.8.2.", "Krátkodobé finanční výpomoci", "", "249;", "", 0},
    {"136", "C.II.8.3.", "Závazky k zaměstnancům", "", "331;333;", "", 0},
    {"137", "C.II.8.4.", "Závazky ze sociálního zabezpečení a zdravotního pojištění", "", "336;", "", 0},
    {"138", "C.II.8.5.", "Stát - daňové závazky a dotace", "", "341;342;343;345;346;347;349;", "", 0},
    {"139", "C.II.8.6.", "Dohadné účty pasivní", "", "389;", "", 0},
    {"140", "C.II.8.7.", "Jiné závazky", "", "372;377;379;", "", 0},
    {"141", "D.", "Časové rozlišení pasiv", "e[142]+e[143]", "", "", 37},
    {"142", "D.1.", "Výdaje příštích období", "", "383;", "", 0},
    {"143", "D.2.", "Výnosy příštích období", "", "384;", "", 0},
};

// The profit and loss by nature in full; line 55 is the result of the period.
constexpr StatementLine kProfitAndLoss[] = {
    {"  1", "I.", "Tržby z prodeje výrobků a služeb", "", "601;602;", "", 0},
    {"  2", "II.", "Tržby za prodej zboží", "", "604;", "", 0},
    {"  3", "A.", "Výkonová spotřeba", "e[4]+e[5]+e[6]", "", "", 1},
    {"  4", "A.1.", "Náklady vynaložené na prodané zboží", "", "504;", "", 0},
    {"  5", "A.2.", "Spotřeba materiálu a energie", "", "501;502;503;", "", 0},
    {"  6", "A.3.", "Služby", "", "511;512;513;518;", "", 0},
    {"  7", "B.", "Změna stavu zásob vlastní činnosti (+/-)", "", "581;582;583;584;", "", 0},
    {"  8", "C.", "Aktivace (-)", "", "585;586;587;588;", "", 0},
    {"  9", "D.", "Osobní náklady", "e[10]+e[11]", "", "", 3},
    {" 10", "D.1.", "Mzdové náklady", "", "521;522;523;", "", 0},
    {" 11", "D.2.", "Náklady na sociální zabezpečení, zdravotní pojištění a ostatní náklady", "e[12]+e[13]", "", "", 2},
    {" 12", "D.2.1.", "Náklady na sociální zabezpečení a zdravotní pojištění", "", "524;525;", "", 0},
    {" 13", "D.2.2.", "Ostatní náklady", "", "526;527;528;", "", 0},
    {" 14", "E.", "Úpravy hodnot v provozní oblasti", "e[15]+e[18]+e[19]", "", "", 5},
    {" 15", "E.1.", "Úpravy hodnot dlouhodobého nehmotného a hmotného majetku", "e[16]+e[17]", "", "", 4},
    {" 16", "E.1.1.", "Úpravy hodnot dlouhodobého nehmotného a hmotného majetku - trvalé", "", "551;557;", "", 0},
    {" 17", "E.1.2.", "Úpravy hodnot dlouhodobého nehmotného a hmotného majetku - dočasné", "", "559;", "", 0},
    {" 18", "E.2.", "Úpravy hodnot zásob", "", "", "", 0},
    {" 19", "E.3.", "Úpravy hodnot pohledávek", "", "558;", "", 0},
    {" 20", "III.", "Ostatní provozní výnosy", "e[21]+e[22]+e[23]", "", "", 6},
    {" 21", "III.1.", "Tržby z prodaného dlouhodobého majetku", "", "641;", "", 0},
    {" 22", "III.2.", "Tržby z prodaného materiálu", "", "642;", "", 0},
    {" 23", "III.3.", "Jiné provozní výnosy", "", "644;646;648;697;", "", 0},
    {" 24", "F.", "Ostatní provozní náklady", "e[25]+e[26]+e[27]+e[28]+e[29]", "", "", 7},
    {" 25", "F.1.", "Zůstatková cena prodaného dlouhodobého majetku", "", "541;", "", 0},
    {" 26", "F.2.", "Prodaný materiál", "", "542;", "", 0},
    {" 27", "F.3.", "Daně a poplatky", "", "531;532;538;", "", 0},
    {" 28", "F.4.", "Rezervy v provozní oblasti a komplexní náklady příštích období", "", "552;554;555;", "", 0},
    {" 29", "F.5.", "Jiné provozní náklady", "", "543;544;545;546;547;548;549;597;", "", 0},
    {" 30", "*", "Provozní výsledek hospodaření (+/-)", "e[1]+e[2]-e[3]-e[7]-e[8]-e[9]-e[14]+e[20]-e[24]", "", "", 8},
    {" 31", "IV.", "Výnosy z dlouhodobého finančního majetku - podíly", "e[32]+e[33]", "", "", 9},
    {" 32", "IV.1.", "Výnosy z podílů - ovládaná nebo ovládající osoba", "", "665;", "", 0},
    {" 33", "IV.2.", "Ostatní výnosy z podílů", "", "", "", 0},
    {" 34", "G.", "Náklady vynaložené na prodané podíly", "", "561;", "", 0},
    {" 35", "V.", "Výnosy z ostatního dlouhodobého finančního majetku", "e[36]+e[37]", "", "", 10},
    {" 36", "V.1.", "Výnosy z ostatního dlouhodobého finančního majetku - ovládaná nebo ovládající osoba", "", "", "", 0},
    {" 37", "V.2.", "Ostatní výnosy z ostatního dlouhodobého finančního majetku", "", "", "", 0},
    {" 38", "H.", "Náklady související s ostatním dlouhodobým finančním majetkem", "", "566;", "", 0},
    {" 39", "VI.", "Výnosové úroky a podobné výnosy", "e[40]+e[41]", "", "", 11},
    {" 40", "VI.1.", "Výnosové úroky a podobné výnosy - ovládaná nebo ovládající osoba", "", "", "", 0},
    {" 41", "VI.2.", "Ostatní výnosové úroky a podobné výnosy", "", "662;", "", 0},
    {" 42", "I.", "Úpravy hodnot a rezervy ve finanční oblasti", "", "574;579;", "", 0},
    {" 43", "J.", "Nákladové úroky a podobné náklady", "e[44]+e[45]", "", "", 12},
    {" 44", "J.1.", "Nákladové úroky a podobné náklady - ovládaná nebo ovládající osoba", "", "", "", 0},
    {" 45", "J.2.", "Ostatní nákladové úroky a podobné náklady", "", "562;", "", 0},
    {" 46", "VII.", "Ostatní finanční výnosy", "", "661;663;664;666;667;668;698;", "", 0},
    {" 47", "K.", "Ostatní finanční náklady", "", "563;564;567;568;569;598;", "", 0},
    {" 48", "*", "Finanční výsledek hospodaření (+/-)", "e[31]-e[34]+e[35]-e[38]+e[39]-e[42]-e[43]+e[46]-e[47]", "", "", 13},
    {" 49", "**", "Výsledek hospodaření před zdaněním (+/-)", "e[30]+e[48]", "", "", 14},
    {" 50", "L.", "Daň z příjmů", "e[51]+e[52]", "", "", 15},
    {" 51", "L.1.", "Daň z příjmů splatná", "", "591;595;", "", 0},
    {" 52", "L.2.", "Daň z příjmů odložená (+/-)", "", "592;", "", 0},
    {" 53", "**", "Výsledek hospodaření po zdanění (+/-)", "e[49]-e[50]", "", "", 16},
    {" 54", "M.", "Převod podílu na výsledku hospodaření společníkům (+/-)", "", "596;", "", 0},
    {" 55", "***", "Výsledek hospodaření za účetní období (+/-)", "e[53]-e[54]", "", "", 17},
    {" 56", "*", "Čistý obrat za účetní období", "e[1]+e[2]+e[20]+e[31]+e[35]+e[39]+e[46]", "", "", 18},
};

// The last column points into kBalanceSheet by line number, so a line inserted or renumbered there
// means changes here as well. Line "005", for example, prints full line "014", because full lines
// "005" to "013" are details of "004" that this layout leaves out. There are no formulas or
// account lists here: totals too, such as "001" and "015", are taken from the full statement and
// not summed again.
constexpr AbbreviatedLine kAbbreviatedBalanceSheet[] = {
    {"001", "", "AKTIVA CELKEM", "001"},
    {"002", "A.", "Pohledávky za upsaný základní kapitál", "002"},
    {"003", "B.", "Dlouhodobý majetek", "003"},
    {"004", "B.I.", "Dlouhodobý nehmotný majetek", "004"},
    {"005", "B.II.", "Dlouhodobý hmotný majetek", "014"},
    {"006", "B.III.", "Dlouhodobý finanční majetek", "027"},
    {"007", "C.", "Oběžná aktiva", "037"},
    {"008", "C.I.", "Zásoby", "038"},
    {"009", "C.II.", "Pohledávky", "046"},
    {"010", "C.II.1.", "Dlouhodobé pohledávky", "047"},
    {"011", "C.II.2.", "Krátkodobé pohledávky", "057"},
    {"012", "C.III.", "Krátkodobý finanční majetek", "068"},
    {"013", "C.IV.", "Peněžní prostředky", "071"},
    {"014", "D.", "Časové rozlišení aktiv", "074"},
    {"015", "", "PASIVA CELKEM", "078"},
    {"016", "A.", "Vlastní kapitál", "079"},
    {"017", "A.I.", "Základní kapitál", "080"},
    {"018", "A.II.", "Ážio a kapitálové fondy", "084"},
    {"019", "A.III.", "Fondy ze zisku", "092"},
    {"020", "A.IV.", "Výsledek hospodaření minulých let (+/-)", "095"},
    {"021", "A.V.", "Výsledek hospodaření běžného účetního období (+/-)", "099"},
    {"022", "A.VI.", "Rozhodnuto o zálohové výplatě podílu na zisku (-)", "100"},
    {"023", "B.+C.", "Cizí zdroje", "101"},
    {"024", "B.", "Rezervy", "102"},
    {"025", "C.", "Závazky", "107"},
    {"026", "C.I.", "Dlouhodobé závazky", "108"},
    {"027", "C.II.", "Krátkodobé závazky", "123"},
    {"028", "D.", "Časové rozlišení pasiv", "141"},
};

constexpr AbbreviatedLine kAbbreviatedProfitAndLoss[] = {
    {"  1", "I.", "Tržby z prodeje výrobků a služeb", "  1"},
    {"  2", "II.", "Tržby za prodej zboží", "  2"},
    {"  3", "A.", "Výkonová spotřeba", "  3"},
    {"  4", "B.", "Změna stavu zásob vlastní činnosti (+/-)", "  7"},
    {"  5", "C.", "Aktivace (-)", "  8"},
    {"  6", "D.", "Osobní náklady", "  9"},
    {"  7", "E.", "Úpravy hodnot v provozní oblasti", " 14"},
    {"  8", "III.", "Ostatní provozní výnosy", " 20"},
    {"  9", "F.", "Ostatní provozní náklady", " 24"},
    {" 10", "*", "Provozní výsledek hospodaření (+/-)", " 30"},
    {" 11", "IV.", "Výnosy z dlouhodobého finančního majetku - podíly", " 31"},
    {" 12", "G.", "Náklady vynaložené na prodané podíly", " 34"},
    {" 13", "V.", "Výnosy z ostatního dlouhodobého finančního majetku", " 35"},
    {" 14", "H.", "Náklady související s ostatním dlouhodobým finančním majetkem", " 38"},
    {" 15", "VI.", "Výnosové úroky a podobné výnosy", " 39"},
    {" 16", "I.", "Úpravy hodnot a rezervy ve finanční oblasti", " 42"},
    {" 17", "J.", "Nákladové úroky a podobné náklady", " 43"},
    {" 18", "VII.", "Ostatní finanční výnosy", " 46"},
    {" 19", "K.", "Ostatní finanční náklady", " 47"},
    {" 20", "*", "Finanční výsledek hospodaření (+/-)", " 48"},
    {" 21", "**", "Výsledek hospodaření před zdaněním (+/-)", " 49"},
    {" 22", "L.", "Daň z příjmů", " 50"},
    {" 23", "**", "Výsledek hospodaření po zdanění (+/-)", " 53"},
    {" 24", "M.", "Převod podílu na výsledku hospodaření společníkům (+/-)", " 54"},
    {" 25", "***", "Výsledek hospodaření za účetní období (+/-)", " 55"},
    {" 26", "*", "Čistý obrat za účetní období", " 56"},
};

// Picks the array to write and with it the row form: full or abbreviated, balance sheet or profit
// and loss. A new value needs its own case in appendLines, which has no default branch and would
// otherwise append nothing.
enum class Layout { BalanceSheet, ProfitAndLoss, AbbreviatedBalanceSheet, AbbreviatedProfitAndLoss };

// Ties a table to the layout that fills it.
struct LineTable {
  // The key under which the catalogue knows the table. It has to exist there, because
  // writeTemplateStatements uses the result of the lookup directly.
  const char* name;
  Layout layout;
};
// The tables are handled in this order, which is also the order of their names in the list
// writeTemplateStatements returns. The first two are needed again afterwards as the sources of the
// default pair.
constexpr LineTable kLineTables[] = {{"VROZ", Layout::BalanceSheet},
                                     {"VZZ", Layout::ProfitAndLoss},
                                     {"VROZZ", Layout::AbbreviatedBalanceSheet},
                                     {"VZZZ", Layout::AbbreviatedProfitAndLoss}};

// The text in `text` and, cut at a blank, what does not fit in `text2`.
void setText(db::Table& t, std::string_view whole) {
  // The limit is read from the open table and not fixed here, so the split follows the field when
  // its width in the structure changes.
  const auto width = static_cast<std::size_t>(t.structure().field(t.field("text")).width);
  std::string first(whole), rest;
  // A text that fits skips the split and leaves `rest` empty, so `text2` is then written empty.
  if (text::length(whole) > width) {
    std::size_t cut = std::string::npos, chars = 0;
    // The loop looks at one character more than the width, so that a blank directly behind a full
    // field still counts as a place to cut. With a width of 10, "Krátkodobé pohledávky" has its
    // blank as the eleventh character: `chars` is 10 there, the test still holds, and the parts
    // become "Krátkodobé" and "pohledávky". With `<` that blank would be missed and the text would
    // stay whole.
    for (std::size_t i = 0; i < whole.size() && chars <= width; ++i) {
      const auto c = static_cast<unsigned char>(whole[i]);
      // In UTF-8 the second and later bytes of a character have the form 10xxxxxx. Passing over
      // them makes `chars` count characters while `i` goes on counting bytes. The "á" in the
      // example above is C3 A1: C3 is counted and A1 is skipped, so the blank after ten characters
      // is found at byte 12.
      if ((c & 0xC0) == 0x80) continue;
      // Each later blank replaces the earlier one, so the first part becomes as long as whole
      // words allow.
      if (c == ' ') cut = i;
      ++chars;
    }
    // Without a blank inside the limit there is no cut: the whole text stays in `first` and is
    // handed to the field as it is, with nothing in `text2`.
    if (cut != std::string::npos) {
      first = std::string(whole.substr(0, cut));
      // The blank at the cut goes into neither field, so whoever joins the two parts has to put it
      // back.
      rest = std::string(whole.substr(cut + 1));
    }
  }
  // Both fields are set on the current row, so the row must have been appended before this is
  // called.
  t.set("text", first);
  t.set("text2", rest);
}

// The line number of a full line ("001", "  1").
int numberOf(const char* line) { return std::stoi(std::string(text::trim(line))); }

// Adds one row for a line of a full statement and fills it. The row is only pending in the
// buffered table afterwards; the commit in writeTemplateStatements brings it to disk.
void appendFull(db::Table& t, const StatementLine& l, bool balanceSheet) {
  // The conversion is decimal, so leading zeros do no harm: "078" gives 78 and "  1" gives 1. A
  // line number without digits would make std::stoi throw.
  const int n = numberOf(l.line);
  // The formula alone decides whether a line is a sum. Having no accounts is not enough: line
  // "031" of the balance sheet has neither accounts nor a formula and is still written as a line
  // of accounts.
  const bool sum = *l.formula != '\0';
  t.appendBlank();
  t.set("cradku", l.line);
  t.set("oznac", l.mark);
  setText(t, l.text);
  t.set("sumrad", sum);
  t.set("text4", l.formula);
  t.set("cvypu", n);
  // Sums have to be computed in this order, which is not the order of the lines. Line "004" has 3
  // because its formula uses "006" with 1 and "011" with 2. The year's result "099" has 38, as it
  // needs the asset total "001" with 22 and the other liabilities groups up to 37; only then can
  // "079" with 39 and "078" with 40 follow. Lines of accounts carry 0. A changed formula may
  // therefore require new numbers here.
  t.set("cvyps", l.sumOrder);
  if (balanceSheet) {
    // The side follows from the line number: 77 is still an asset line, 78 the first one that is
    // not.
    t.set("aktiva", n < kFirstLiabilitiesLine);
    // The balance sheet keeps two account lists for a line, so that a correction stands apart from
    // the gross value: line "017" has "021;" here and "081;" as its correction. Each account in a
    // list ends with a semicolon, the last one included.
    t.set("tbrutto", l.accounts);
    t.set("tkorekce", l.correction);
  } else {
    // The profit and loss has a single account list. Its lines all leave `correction` empty, so
    // nothing is lost by not writing it.
    t.set("tsledo", l.accounts);
  }
}

// Adds one row for a line of an abbreviated statement. Such a row has no accounts, formula or sum
// order of its own; the reference in `radekplne` is the only source of its values. As with
// appendFull, the row waits for the caller's commit.
void appendAbbreviated(db::Table& t, const AbbreviatedLine& l, bool balanceSheet) {
  t.appendBlank();
  t.set("cradku", l.line);
  t.set("oznac", l.mark);
  setText(t, l.text);
  // This is the line's number within the abbreviated layout, not the number of the full line it
  // refers to.
  t.set("cvypu", numberOf(l.line));
  t.set("radekplne", l.full);
  // The side has to be judged by the full line, as kFirstLiabilitiesLine counts in the full
  // numbering. Line "014" refers to "074" and is an asset, line "015" refers to "078" and is not.
  // Judged by their own numbers, which end at 28, all lines would come out as assets.
  if (balanceSheet) t.set("aktiva", numberOf(l.full) < kFirstLiabilitiesLine);
}

// Appends a whole layout in array order. The table must be empty beforehand: only then does line n
// land in record n, which is what a reference such as e[37] in a formula counts on.
void appendLines(db::Table& t, Layout layout) {
  switch (layout) {
    case Layout::BalanceSheet:
      // The flag passed along must match the array, because it chooses the fields: `aktiva`,
      // `tbrutto` and `tkorekce` for the balance sheet, `tsledo` for the profit and loss.
      for (const StatementLine& l : kBalanceSheet) appendFull(t, l, true);
      break;
    case Layout::ProfitAndLoss:
      for (const StatementLine& l : kProfitAndLoss) appendFull(t, l, false);
      break;
    case Layout::AbbreviatedBalanceSheet:
      for (const AbbreviatedLine& l : kAbbreviatedBalanceSheet) appendAbbreviated(t, l, true);
      break;
    case Layout::AbbreviatedProfitAndLoss:
      for (const AbbreviatedLine& l : kAbbreviatedProfitAndLoss) appendAbbreviated(t, l, false);
      break;
  }
}

// Workspace options that differ from the defaults only in the clock. A null clock is passed on as
// it is, which is the case when writeTemplateStatements is called without one. The options hold
// just the pointer, so the caller keeps ownership of the clock.
db::WorkspaceOptions optionsWith(const Clock* clock) {
  db::WorkspaceOptions o;
  o.clock = clock;
  return o;
}

}  // namespace

// These spans look straight at the constant arrays, so they stay valid for the whole run and
// nothing is copied. Line n is found at index n - 1 in each of them.
std::span<const StatementLine> balanceSheetLines() { return kBalanceSheet; }
std::span<const StatementLine> profitAndLossLines() { return kProfitAndLoss; }
std::span<const AbbreviatedLine> abbreviatedBalanceSheetLines() { return kAbbreviatedBalanceSheet; }
std::span<const AbbreviatedLine> abbreviatedProfitAndLossLines() { return kAbbreviatedProfitAndLoss; }

// Opens the file in a workspace of its own that ends with the call, so the table is not kept open
// when writeTemplateStatements goes on to open it exclusively. Callers check that the file exists,
// or create it, before asking.
bool holdsLines(const fs::path& file) {
  try {
    db::Workspace ws;
    // Only visible rows count, so a table whose rows are all marked deleted is taken as empty and
    // may be filled again.
    return ws.open(file, "lines", db::OpenMode{.readOnly = true}).countVisible() > 0;
  } catch (const db::DbError&) {
    // Answering true makes the callers pass the file by. In writeTemplateStatements a table that
    // cannot be opened is thus skipped without an error, and its name is missing from the returned
    // list. Only db::DbError is turned into this answer; other exceptions go through to the
    // caller.
    return true;
  }
}

// Works in two stages, first the four line tables, then the default pair made from two of them.
// Each table is committed separately, so an exception part way leaves the earlier ones filled; the
// next call finds lines in them, skips them and carries on with the rest.
std::vector<std::string> writeTemplateStatements(const fs::path& folder, const Clock* clock) {
  std::vector<std::string> written;
  std::error_code ec;
  for (const LineTable& lt : kLineTables) {
    const TableSpec& spec = *Catalogue::instance().find(lt.name);
    const fs::path file = tableFile(spec, folder);
    // A missing table is created first and then goes the same way as one that exists without
    // lines. With the error code passed in, exists does not throw, and a failed check counts as
    // missing.
    if (!fs::exists(file, ec)) createTable(spec, folder, clock);
    // This test has to come before the zap below, which would otherwise wipe out lines somebody
    // has entered.
    if (holdsLines(file)) continue;
    db::Workspace ws(optionsWith(clock));
    // Emptying a table with zap requires exclusive use. Buffering holds the appended rows back
    // until the commit, whose result then speaks for all of them.
    db::Table& t = ws.open(file, spec.alias, db::OpenMode{.exclusive = true, .buffered = true});
    addCatalogueTags(t, spec, 0);
    // Starting from no records at all also makes the first appended line record 1. Rows merely
    // marked deleted would still occupy record numbers and push every line away from the number
    // its formulas use.
    t.zap();  // rows marked deleted go too
    appendLines(t, lt.layout);
    const db::CommitResult r = t.commit();
    // A failed commit ends the whole run, with the path and the system error number in the
    // exception. The name is added to the list only after this check, so the list never names a
    // table whose commit failed.
    if (!r.ok) throw db::DbError(r.error, file.string(), r.message, r.sysErrno);
    written.push_back(file.filename().string());
  }
  // One file of the default pair and the catalogue name of the line table it is copied from.
  struct Pair {
    const char* file;
    const char* from;
  };
  // This must run after the loop above, when VROZ and VZZ exist. The pair takes whatever those
  // tables hold: if VROZ already had lines of its own, VYKAZ.ROZ gets these and not the ones in
  // kBalanceSheet.
  for (const Pair& p : {Pair{kDefaultBalanceSheet, "VROZ"}, Pair{kDefaultProfitAndLoss, "VZZ"}}) {
    // The name is looked up without regard to case, and the same path then serves the check, the
    // removal and the writing. An existing "vykaz.roz" is therefore replaced and does not end up
    // beside a second file on systems that tell case apart.
    const fs::path file = db::findNoCase(folder, p.file);
    if (fs::exists(file, ec)) {
      if (holdsLines(file)) continue;
      // Reached only when the file could be read and holds no line. This form of remove throws on
      // failure, and what it throws is fs::filesystem_error, not db::DbError.
      fs::remove(file);
    }
    db::Workspace ws(optionsWith(clock));
    // The source is only read, so read-only access is enough. The lookup in the catalogue succeeds
    // here because the loop above has already used the same two names.
    db::Table& source = ws.open(tableFile(*Catalogue::instance().find(p.from), folder), "source",
                                db::OpenMode{.readOnly = true});
    db::Workspace::writeOut(source, file, clock);
    // The pair's names follow the table names in the list, again without the folder.
    written.push_back(file.filename().string());
  }
  // For a folder without any of these files the list has six names. An empty list means that all
  // six were passed by, because they hold lines or could not be read.
  return written;
}

}  // namespace obr::data
