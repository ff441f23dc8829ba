// The clock step: the offset between this machine's clock and the service's, and a meeting
// time shown in the user's own time format.
#include "mevhelp/caltime.h"
#include "mevhelp/displaytime.h"
#include "mevhelp/servertime.h"
#include "walkthrough.h"

namespace signin {

StepResult show_clock(Walk& walk) {
  StepResult result("Server clock offset and a meeting time");
  long long difference = 0;
  if (!CalculateTimeDifference(walk.server_time, difference)) {
    result.ok = false;
    result.lines.push_back("the server time \"" + walk.server_time + "\" is not usable");
    return result;
  }
  result.lines.push_back("local clock minus server clock: " + std::to_string(difference) + " s");

  // A meeting that starts one hour from now on the server's clock...
  SYSTEMTIME meeting{};
  ConvertTimeToSysTime(CalculateServerUTCTime(walk.server_time) + 3600, &meeting, false);
  TX::CStringT server_text;
  SystemTimeToStr(meeting, server_text);
  result.lines.push_back("meeting at " + server_text + " UTC on the server's clock");

  // ...starts at this local-clock time, shown in the user's time format.
  const long long local_start = ApplyTimeDifference(meeting, difference, false);
  SYSTEMTIME local{};
  ConvertTimeToSysTime(local_start, &local, true);
  TX::CStringT local_text;
  SystemTimeToStrHour(local, local_text);
  result.lines.push_back("which is " + local_text + " local time on this machine's clock");
  return result;
}

}  // namespace signin
