// textinfo: the version strings, the text helpers and a unique file name, as a client sees them.
//
//   $ textinfo
//   library version: zvd-1.0.0.0
//   program version: 1.0.0.0
//   ...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "mevhelp/platform/file_utils.h"
#include "mevhelp/textutils.h"
#include "mevhelp/version.h"

int main() {
  std::printf("library version: %s\n", LumGetFullVersionString().c_str());
  std::printf("program version: %s\n", LumGetVersion(true).c_str());

  std::vector<TX::CStringT> domains;
  GetArrayFromString("example.com; corp.net ;example.com", ";", true, domains);
  for (const TX::CStringT& domain : domains) std::printf("domain: %s\n", domain.c_str());
  std::printf("same domain: %s\n",
              IsSameDomain("ann@Example.com", "bob@example.COM") ? "yes" : "no");
  std::printf("script literal: '%s'\n", JSONEncode("it's a \\ path\n").c_str());

  // A name that is free in a scratch folder where "report.txt" is taken.
  std::random_device random;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("textinfo_" + std::to_string(random()));
  if (!std::filesystem::create_directory(folder)) return 1;
  std::ofstream(folder / "report.txt") << "taken\n";
  PlatformUtils::FileUtilsImpl impl;
  PlatformUtils::FileUtils& files = impl;
  std::printf("free name: %s\n", files.makeUniqueFileName(folder.string(), "report.txt").c_str());
  std::filesystem::remove_all(folder);
  return 0;
}
