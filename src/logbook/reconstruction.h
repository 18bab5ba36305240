#pragma once
// The reconstruction of a vehicle's missing trips over a period: the lists
// it starts with, the days it skips, the kilometres to add and those the
// fuel bought allows, its checks, the generation of keyless trips from the
// frequent trips (held locked by this user until the review keeps or drops
// them), and the review's keep and discard. The random draws go through an
// injected source, so a run can be repeated row by row.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "logbook/procedures.h"
#include "runtime/date.h"
#include "runtime/db/value.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kUnknownDriver = "Neurčeno";
inline const std::string kIsholyBadArgument = "Procedura IsHoly - špatný parametr!";
inline const std::string kNoPeriodToCount = "Musíte zadat období, ve kterém chcete zjistit spotřebu";
inline const std::string kNoPeriod = "Musíte zadat období, ve kterém chcete pro které chcete rekonstruovat";
inline const std::string kStartAfterEnd = "Počáteční datum je větší než koncový!";
inline const std::string kNoTarget = "Musíte zadat počet km k rekonstrukci!";
inline const std::string kEveryWeekdaySkipped = "Máte zakázány všechny dny v týdnu - nelze rekonstruovat!";
inline const std::string kNoFrequentTrips = "Nemáte zadané žádné časté jízdy, nejprve je nutné nějaké zadat";
inline const std::string kNoTripWithinCap =
    "V seznamu častých jízd nejsou jízdy s nižším\npočtem km než je omezení - nelze pokračovat";
inline const std::string kBadLitres = "Nemáte v pořádku stavy litrů na dokladech (pravděpodobně zbývajících)";
inline const std::string kNoConsumptionFound = "Nelze nalézt spotřebu";
inline const std::string kLimitWarning =
    "POZOR - omezili jste kilometry tak, že nebude možné\n   zrekonstruovat Vámi požadovaný počet kilometrů";
inline const std::string kDateListed = "Toto datum již v seznamu je!";
inline const std::string kGenerating = "Probíhá generování jízd";
inline const std::string kWritingTrips = "Probíhá zapisování jízd";

// The days skipped every year, as the list starts.
inline const std::vector<std::string> kYearlyHolidays = {"01.01.", "01.05.", "08.05.", "05.07.", "06.07.", "28.09.",
                                                         "28.10.", "17.11.", "24.12.", "25.12.", "26.12."};

// The drivers of every trip ("Neurčeno" alone when no trip has one) and the
// purposes of every trip with the standard ones, as the lists start.
std::vector<std::string> reconstructionDrivers(db::Table& trips);
std::vector<std::string> reconstructionPurposes(db::Table& trips);

// The days to skip: rows "dd.mm." every year, rows "dd.mm.yyyy" once.
struct SkippedDays {
  std::vector<std::string> yearly, dated;
};
SkippedDays skippedDays(const std::vector<std::string>& selectedRows);
// 1 when the date is a day to skip, 0 when not; nothing, after
// kIsholyBadArgument, for an argument that is not a date.
std::optional<int> isholy(Session& s, const db::Value& day, const SkippedDays& skipped);

// The vehicle's current reading: the highest reading after among its trips
// (0 without trips); the kilometres of its trips dated within the period.
long long highestReading(db::Table& trips, std::string_view plate);
long long periodKm(db::Table& trips, std::string_view plate, Date from, Date to);

// The kilometres the fuel of the period allows: the litres bought in it plus
// those left in the tank before the first filling on or after its start, at
// the vehicle's consumption, rounded half away from zero. A refusal names why
// there is no figure.
struct FuelReach {
  Decimal litres;
  long long km = 0;
  std::string refusal;
};
FuelReach kmByFuel(Session& s, std::string_view plate, Date from, Date to);

// Whether a daily limit cannot reach the target over the period with the
// weekdays skipped (Monday first); the days to skip do not count.
bool limitTooLow(long long limit, long long target, Date from, Date to, const std::array<bool, 7>& skippedWeekdays);

struct ReconstructionRequest {
  std::string plate;
  Date from, to;
  long long target = 0;      // kilometres to add
  long long dailyLimit = 0;  // 0: none
  std::array<bool, 7> skippedWeekdays{};
  std::vector<std::string> purposes, drivers;  // the selected ones
  SkippedDays skipped;
};

// The checks before a run, in their order: the period, the target, the
// weekdays, the frequent trips and one within the cap; empty when it may run.
std::string reconstructionRefusal(Session& s, const ReconstructionRequest& r);

// Generates keyless trips of the vehicle on the allowed days of the period
// until the next drawn frequent trip would reach the target: first one a day
// on the days without a trip, in random order, then one at a time on the
// day with the smallest sum (the earliest of equal ones), within the daily
// limit. Each generated trip is committed and held locked by this opening.
// Leaves `jizdy` showing the vehicle's trips of the period in date order.
// Returns the kilometres generated.
long long reconstruct(Session& s, const ReconstructionRequest& r, const RandomSource& random);

// The review's keep: the odometer chain, the prices and the keys of the
// keyless trips (inspect, calcprice, setuniklic, each whatever the one before
// reported), then this user's locks let go.
void keepReconstruction(Session& s, std::string_view plate);
// The review's discard: the keyless trips that `jizdy` shows go, except
// those another user holds; then this user's locks let go.
void discardReconstruction(Session& s);

}  // namespace obr::logbook
